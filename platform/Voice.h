#pragma once

#include "platform/Wav.h"

#include <QtGlobal>
#include <memory>

struct SpeexResamplerState_;

namespace scrubbix {

// The game's one voice: at most one sound at a time, converted while it plays
// to the output's 16-bit stereo at OutputRate. Starting a sound ends the last.
// A sound at the output's rate goes out sample for sample; one at another rate
// goes through speexdsp's resampler, whose low-pass filter keeps what lies
// above the output's highest frequency from folding back as a tone that was
// never in the sound.
class Voice {
public:
    static constexpr qint64 OutputRate = 44100;
    static constexpr int OutputChannels = 2;

    Voice();
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // A sound whose resampler cannot be made (no memory for it) is silent.
    void start(std::shared_ptr<const WavSound> sound);
    void stop() { sound_.reset(); }
    bool playing() const { return sound_ != nullptr; }
    // Output frames still to come of the sound playing.
    qint64 framesLeft() const { return sound_ ? total_ - done_ : 0; }
    // Writes up to `frames` stereo frames of the sound to `out` and returns how
    // many it wrote: fewer once the sound ends, 0 when nothing plays.
    qint64 fill(qint16* out, qint64 frames);

private:
    struct DestroyResampler {
        void operator()(SpeexResamplerState_* state) const;
    };
    // Sample frames of the sound handed to the resampler at a time.
    static constexpr qint64 Chunk = 256;
    // Output frames asked of the resampler at a time, well within its 32-bit counts.
    static constexpr qint64 MostAtOnce = qint64(1) << 16;

    bool prepareResampler(qint64 rate, int channels);
    qint64 copy(qint16* out, qint64 frames);
    qint64 resample(qint16* out, qint64 frames);
    void takeInput();

    std::shared_ptr<const WavSound> sound_;
    qint64 done_ = 0;  // output frames written of this sound
    qint64 total_ = 0; // output frames the whole sound takes
    // Of the sound playing, where its rate is not the output's.
    std::unique_ptr<SpeexResamplerState_, DestroyResampler> resampler_;
    int resamplerChannels_ = 0; // 1 for a mono sound, else 2 (mixed down first)
    qint64 read_ = 0;           // sample frames of the sound taken into in_ so far
    qint64 held_ = 0;           // frames in in_
    qint64 used_ = 0;           // of those, frames the resampler has taken
    qint16 in_[2 * Chunk] = {};
    qint16 mono_[2 * Chunk] = {}; // a mono sound's output before it goes to both sides
};

} // namespace scrubbix
