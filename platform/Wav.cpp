#include "platform/Wav.h"

#include "platform/Error.h"
#include "platform/Files.h"

#include <algorithm>
#include <new>

namespace scrubbix {
namespace {

constexpr quint16 FormatPcm = 0x0001;
constexpr quint16 FormatExtensible = 0xFFFE;
// The tail of the PCM sub-format GUID of an extensible format chunk.
constexpr char PcmGuidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";

// Little-endian numbers of the header; the caller has checked that they lie within it.
quint32 Byte(const QByteArray& b, qint64 at) { return quint8(b.at(at)); }
quint16 U16(const QByteArray& b, qint64 at) { return quint16(Byte(b, at) | Byte(b, at + 1) << 8); }
quint32 U32(const QByteArray& b, qint64 at) { return U16(b, at) | quint32(U16(b, at + 2)) << 16; }

// Reads a format chunk of `size` bytes at `at`; false when it is no PCM format.
bool ReadFormat(const QByteArray& head, qint64 at, qint64 size, WavInfo& info) {
    if (size < 16 || at + size > head.size())
        return false;
    quint16 tag = U16(head, at);
    info.channels = U16(head, at + 2);
    info.sampleRate = U32(head, at + 4);
    info.byteRate = U32(head, at + 8);
    info.blockAlign = U16(head, at + 12);
    info.bitsPerSample = U16(head, at + 14);
    if (tag == FormatExtensible) {
        if (size < 40 || head.mid(at + 26, 14) != QByteArray(PcmGuidTail, 14))
            return false;
        tag = U16(head, at + 24);
    }
    const bool bits =
        info.bitsPerSample == 8 || info.bitsPerSample == 16 || info.bitsPerSample == 24 || info.bitsPerSample == 32;
    return tag == FormatPcm && bits && info.channels >= 1 && info.channels <= 8 && info.sampleRate >= MinSampleRate &&
           info.sampleRate <= MaxSampleRate && info.blockAlign == qint64(info.channels) * info.bitsPerSample / 8 &&
           info.byteRate == info.sampleRate * info.blockAlign;
}

} // namespace

WavInfo ParseWavHeader(const QByteArray& head, qint64 fileSize) {
    WavInfo info;
    const qint64 end = std::min<qint64>(fileSize, head.size());
    if (end < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return info;
    bool format = false;
    for (qint64 pos = 12; pos + 8 <= end;) {
        const QByteArray id = head.mid(pos, 4);
        const qint64 size = U32(head, pos + 4);
        const qint64 body = pos + 8;
        if (id == "fmt ") {
            if (format || !ReadFormat(head, body, size, info))
                return WavInfo();
            format = true;
        } else if (id == "data") {
            if (!format)
                return WavInfo();
            info.dataOffset = body;
            info.dataBytes = std::clamp<qint64>(fileSize - body, 0, size);
            // Sound data the file does not hold is never waited for.
            info.playable = size > 0 && body + size <= fileSize;
            return info;
        }
        pos = body + size + (size & 1);
    }
    return WavInfo();
}

std::shared_ptr<const WavSound> WavCache::load(const QString& path) {
    if (const auto* kept = sounds_.find(path))
        return *kept;
    FileStamp stamp;
    std::shared_ptr<WavSound> sound;
    try {
        const QByteArray bytes = ReadFileCapped(path, SoundFileCap, &stamp);
        const WavInfo info = ParseWavHeader(bytes.left(WavHeaderLimit), bytes.size());
        if (info.playable && info.frames() > 0) {
            sound = std::make_shared<WavSound>();
            sound->info = info;
            sound->data = bytes.mid(info.dataOffset, info.frames() * info.blockAlign);
        }
    } catch (const GameError&) {
        return nullptr; // missing or unreadable: silent
    } catch (const std::bad_alloc&) {
        return nullptr; // no memory for it now: silent, and tried again next time
    }
    sounds_.keep(path, stamp, sound);
    return sound;
}

} // namespace scrubbix
