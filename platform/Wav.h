#pragma once

#include "platform/FileCache.h"
#include "platform/Files.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace scrubbix {

// The sample rates a sound may have: 8 000 to 192 000 Hz holds every real
// sound effect, and the output's resampling stays sane within it (a rate of a
// few hertz once crashed audio code by a division by zero).
constexpr qint64 MinSampleRate = 8000;
constexpr qint64 MaxSampleRate = 192000;

// What the header of a WAV file says, read with 64-bit arithmetic and never
// past the file's end. Only PCM WAV (8, 16, 24 or 32 bits, 1 to 8 channels, whole
// sample frames, a byte rate that matches, a sample rate within the range
// above) whose sound data lies within the file is playable; anything else is
// silent and is never handed to the output.
struct WavInfo {
    bool playable = false;
    int channels = 0;
    qint64 sampleRate = 0;
    int bitsPerSample = 0;
    qint64 byteRate = 0;
    qint64 blockAlign = 0; // bytes of one sample frame, all channels
    qint64 dataOffset = 0; // where the sound data begins in the file
    qint64 dataBytes = 0;  // the sound data as far as the file holds it
    qint64 durationMs() const { return byteRate > 0 ? dataBytes * 1000 / byteRate : 0; }
    qint64 frames() const { return blockAlign > 0 ? dataBytes / blockAlign : 0; }
};

// How much of a file's beginning the header may take up.
constexpr qint64 WavHeaderLimit = qint64(64) << 10;

// Reads the chunks of a file's first bytes; fileSize is the whole file's size.
WavInfo ParseWavHeader(const QByteArray& head, qint64 fileSize);

// A playable sound file: its header and its sound data alone.
struct WavSound {
    WavInfo info;
    QByteArray data; // info.frames() whole sample frames
};

// The sound files as last read. A file is read again only when it changed
// (FileCache): sounds start from inside the game tick, and a file replaced
// while the game runs is judged afresh.
class WavCache {
public:
    // The sound of the file; nullptr when it is missing or not playable.
    std::shared_ptr<const WavSound> load(const QString& path);

private:
    FileCache<std::shared_ptr<const WavSound>> sounds_; // nullptr: not playable
};

} // namespace scrubbix
