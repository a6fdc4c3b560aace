// Reading and writing the game's files: what is read, what a failed write leaves.
#include "Fixture.h"
#include "InChild.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Surface.h"
#include "platform/TextHolder.h"
#include "platform/Wav.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace scrubbix;
using scrubbix::testing::AsUnprivileged;
using scrubbix::testing::PassesInChild;
using scrubbix::testing::ReadBytes;
using scrubbix::testing::WithFileSizeLimit;
using scrubbix::testing::WriteBytes;

namespace {

// A reader that hangs ends the test process instead of the whole run.
struct HangGuard {
    HangGuard() { ::alarm(20); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

QByteArray Name(const QString& path) { return QFile::encodeName(path); }

mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(Name(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

struct Reader {
    const char* name;
    qint64 cap;
    // Reads the file as the game does; true when it was refused as "Cannot open file <path>".
    bool (*refuses)(const QString& path);
};

template <typename Read> bool RefusedAsCannotOpen(const QString& path, Read read) {
    try {
        read();
    } catch (const GameError& e) {
        return e.text() == "Cannot open file " + path;
    }
    return false;
}

const Reader kReaders[] = {
    {"text holder (language, high score and help files)", TextFileCap,
     [](const QString& p) { return RefusedAsCannotOpen(p, [&] { TextHolder().loadFromFile(p); }); }},
    {"bitmap loader", PictureFileCap,
     [](const QString& p) { return RefusedAsCannotOpen(p, [&] { LoadBitmapFile(p); }); }},
    {"sound header", SoundFileCap, [](const QString& p) { return !ReadWavInfo(p).playable; }},
};

struct NotAFile {
    const char* name;
    void (*make)(const QString& path, qint64 cap);
};

const NotAFile kNotFiles[] = {
    {"a FIFO", [](const QString& p, qint64) { ASSERT_EQ(::mkfifo(Name(p).constData(), 0644), 0); }},
    {"a link to /dev/zero",
     [](const QString& p, qint64) { ASSERT_EQ(::symlink("/dev/zero", Name(p).constData()), 0); }},
    {"a directory", [](const QString& p, qint64) { ASSERT_TRUE(QDir().mkpath(p)); }},
    {"a file one byte over the cap",
     [](const QString& p, qint64 cap) {
         WriteBytes(p, "BM");
         ASSERT_EQ(::truncate(Name(p).constData(), cap + 1), 0);
     }},
    {"a link to a file over the cap",
     [](const QString& p, qint64 cap) {
         WriteBytes(p + ".big", "RIFF");
         ASSERT_EQ(::truncate(Name(p + ".big").constData(), cap + 1), 0);
         ASSERT_EQ(::symlink(Name(p + ".big").constData(), Name(p).constData()), 0);
     }},
};

TEST(FileReading, OnlyARegularFileWithinTheCapIsReadAndAnythingElseIsRefusedAtOnce) {
    QTemporaryDir dir;
    const HangGuard guard;
    for (const Reader& reader : kReaders) {
        for (const NotAFile& kind : kNotFiles) {
            SCOPED_TRACE(std::string(reader.name) + ", " + kind.name);
            const QString path = dir.filePath(QStringLiteral("%1-%2").arg(&reader - kReaders).arg(&kind - kNotFiles));
            kind.make(path, reader.cap);
            QElapsedTimer clock;
            clock.start();
            EXPECT_TRUE(reader.refuses(path));
            EXPECT_LT(clock.elapsed(), 1000) << "refused at once, not read";
        }
    }
}

TEST(FileReading, AFileAtTheCapAndALinkToAFileAreRead) {
    QTemporaryDir dir;
    const QString atCap = dir.filePath("at-cap.sbx");
    WriteBytes(atCap, "");
    ASSERT_EQ(::truncate(Name(atCap).constData(), TextFileCap), 0);
    EXPECT_EQ(ReadTextFile(atCap).size(), TextFileCap);
    const QString target = dir.filePath("target.sbx");
    WriteBytes(target, "2\r\n");
    ASSERT_EQ(::symlink(Name(target).constData(), Name(dir.filePath("link.sbx")).constData()), 0);
    TextHolder holder;
    holder.loadFromFile(dir.filePath("link.sbx"));
    EXPECT_EQ(holder.line(0), "2");
    qint64 size = 0;
    EXPECT_EQ(ReadFileHead(atCap, TextFileCap, 16, &size).size(), 16);
    EXPECT_EQ(size, TextFileCap);
}

// The help window's follow-up reads the language file again only when it
// changed: a file left alone for a while keeps its stamp until it changes.
TEST(FileReading, AFileIsReadAgainWhenItOrTheHolderChanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Language.sbx");
    WriteBytes(path, "1\r\n");
    QThread::usleep(unsigned(SettledAfterNs / 1000) + 200000);
    FileStamp stamp;
    ASSERT_TRUE(StampOf(path, &stamp));
    ASSERT_TRUE(StampSettled(stamp));
    TextHolder holder;
    holder.loadFromFile(path);
    EXPECT_EQ(holder.line(0), "1");
    holder.setLine(0, "2");
    holder.loadFromFile(path);
    EXPECT_EQ(holder.line(0), "1") << "a changed holder takes the file's lines again";
    WriteBytes(path, "2\r\n"); // in place, the same length
    holder.loadFromFile(path);
    EXPECT_EQ(holder.line(0), "2");
    WriteBytes(path, "1\r\n");
    holder.loadFromFile(path);
    EXPECT_EQ(holder.line(0), "1") << "changed again at once";
}

const QByteArray kOld = "Ann\r\n31\r\n15.12.2023 07:17:42\r\n";
const QByteArray kNew = "Bob\r\n55\r\n16.12.2023 08:00:00\r\nand some more lines to write\r\n";

// The error text of a write, or an empty text when it succeeded.
QString WriteError(const QString& path, const QByteArray& bytes) {
    try {
        WriteFileSafely(path, bytes);
    } catch (const GameError& e) {
        return e.text();
    }
    return {};
}

TEST(FileWriting, AFullDiskIsReportedAndLeavesTheOldFileByteForByteWithNoTemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("High Score.sbx");
    WriteBytes(path, kOld);
    ::chmod(Name(path).constData(), 0640);
    const QStringList before = Entries(dir.path());
    // Ten bytes fit; the eleventh fails as on a full disk.
    EXPECT_TRUE(
        PassesInChild(WithFileSizeLimit(10), [&] { EXPECT_EQ(WriteError(path, kNew), "Cannot create file " + path); }));
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(Entries(dir.path()), before);
    // A new file that cannot be written whole is not made at all.
    const QString fresh = dir.filePath("Language.sbx");
    EXPECT_TRUE(PassesInChild(WithFileSizeLimit(10),
                              [&] { EXPECT_EQ(WriteError(fresh, kNew), "Cannot create file " + fresh); }));
    EXPECT_EQ(Entries(dir.path()), before);
}

TEST(FileWriting, TheFileKeepsItsPermissionBits) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.sbx");
    for (mode_t mode : {0644, 0640, 0600, 0664, 0755}) {
        SCOPED_TRACE(mode);
        QFile::remove(path);
        WriteBytes(path, kOld);
        ASSERT_EQ(::chmod(Name(path).constData(), mode), 0);
        EXPECT_EQ(WriteError(path, kNew), QString());
        EXPECT_EQ(ReadBytes(path), kNew);
        EXPECT_EQ(ModeOf(path), mode);
    }
}

TEST(FileWriting, AReadOnlyFileStaysReadOnlyWhoeverWrites) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.sbx");
    WriteBytes(path, kOld);
    ASSERT_EQ(::chmod(Name(path).constData(), 0444), 0);
    // As a player: refused, and the file stays as it was.
    EXPECT_TRUE(PassesInChild(AsUnprivileged(dir.path()),
                              [&] { EXPECT_EQ(WriteError(path, kNew), "Cannot create file " + path); }));
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_EQ(Entries(dir.path()), QStringList{"f.sbx"});
    if (::geteuid() == 0) {
        // Root may write it; it is still read-only afterwards, and still the player's.
        struct stat before {};
        ASSERT_EQ(::stat(Name(path).constData(), &before), 0);
        EXPECT_EQ(WriteError(path, kNew), QString());
        EXPECT_EQ(ReadBytes(path), kNew);
        EXPECT_EQ(ModeOf(path), 0444u);
        struct stat after {};
        ASSERT_EQ(::stat(Name(path).constData(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
    }
}

TEST(FileWriting, WhatIsNotAFileIsNotReplaced) {
    QTemporaryDir dir;
    const HangGuard guard;
    const QString fifo = dir.filePath("fifo.sbx");
    ASSERT_EQ(::mkfifo(Name(fifo).constData(), 0644), 0);
    const QString folder = dir.filePath("folder.sbx");
    QDir().mkpath(folder);
    const QString missingFolder = dir.filePath("gone/f.sbx");
    for (const QString& path : {fifo, folder, missingFolder}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(WriteError(path, kNew), "Cannot create file " + path);
    }
    EXPECT_EQ(Entries(dir.path()), (QStringList{"fifo.sbx", "folder.sbx"}));
    struct stat st {};
    ASSERT_EQ(::stat(Name(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(FileWriting, ALinkIsFollowedAndStaysALink) {
    QTemporaryDir dir;
    const QString target = dir.filePath("target.sbx");
    const QString link = dir.filePath("link.sbx");
    WriteBytes(target, kOld);
    ASSERT_EQ(::symlink("target.sbx", Name(link).constData()), 0);
    EXPECT_EQ(WriteError(link, kNew), QString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(target), kNew);
}

// The process id of a process that has ended.
qint64 EndedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(FileWriting, RemovesOnlyTheStaleTemporaryFilesOfThatFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("High Score.sbx");
    WriteBytes(path, kOld);
    const qint64 ended = EndedProcess();
    const QString stale = TemporaryNameFor("High Score.sbx", ended);         // an interrupted earlier run
    const QString own = TemporaryNameFor("High Score.sbx", ::getpid());      // this process, earlier
    const QString running = TemporaryNameFor("High Score.sbx", ::getppid()); // a write still going on
    const QString otherFile = TemporaryNameFor("Language.sbx", ended);
    const QStringList kept = {running, otherFile, "High Score.sbx.bak", ".High Score.sbx.x.tmp"};
    for (const QString& name : QStringList{stale, own} + kept)
        WriteBytes(dir.filePath(name), "partial");
    EXPECT_EQ(WriteError(path, kNew), QString());
    QStringList expected = kept + QStringList{"High Score.sbx"};
    expected.sort();
    EXPECT_EQ(Entries(dir.path()), expected);
    EXPECT_EQ(ReadBytes(path), kNew);
}

// A PCM WAV header: mono, 16 bits, 22050 Hz, with `dataBytes` of sound declared.
QByteArray Wav(quint32 dataBytes, qint64 heldBytes) {
    QByteArray b = "RIFF____WAVEfmt ";
    auto u32 = [&](quint32 v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    b.append("data");
    u32(dataBytes);
    b.append(QByteArray(heldBytes, '\0'));
    return b;
}

void Put32(QByteArray& b, qsizetype at, quint32 v) { std::memcpy(b.data() + at, &v, 4); }

struct WavCase {
    const char* name;
    QByteArray file;
    bool playable;
    qint64 durationMs;
};

TEST(WavHeader, OnlyPcmWavWhoseDataTheFileHoldsIsPlayableAndEveryHeaderIsReadAtOnce) {
    QByteArray listWrap = Wav(4410, 4410);
    listWrap.insert(12, QByteArray("LIST\xF8\xFF\xFF\xFF", 8)); // 0xFFFFFFF8: pos + 8 + size wraps in 32 bits
    QByteArray dataWrap = Wav(0xFFFFFFF8, 4410);
    QByteArray byteRate0 = Wav(4410, 4410);
    Put32(byteRate0, 28, 0);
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
        const WavInfo info = ReadWavInfo(path);
        EXPECT_LT(clock.elapsed(), 100);
        EXPECT_EQ(info.playable, c.playable);
        EXPECT_EQ(info.durationMs(), c.durationMs) << "the length counts only what the file holds";
        EXPECT_EQ(info.durationMs(), ParseWavHeader(c.file, c.file.size()).durationMs());
    }
}

// A WAV file of chunks: "RIFF", its size, "WAVE", then the chunks as given.
QByteArray RiffOf(const QByteArray& chunks) {
    QByteArray b = "RIFF____WAVE" + chunks;
    Put32(b, 4, quint32(b.size() - 8));
    return b;
}

QByteArray ChunkOf(const QByteArray& id, const QByteArray& body) {
    QByteArray c = id + "____" + body;
    Put32(c, 4, quint32(body.size()));
    if (body.size() % 2)
        c.append('\0');
    return c;
}

QByteArray Le(quint32 v, int bytes) { return QByteArray(reinterpret_cast<const char*>(&v), bytes); }

// The body of a format chunk; blockAlign -1 is the right one. The byte rate
// follows the block align given.
QByteArray FormatBody(quint32 tag, int channels, quint32 rate, int bits, int blockAlign = -1) {
    const quint32 align = blockAlign < 0 ? quint32(channels * bits / 8) : quint32(blockAlign);
    return Le(tag, 2) + Le(quint32(channels), 2) + Le(rate, 4) + Le(rate * align, 4) + Le(align, 2) +
           Le(quint32(bits), 2);
}

// WAVE_FORMAT_EXTENSIBLE: the sub-format GUID's first two bytes name the format (1 PCM, 3 float).
QByteArray ExtensibleBody(int channels, quint32 rate, int bits, quint16 subFormat) {
    return FormatBody(0xFFFE, channels, rate, bits) + Le(22, 2) + Le(quint32(bits), 2) + Le(0, 4) + Le(subFormat, 2) +
           QByteArray("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
}

// One tenth of a second of sound data for the format.
QByteArray TenthOf(int channels, quint32 rate, int bits) { return QByteArray(channels * bits / 8 * rate / 10, '\0'); }

QByteArray PcmFile(int channels, quint32 rate, int bits) {
    return RiffOf(ChunkOf("fmt ", FormatBody(1, channels, rate, bits)) +
                  ChunkOf("data", TenthOf(channels, rate, bits)));
}

TEST(WavHeader, TheFormatChunkDecidesWhatIsPlayableAndAFileOfAnyLayoutTheGameMayMeetIsRead) {
    const QByteArray tenth = TenthOf(1, 22050, 16);
    const QByteArray fmt = ChunkOf("fmt ", FormatBody(1, 1, 22050, 16));
    const QByteArray data = ChunkOf("data", tenth);
    QByteArray shortFmt = ChunkOf("fmt ", FormatBody(1, 1, 22050, 16).left(14));
    // A format chunk that says it is longer than the header window.
    QByteArray longFmt = fmt;
    Put32(longFmt, 4, quint32(WavHeaderLimit));
    const auto metadata = [](qsizetype bytes) { return ChunkOf("LIST", QByteArray(bytes, 'm')); };
    const WavCase cases[] = {
        {"a format chunk of 14 bytes", RiffOf(shortFmt + data), false, 0},
        // The two bytes after it would read as 16 bits per sample.
        {"a format chunk of 14 bytes before a chunk that looks like its end",
         RiffOf(shortFmt + ChunkOf(QByteArray("\x10\x00xx", 4), "") + data), false, 0},
        {"a format chunk running past the header", RiffOf(longFmt + data), false, 0},
        {"a format chunk running past the file's end", RiffOf(fmt.left(20)), false, 0},
        {"WAVE_FORMAT_EXTENSIBLE with PCM samples",
         RiffOf(ChunkOf("fmt ", ExtensibleBody(2, 44100, 16, 1)) + ChunkOf("data", TenthOf(2, 44100, 16))), true, 100},
        {"WAVE_FORMAT_EXTENSIBLE with floating-point samples",
         RiffOf(ChunkOf("fmt ", ExtensibleBody(2, 44100, 32, 3)) + ChunkOf("data", TenthOf(2, 44100, 32))), false, 100},
        {"32-bit PCM", PcmFile(1, 44100, 32), true, 100},
        {"8-bit PCM", PcmFile(1, 8000, 8), true, 100},
        {"24-bit PCM", PcmFile(1, 44100, 24), false, 100},
        {"3 channels", PcmFile(3, 22050, 16), true, 100},
        {"4 channels", PcmFile(4, 22050, 16), true, 100},
        {"5 channels", PcmFile(5, 22050, 16), true, 100},
        {"6 channels", PcmFile(6, 22050, 16), true, 100},
        {"7 channels", PcmFile(7, 22050, 16), true, 100},
        {"8 channels", PcmFile(8, 22050, 16), true, 100},
        {"9 channels", PcmFile(9, 22050, 16), false, 100},
        {"a block align larger than a sample frame",
         RiffOf(ChunkOf("fmt ", FormatBody(1, 2, 22050, 16, 6)) + ChunkOf("data", TenthOf(2, 22050, 16))), false, 0},
        {"a block align smaller than a sample frame",
         RiffOf(ChunkOf("fmt ", FormatBody(1, 2, 22050, 16, 2)) + ChunkOf("data", TenthOf(2, 22050, 16))), false, 0},
        {"a second format chunk", RiffOf(fmt + ChunkOf("fmt ", FormatBody(1, 2, 44100, 16)) + data), false, 0},
        {"the same format chunk twice", RiffOf(fmt + fmt + data), false, 0},
        {"5 KiB of metadata before the data", RiffOf(fmt + metadata(5 << 10) + data), true, 100},
        {"60 KiB of metadata before the data", RiffOf(fmt + metadata(60 << 10) + data), true, 100},
        {"metadata before the format chunk", RiffOf(metadata(5 << 10) + fmt + data), true, 100},
        {"the data chunk beyond the header window", RiffOf(fmt + metadata(WavHeaderLimit) + data), false, 0},
    };
    QTemporaryDir dir;
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("Point.wav");
        WriteBytes(path, c.file);
        const WavInfo info = ReadWavInfo(path);
        EXPECT_EQ(info.playable, c.playable);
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
        QByteArray file = RiffOf(ChunkOf("fmt ", FormatBody(1, 1, c.rate, 8)) + ChunkOf("data", QByteArray(4000, 'x')));
        const QString path = dir.filePath("Life lost.wav");
        WriteBytes(path, file);
        EXPECT_EQ(ReadWavInfo(path).playable, c.playable);
    }
}

} // namespace
