#pragma once

#include <QByteArray>
#include <QString>

namespace scrubbix {

// What the header of a WAV file says, read with 64-bit arithmetic and never
// past the file's end. Only PCM WAV (8, 16 or 32 bits, whole sample frames,
// a byte rate that matches) whose sound data lies within the file is playable;
// anything else is silent and is never handed to a decoder.
struct WavInfo {
    bool playable = false;
    int channels = 0;
    qint64 sampleRate = 0;
    int bitsPerSample = 0;
    qint64 byteRate = 0;
    qint64 dataBytes = 0; // the sound data as far as the file holds it
    qint64 durationMs() const { return byteRate > 0 ? dataBytes * 1000 / byteRate : 0; }
};

// How much of a file's beginning the header may take up.
constexpr qint64 WavHeaderLimit = qint64(64) << 10;

// Reads the chunks of a file's first bytes; fileSize is the whole file's size.
WavInfo ParseWavHeader(const QByteArray& head, qint64 fileSize);

// The header of a sound file that is a regular file within SoundFileCap;
// anything else is not playable.
WavInfo ReadWavInfo(const QString& path);

} // namespace scrubbix
