#include "platform/Voice.h"

#include <algorithm>

namespace scrubbix {
namespace {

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

void Voice::start(std::shared_ptr<const WavSound> sound) {
    sound_ = std::move(sound);
    done_ = 0;
    total_ = 0;
    if (sound_) {
        const qint64 rate = sound_->info.sampleRate;
        total_ = (sound_->info.frames() * OutputRate + rate - 1) / rate;
        if (total_ <= 0)
            sound_.reset();
    }
}

qint64 Voice::fill(qint16* out, qint64 frames) {
    if (!sound_)
        return 0;
    const WavSound& s = *sound_;
    const qint64 rate = s.info.sampleRate;
    const qint64 last = s.info.frames() - 1;
    const qint64 n = std::min(frames, total_ - done_);
    for (qint64 i = 0; i < n; ++i, ++done_) {
        // Linear between the two sample frames around this output frame; exact
        // integer positions, so a long sound does not drift.
        const qint64 at = done_ * rate;
        const qint64 frame = at / OutputRate;
        const qint64 part = at % OutputRate;
        qint32 l0 = 0, r0 = 0, l1 = 0, r1 = 0;
        Frame(s, frame, l0, r0);
        if (part != 0 && frame < last)
            Frame(s, frame + 1, l1, r1);
        else
            l1 = l0, r1 = r0;
        out[2 * i] = Clamp16(l0 + (qint64(l1 - l0) * part) / OutputRate);
        out[2 * i + 1] = Clamp16(r0 + (qint64(r1 - r0) * part) / OutputRate);
    }
    if (done_ >= total_)
        sound_.reset();
    return n;
}

} // namespace scrubbix
