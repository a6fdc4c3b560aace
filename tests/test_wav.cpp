// The header of a sound file: what is playable, how long it lasts; the sound
// cache plays only what the header allows.
#include "Fixture.h"
#include "WavBytes.h"
#include "platform/Wav.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

// The header of a file's bytes, as far as the header may reach.
WavInfo HeaderOf(const QByteArray& file) { return ParseWavHeader(file.left(WavHeaderLimit), file.size()); }

// A PCM WAV file: mono, 16 bits, 22050 Hz, with `dataBytes` of sound declared
// and `heldBytes` held.
QByteArray Wav(quint32 dataBytes, qint64 heldBytes) {
    return Riff(Fmt(1, 22050, 16) + ChunkHead("data", dataBytes) + QByteArray(heldBytes, '\0'));
}

struct WavCase {
    const char* name;
    QByteArray file;
    bool playable;
    qint64 durationMs;
};

TEST(WavHeader, OnlyPcmWavWhoseDataTheFileHoldsIsPlayableAndEveryHeaderIsReadAtOnce) {
    QByteArray listWrap = Wav(4410, 4410);
    listWrap.insert(12, ChunkHead("LIST", 0xFFFFFFF8)); // 0xFFFFFFF8: pos + 8 + size wraps in 32 bits
    QByteArray dataWrap = Wav(0xFFFFFFF8, 4410);
    QByteArray byteRate0 = Wav(4410, 4410);
    byteRate0.replace(28, 4, Le(0, 4));
    QByteArray floats = Wav(4410, 4410);
    floats[20] = 3;
    QByteArray notRiff = Wav(4410, 4410);
    notRiff.replace(0, 4, "RIFX");
    const WavCase cases[] = {
        {"a PCM sound of 0.1 s", Wav(4410, 4410), true, 100},
        {"an unknown chunk of 0xFFFFFFF8 bytes", listWrap, false, 0},
        {"a data size of 0xFFFFFFF8", dataWrap, false, 100},
        {"a data size of 0x7FFFFFFF", Wav(0x7FFFFFFF, 4410), false, 100},
        {"byte rate 0", byteRate0, false, 0},
        {"truncated inside the format", Wav(4410, 4410).left(30), false, 0},
        {"truncated before the data chunk", Wav(4410, 4410).left(38), false, 0},
        {"not RIFF", notRiff, false, 0},
        {"floating-point samples", floats, false, 0},
        {"empty", QByteArray(), false, 0},
    };
    QTemporaryDir dir;
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("Menu Click.wav");
        WriteBytes(path, c.file);
        QElapsedTimer clock;
        clock.start();
        const bool plays = WavCache().load(path) != nullptr;
        // Far below any wait a broken header could cause, far above a loaded machine's delays.
        EXPECT_LT(clock.elapsed(), 1000);
        const WavInfo info = HeaderOf(c.file);
        EXPECT_EQ(info.playable, c.playable);
        EXPECT_EQ(plays, c.playable) << "the sound cache plays what the header allows";
        EXPECT_EQ(info.durationMs(), c.durationMs) << "the length counts only what the file holds";
        EXPECT_EQ(info.durationMs(), ParseWavHeader(c.file, c.file.size()).durationMs());
    }
}

// One tenth of a second of sound data for the format.
QByteArray TenthOf(int channels, quint32 rate, int bits) { return QByteArray(channels * bits / 8 * rate / 10, '\0'); }

QByteArray PcmFile(int channels, quint32 rate, int bits) {
    return PcmWav(channels, rate, bits, TenthOf(channels, rate, bits));
}

