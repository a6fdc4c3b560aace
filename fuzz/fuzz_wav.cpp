// The WAV header reader over any file start and any file size: it ends, never
// reads past the file and finds only sound data that the file holds.
#include "platform/Wav.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace scrubbix;

namespace {

void Check(const QByteArray& head, qint64 fileSize) {
    const WavInfo info = ParseWavHeader(head, fileSize);
    if (info.dataBytes < 0 || info.dataBytes > fileSize || info.durationMs() < 0)
        std::abort();
    if (info.playable && (info.byteRate <= 0 || info.dataBytes <= 0 || info.channels < 1 || info.sampleRate <= 0))
        std::abort();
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
