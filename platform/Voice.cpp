#include "platform/Voice.h"

#include <speex/speex_resampler.h>

#include <algorithm>

namespace scrubbix {
namespace {

// speexdsp's desktop quality: the filter takes out what lies above the
// output's 22 050 Hz (nothing of a 96 kHz sound's 30 kHz is left), keeps the
// band flat to 18 kHz (3 dB down at 20 kHz, where quality 3 loses 9 dB), and
// costs under one per cent of a core while a 96 kHz stereo sound plays.
constexpr int Quality = SPEEX_RESAMPLER_QUALITY_DESKTOP;

// One sample of a channel, on the scale of 16 bits.
qint32 Sample(const WavSound& s, qint64 frame, int channel) {
    const int bytes = s.info.bitsPerSample / 8;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data.constData()) + frame * s.info.blockAlign +
                             qint64(channel) * bytes;
    switch (bytes) {
    case 1: return (qint32(*p) - 128) * 256;
    case 2: return qint16(quint16(p[0] | p[1] << 8));
    case 3: return qint32(quint32(p[0]) << 8 | quint32(p[1]) << 16 | quint32(p[2]) << 24) / 65536;
    default: return qint32(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24) / 65536;
    }
}

// Left and right of one sample frame: a mono sound on both sides, a stereo one
// as it is. Of more channels, the front pair counts twice and every further
// channel once on both sides, over the sum of those weights: a tone at full
// scale in every channel stays at full scale, as loud as in stereo, and
// nothing clips.
void Frame(const WavSound& s, qint64 frame, qint32& left, qint32& right) {
    left = Sample(s, frame, 0);
    right = s.info.channels > 1 ? Sample(s, frame, 1) : left;
    const int channels = s.info.channels;
    if (channels <= 2)
        return;
    qint64 rest = 0;
    for (int c = 2; c < channels; ++c)
        rest += Sample(s, frame, c);
    left = qint32((2 * qint64(left) + rest) / channels);
    right = qint32((2 * qint64(right) + rest) / channels);
}

qint16 Clamp16(qint64 v) { return qint16(std::clamp<qint64>(v, -32768, 32767)); }

} // namespace

void Voice::DestroyResampler::operator()(SpeexResamplerState_* state) const { speex_resampler_destroy(state); }

Voice::Voice() = default;
Voice::~Voice() = default;

void Voice::start(std::shared_ptr<const WavSound> sound) {
    sound_ = std::move(sound);
    done_ = 0;
    total_ = 0;
    // A new filter for every sound: nothing of the last one may ring on in it
    // (speexdsp's reset leaves a stereo filter's second channel as it was).
    resampler_.reset();
    if (!sound_)
        return;
    const qint64 rate = sound_->info.sampleRate;
    total_ = (sound_->info.frames() * OutputRate + rate - 1) / rate;
    if (total_ <= 0) {
        sound_.reset();
        return;
    }
    if (rate != OutputRate && !prepareResampler(rate, sound_->info.channels == 1 ? 1 : 2))
        sound_.reset();
}

bool Voice::prepareResampler(qint64 rate, int channels) {
    read_ = 0;
    held_ = 0;
    used_ = 0;
    resamplerChannels_ = channels;
    int error = RESAMPLER_ERR_SUCCESS;
    resampler_.reset(
        speex_resampler_init(spx_uint32_t(channels), spx_uint32_t(rate), spx_uint32_t(OutputRate), Quality, &error));
    if (!resampler_)
        return false;
    // The filter's delay is left out, so the sound's first sample comes out first.
    speex_resampler_skip_zeros(resampler_.get());
    return true;
}

qint64 Voice::fill(qint16* out, qint64 frames) {
    if (!sound_)
        return 0;
    const qint64 n = std::min(frames, total_ - done_);
    const qint64 written = resampler_ ? resample(out, n) : copy(out, n);
    done_ += written;
    if (done_ >= total_ || written < n)
        sound_.reset();
    return written;
}

qint64 Voice::copy(qint16* out, qint64 frames) {
    const WavSound& s = *sound_;
    for (qint64 i = 0; i < frames; ++i) {
        qint32 left = 0, right = 0;
        Frame(s, done_ + i, left, right);
        out[2 * i] = Clamp16(left);
        out[2 * i + 1] = Clamp16(right);
    }
    return frames;
}

void Voice::takeInput() {
    const WavSound& s = *sound_;
    const qint64 count = std::min(Chunk, s.info.frames() - read_);
    used_ = 0;
    if (count <= 0) {
        // Past the sound's end: silence brings out what the filter still holds.
        std::fill(in_, in_ + Chunk * resamplerChannels_, qint16(0));
        held_ = Chunk;
        return;
    }
    for (qint64 i = 0; i < count; ++i) {
        qint32 left = 0, right = 0;
        Frame(s, read_ + i, left, right);
        if (resamplerChannels_ == 1) {
            in_[i] = Clamp16(left);
        } else {
            in_[2 * i] = Clamp16(left);
            in_[2 * i + 1] = Clamp16(right);
        }
    }
    read_ += count;
    held_ = count;
}

qint64 Voice::resample(qint16* out, qint64 frames) {
    qint64 written = 0;
    while (written < frames) {
        if (used_ >= held_)
            takeInput();
        const bool mono = resamplerChannels_ == 1;
        spx_uint32_t taken = spx_uint32_t(held_ - used_);
        spx_uint32_t made = spx_uint32_t(std::min(frames - written, mono ? 2 * Chunk : MostAtOnce));
        qint16* to = mono ? mono_ : out + 2 * written;
        speex_resampler_process_interleaved_int(resampler_.get(), in_ + used_ * resamplerChannels_, &taken, to, &made);
        used_ += taken;
        if (mono) {
            for (spx_uint32_t i = 0; i < made; ++i)
                out[2 * (written + i)] = out[2 * (written + i) + 1] = mono_[i];
        }
        written += made;
        if (taken == 0 && made == 0)
            break; // never spins: the sound ends here
    }
    return written;
}

} // namespace scrubbix