TEST(WavHeader, TheFormatChunkDecidesWhatIsPlayableAndAFileOfAnyLayoutTheGameMayMeetIsRead) {
    const QByteArray tenth = TenthOf(1, 22050, 16);
    const QByteArray fmt = Fmt(1, 22050, 16);
    const QByteArray data = Chunk("data", tenth);
    QByteArray shortFmt = Chunk("fmt ", FormatBody(1, 1, 22050, 16).left(14));
    // A format chunk that says it is longer than the header window.
    QByteArray longFmt = fmt;
    longFmt.replace(4, 4, Le(quint32(WavHeaderLimit), 4));
    const auto metadata = [](qsizetype bytes) { return Chunk("LIST", QByteArray(bytes, 'm')); };
    // An extensible format chunk cut to `size` bytes, its sub-format running on
    // into the pad byte and the next chunk's name, where a reader that looks
    // past the chunk's end would find PCM.
    const auto cutExtensible = [&](int size) {
        const QByteArray body = ExtensibleBody(2, 44100, 16, 1);
        QByteArray chunks = ChunkHead("fmt ", quint32(size)) + body.left(size);
        QByteArray rest = body.mid(size); // the pad byte of an odd chunk, then the next chunk's name
        if (rest.size() > 4 + (size & 1))
            rest.clear(); // too long to pass as the start of a chunk
        const qsizetype named = rest.size() - (size & 1);
        chunks += rest;
        if (named > 0)
            chunks += QByteArray(4 - named, 'x') + Le(0, 4);
        return Riff(chunks + Chunk("data", TenthOf(2, 44100, 16)));
    };
    QByteArray notWave = Riff(fmt + data);
    notWave.replace(8, 4, "AVI ");
    const WavCase cases[] = {
        {"an extensible format chunk of 24 bytes", cutExtensible(24), false, 0},
        {"an extensible format chunk of 36 bytes", cutExtensible(36), false, 0},
        {"an extensible format chunk of 38 bytes", cutExtensible(38), false, 0},
        {"an extensible format chunk of 39 bytes", cutExtensible(39), false, 0},
        {"a RIFF file of another form than WAVE", notWave, false, 0},
        {"a format chunk of 14 bytes", Riff(shortFmt + data), false, 0},
        // The two bytes after it would read as 16 bits per sample.
        {"a format chunk of 14 bytes before a chunk that looks like its end",
         Riff(shortFmt + Chunk(QByteArray("\x10\x00xx", 4), "") + data), false, 0},
        {"a format chunk running past the header", Riff(longFmt + data), false, 0},
        {"a format chunk running past the file's end", Riff(fmt.left(20)), false, 0},
        {"WAVE_FORMAT_EXTENSIBLE with PCM samples",
         Riff(Chunk("fmt ", ExtensibleBody(2, 44100, 16, 1)) + Chunk("data", TenthOf(2, 44100, 16))), true, 100},
        {"WAVE_FORMAT_EXTENSIBLE with floating-point samples",
         Riff(Chunk("fmt ", ExtensibleBody(2, 44100, 32, 3)) + Chunk("data", TenthOf(2, 44100, 32))), false, 100},
        {"32-bit PCM", PcmFile(1, 44100, 32), true, 100},
        {"8-bit PCM", PcmFile(1, 8000, 8), true, 100},
        {"24-bit PCM", PcmFile(1, 44100, 24), true, 100},
        {"24-bit PCM in 5 channels", PcmFile(5, 48000, 24), true, 100},
        {"12-bit PCM", Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 12, 2)) + Chunk("data", TenthOf(1, 22050, 16))),
         false, 0},
        {"3 channels", PcmFile(3, 22050, 16), true, 100},
        {"4 channels", PcmFile(4, 22050, 16), true, 100},
        {"5 channels", PcmFile(5, 22050, 16), true, 100},
        {"6 channels", PcmFile(6, 22050, 16), true, 100},
        {"7 channels", PcmFile(7, 22050, 16), true, 100},
        {"8 channels", PcmFile(8, 22050, 16), true, 100},
        {"9 channels", PcmFile(9, 22050, 16), false, 100},
        {"a block align larger than a sample frame",
         Riff(Chunk("fmt ", FormatBody(1, 2, 22050, 16, 6)) + Chunk("data", TenthOf(2, 22050, 16))), false, 0},
        {"a block align smaller than a sample frame",
         Riff(Chunk("fmt ", FormatBody(1, 2, 22050, 16, 2)) + Chunk("data", TenthOf(2, 22050, 16))), false, 0},
        {"a second format chunk", Riff(fmt + Fmt(2, 44100, 16) + data), false, 0},
        {"the same format chunk twice", Riff(fmt + fmt + data), false, 0},
        {"5 KiB of metadata before the data", Riff(fmt + metadata(5 << 10) + data), true, 100},
        {"60 KiB of metadata before the data", Riff(fmt + metadata(60 << 10) + data), true, 100},
        {"metadata before the format chunk", Riff(metadata(5 << 10) + fmt + data), true, 100},
        {"the data chunk beyond the header window", Riff(fmt + metadata(WavHeaderLimit) + data), false, 0},
    };
    QTemporaryDir dir;
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("Point.wav");
        WriteBytes(path, c.file);
        const WavInfo info = HeaderOf(c.file);
        EXPECT_EQ(info.playable, c.playable);
        EXPECT_EQ(WavCache().load(path) != nullptr, c.playable) << "the sound cache plays what the header allows";
        if (c.playable) {
            EXPECT_EQ(info.durationMs(), c.durationMs);
        }
        EXPECT_EQ(info.playable, ParseWavHeader(c.file.left(WavHeaderLimit), c.file.size()).playable);
    }
}

TEST(WavHeader, OnlySampleRatesFrom8000To192000HzArePlayable) {
    const struct {
        quint32 rate;
        bool playable;
    } cases[] = {{1, false},    {10, false},   {49, false},    {50, false},     {7999, false},      {8000, true},
                 {11025, true}, {48000, true}, {192000, true}, {192001, false}, {0xFFFFFFFF, false}};
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // Mono 8-bit, so that the data of a tenth of a second stays small at any rate.
        const QByteArray file = PcmWav(1, c.rate, 8, QByteArray(4000, 'x'));
        const QString path = dir.filePath("Life lost.wav");
        WriteBytes(path, file);
        EXPECT_EQ(HeaderOf(file).playable, c.playable);
        EXPECT_EQ(WavCache().load(path) != nullptr, c.playable);
    }
}

} // namespace
