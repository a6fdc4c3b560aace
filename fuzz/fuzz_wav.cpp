// The WAV header reader over any file start and any file size: it ends, never
// reads past the file and finds only sound data that the file holds. What it
// finds playable then plays through the voice, at whatever rate, channel count
// and sample size the header says: to its end, exactly as long as promised.
#include "platform/Voice.h"
#include "platform/Wav.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace scrubbix;

namespace {

// Sample frames of a sound played here at most, so that every input stays quick.
constexpr qint64 MaxFrames = 4096;

void Play(const QByteArray& head, const WavInfo& info) {
    if (info.dataOffset + info.dataBytes > head.size() || info.frames() > MaxFrames)
        return;
    auto sound = std::make_shared<WavSound>();
    sound->info = info;
    sound->data = head.mid(info.dataOffset, info.frames() * info.blockAlign);
    Voice voice;
    voice.start(sound);
    const qint64 promised = voice.framesLeft();
    if (promised != (info.frames() * Voice::OutputRate + info.sampleRate - 1) / info.sampleRate)
        std::abort();
    qint16 out[2 * 500];
    qint64 played = 0;
    while (qint64 n = voice.fill(out, 500)) {
        if (n < 0 || n > 500)
            std::abort();
        played += n;
    }
    if (played != promised || voice.playing())
        std::abort();
}

void Check(const QByteArray& head, qint64 fileSize) {
    const WavInfo info = ParseWavHeader(head, fileSize);
    if (info.dataBytes < 0 || info.dataBytes > fileSize || info.durationMs() < 0)
        std::abort();
    if (info.playable && (info.byteRate <= 0 || info.dataBytes <= 0 || info.channels < 1 || info.sampleRate <= 0))
        std::abort();
    if (info.playable && info.frames() > 0)
        Play(head, info);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray head(reinterpret_cast<const char*>(data), qsizetype(size));
    Check(head, head.size());
    // The file may be longer than the part read, or (changed meanwhile) shorter.
    if (size >= 4) {
        std::uint32_t extra = 0;
        std::memcpy(&extra, data, 4);
        Check(head, head.size() + extra);
        Check(head, extra % (head.size() + 1));
    }
    return 0;
}
