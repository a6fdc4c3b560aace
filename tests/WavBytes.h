#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace scrubbix::testing {

// The bytes of WAV files, built chunk by chunk so that a test can break any part.

// `v` as `bytes` little-endian bytes.
inline QByteArray Le(quint32 v, int bytes) {
    QByteArray b;
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// A chunk's id and the size it declares, whatever follows.
inline QByteArray ChunkHead(const QByteArray& id, quint32 size) { return id + Le(size, 4); }

// A chunk holding `body`, padded to an even length.
inline QByteArray Chunk(const QByteArray& id, const QByteArray& body) {
    QByteArray c = ChunkHead(id, quint32(body.size())) + body;
    if (body.size() % 2)
        c.append('\0');
    return c;
}

// "RIFF", the size of what follows, "WAVE", then the chunks as given.
inline QByteArray Riff(const QByteArray& chunks) {
    return "RIFF" + Le(quint32(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// The body of a format chunk; blockAlign -1 is the right one. The byte rate
// follows the block align given.
inline QByteArray FormatBody(quint32 tag, int channels, quint32 rate, int bits, int blockAlign = -1) {
    const quint32 align = blockAlign < 0 ? quint32(channels * bits / 8) : quint32(blockAlign);
    return Le(tag, 2) + Le(quint32(channels), 2) + Le(rate, 4) + Le(rate * align, 4) + Le(align, 2) +
           Le(quint32(bits), 2);
}

// WAVE_FORMAT_EXTENSIBLE: the sub-format GUID's first two bytes name the format (1 PCM, 3 float).
inline QByteArray ExtensibleBody(int channels, quint32 rate, int bits, quint16 subFormat) {
    return FormatBody(0xFFFE, channels, rate, bits) + Le(22, 2) + Le(quint32(bits), 2) + Le(0, 4) + Le(subFormat, 2) +
           QByteArray("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
}

// A PCM format chunk: channels, sample rate, bits per sample.
inline QByteArray Fmt(int channels, quint32 rate, int bits) {
    return Chunk("fmt ", FormatBody(1, channels, rate, bits));
}

// A PCM sound file holding `data`.
inline QByteArray PcmWav(int channels, quint32 rate, int bits, const QByteArray& data) {
    return Riff(Fmt(channels, rate, bits) + Chunk("data", data));
}

// `seconds` of a sine of `hz` at `dbfs` (of its peak) in every channel, as
// samples of `bits`; faded in and out over `fadeSeconds`, where given, so that
// it starts and ends without a click.
inline QByteArray Tone(int channels, quint32 rate, int bits, double hz, double dbfs, double seconds,
                       double fadeSeconds = 0) {
    const double peak = std::pow(10.0, dbfs / 20);
    const qint64 frames = qint64(rate * seconds);
    const double fade = double(rate) * fadeSeconds;
    const double full = std::ldexp(1.0, bits - 1) - 1;
    QByteArray data;
    data.reserve(frames * channels * bits / 8);
    for (qint64 i = 0; i < frames; ++i) {
        const double edge = fade > 0 ? std::min({1.0, double(i) / fade, double(frames - 1 - i) / fade}) : 1.0;
        const double gain = 0.5 - 0.5 * std::cos(M_PI * edge);
        const qint64 v = std::llround(full * peak * gain * std::sin(2 * M_PI * hz * double(i) / rate));
        for (int c = 0; c < channels; ++c)
            data += Le(quint32(bits == 8 ? v + 128 : v), bits / 8);
    }
    return data;
}

} // namespace scrubbix::testing
