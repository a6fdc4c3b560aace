#pragma once

namespace scrubbix {

// The game's draws. The real one is seeded from the time of day; tests script theirs.
class Random {
public:
    virtual ~Random() = default;
    virtual int random(int n) = 0; // uniform over 0..n-1
    virtual void reseed() = 0;     // from the time of day to the millisecond
};

} // namespace scrubbix
