#pragma once

#include <cstdint>

namespace scrubbix {

// A colour as the game names it; the window turns it into its own.
struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The messages of the notice line LHinweis. Its text is also the record of the
// game's phase, so the key handlers and the notice timers compare against it
// (menu/Notices.h has the texts).
enum class Notice { StartHint, MoreSpeed, LessSpeed, NewPoints, ALotMoreSpeed, AvoidTheWall, LifeLost, GameOver };

// The colour a notice is shown in.
Rgb NoticeRgb(Notice n);

} // namespace scrubbix
