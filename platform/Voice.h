#pragma once

#include "platform/Wav.h"

#include <QtGlobal>
#include <memory>

namespace scrubbix {

// The game's one voice: at most one sound at a time, converted while it plays
// to the output's 16-bit stereo at OutputRate. Starting a sound ends the last.
class Voice {
public:
    static constexpr qint64 OutputRate = 44100;
    static constexpr int OutputChannels = 2;

    void start(std::shared_ptr<const WavSound> sound);
    void stop() { sound_.reset(); }
    bool playing() const { return sound_ != nullptr; }
    // Output frames still to come of the sound playing.
    qint64 framesLeft() const { return sound_ ? total_ - done_ : 0; }
    // Writes up to `frames` stereo frames of the sound to `out` and returns how
    // many it wrote: fewer once the sound ends, 0 when nothing plays.
    qint64 fill(qint16* out, qint64 frames);

private:
    std::shared_ptr<const WavSound> sound_;
    qint64 done_ = 0;  // output frames written of this sound
    qint64 total_ = 0; // output frames the whole sound takes
};

} // namespace scrubbix
