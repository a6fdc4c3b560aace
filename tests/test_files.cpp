// Reading and writing the game's files: what is read, what a failed write leaves.
#include "FileClock.h"
#include "Fixture.h"
#include "InChild.h"
#include "WavBytes.h"
#include "platform/Bitmap.h"
#include "platform/Error.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/TextHolder.h"
#include "platform/Wav.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

// A reader that hangs ends the test process instead of the whole run.
struct HangGuard {
    // SIGALRM is not handled here, so its default action kills the process 20 seconds after
    // construction. A process has one alarm: a second guard would reset the time of the first, and
    // its destructor would cancel it.
    HangGuard() { ::alarm(20); }
    ~HangGuard() { ::alarm(0); }
    // A copy's destructor would switch the alarm off while the first guard still relies on it.
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

// POSIX calls take bytes, not a QString. The callers use constData() of the returned temporary
// within the same expression, because the pointer dies with it.
QByteArray Name(const QString& path) { return QFile::encodeName(path); }

// Follows links, drops the file type bits and keeps the permission, set-id and sticky bits. A
// failed stat gives mode_t(-1), which no masked mode can equal, so a missing file fails the
// comparison instead of matching by chance.
mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(Name(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// Hidden brings in names that start with a dot, such as leftover temporary files, and System
// brings in FIFOs and broken links. Without these flags a leftover could escape the comparisons of
// a folder before and after a write.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// One way the game reads a file, paired with the size limit that applies to it, so that the same
// bad files can be tried on each reader.
struct Reader {
    const char* name;
    // Handed to NotAFile::make, which builds files of cap + 1 bytes from it.
    qint64 cap;
    // Reads the file as the game does; true when it was refused as "Cannot open file <path>".
    bool (*refuses)(const QString& path);
};

// The answer is false both when the read succeeds and when the error has another text. Exceptions
// other than GameError pass through and fail the test.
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
     [](const QString& p) { return RefusedAsCannotOpen(p, [&] { ReadBitmapFile(p, nullptr); }); }},
    {"sound cache", SoundFileCap, [](const QString& p) { return WavCache().load(p) == nullptr; }},
};

// A kind of path that must be refused. The makers return void because the fatal ASSERT macros need
// that; a failed ASSERT leaves the maker, not the test that called it.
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
         // The bytes are a bitmap's signature, so the start of the file gives the bitmap loader no
         // reason to refuse it and the size has to.
         WriteBytes(p, "BM");
         // Extending with truncate leaves a hole that reads as zeros, so a file of cap + 1 bytes
         // is made without writing that many.
         ASSERT_EQ(::truncate(Name(p).constData(), cap + 1), 0);
     }},
    {"a link to a file over the cap",
     [](const QString& p, qint64 cap) {
         // The big file lies beside the link. A reader that measured the link itself would see a
         // few bytes and accept it, so the size has to come from the target.
         WriteBytes(p + ".big", "RIFF");
         ASSERT_EQ(::truncate(Name(p + ".big").constData(), cap + 1), 0);
         ASSERT_EQ(::symlink(Name(p + ".big").constData(), Name(p).constData()), 0);
     }},
};

TEST(FileReading, OnlyARegularFileWithinTheCapIsReadAndAnythingElseIsRefusedAtOnce) {
    QTemporaryDir dir;
    // Declared after the folder, so it is destroyed first. The 20 seconds cover the whole double
    // loop, not a single combination.
    const HangGuard guard;
    for (const Reader& reader : kReaders) {
        for (const NotAFile& kind : kNotFiles) {
            SCOPED_TRACE(std::string(reader.name) + ", " + kind.name);
            // Subtracting the array start gives the two indexes, so no path is used twice: "1-3"
            // is the bitmap loader with the file one byte over the cap.
            const QString path = dir.filePath(QStringLiteral("%1-%2").arg(&reader - kReaders).arg(&kind - kNotFiles));
            kind.make(path, reader.cap);
            QElapsedTimer clock;
            clock.start();
            // A plain blocking open of a FIFO without a writer waits forever, and /dev/zero has no
            // end. A reader must therefore find out what the path is before it waits for or
            // collects data.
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
}

// The help window's follow-up reads the language file again only when it
// changed: a file left alone for a while keeps its stamp until it changes.
TEST(FileReading, AFileIsReadAgainWhenItOrTheHolderChanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Language.sbx");
    WriteBytes(path, "1\r\n");
    WaitUntilSettled({path});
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

// The old text is 30 bytes and the new one 60. Both exceed the ten-byte limit used below, and the
// different lengths make a partly overwritten file easy to tell from either.
const QByteArray kOld = "Ann\r\n31\r\n15.12.2023 07:17:42\r\n";
const QByteArray kNew = "Bob\r\n55\r\n16.12.2023 08:00:00\r\nand some more lines to write\r\n";

// The error text of a write, or an empty text when it succeeded.
QString WriteError(const QString& path, const QByteArray& bytes) {
    // Only GameError becomes text; another exception reaches the test framework and fails the
    // test.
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
    // Taken before the failing write, so that a temporary file left behind shows up as an extra
    // entry.
    const QStringList before = Entries(dir.path());
    // Ten bytes fit; the eleventh fails as on a full disk.
    EXPECT_TRUE(
        PassesInChild(WithFileSizeLimit(10), [&] { EXPECT_EQ(WriteError(path, kNew), "Cannot create file " + path); }));
    // The limit applies in the child, and the parent looks at the result afterwards on the shared
    // file system. The content, the mode and the folder are checked separately because each could
    // be damaged alone.
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(Entries(dir.path()), before);
    // A new file that cannot be written whole is not made at all.
    const QString fresh = dir.filePath("Language.sbx");
    EXPECT_TRUE(PassesInChild(WithFileSizeLimit(10),
                              [&] { EXPECT_EQ(WriteError(fresh, kNew), "Cannot create file " + fresh); }));
    // The list still has just the high score file, so neither an empty nor a ten-byte language
    // file was left.
    EXPECT_EQ(Entries(dir.path()), before);
}

TEST(FileWriting, TheFileKeepsItsPermissionBits) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.sbx");
    for (mode_t mode : {0644, 0640, 0600, 0664, 0755}) {
        SCOPED_TRACE(mode);
        // Removes the file of the round before, so that its mode and content cannot carry over
        // into this one.
        QFile::remove(path);
        WriteBytes(path, kOld);
        // The mode is set explicitly because the one given at creation depends on the umask.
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
    // Permission bits do not stop root, which is why the refusal is tested in an unprivileged
    // child and root's own write is tested separately below.
    ASSERT_EQ(::chmod(Name(path).constData(), 0444), 0);
    // As a player: refused, and the file stays as it was.
    EXPECT_TRUE(PassesInChild(AsUnprivileged(dir.path()),
                              [&] { EXPECT_EQ(WriteError(path, kNew), "Cannot create file " + path); }));
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_EQ(Entries(dir.path()), QStringList{"f.sbx"});
    // Runs only when the tests run as root; other users have already been covered by the child
    // above.
    if (::geteuid() == 0) {
        // Root may write it; it is still read-only afterwards, and still the player's.
        struct stat before {};
        ASSERT_EQ(::stat(Name(path).constData(), &before), 0);
        EXPECT_EQ(WriteError(path, kNew), QString());
        EXPECT_EQ(ReadBytes(path), kNew);
        EXPECT_EQ(ModeOf(path), 0444u);
        struct stat after {};
        ASSERT_EQ(::stat(Name(path).constData(), &after), 0);
        // A write that puts a new file in the old one's place would give it the writer's user id
        // unless the owner is carried over.
        EXPECT_EQ(after.st_uid, before.st_uid);
    }
}

TEST(FileWriting, WhatIsNotAFileIsNotReplaced) {
    QTemporaryDir dir;
    // Opening a FIFO for writing blocks until a reader comes, and none does here, so a careless
    // write would hang.
    const HangGuard guard;
    const QString fifo = dir.filePath("fifo.sbx");
    ASSERT_EQ(::mkfifo(Name(fifo).constData(), 0644), 0);
    const QString folder = dir.filePath("folder.sbx");
    QDir().mkpath(folder);
    // The folder "gone" is never made, so the write has no place even for a temporary file.
    const QString missingFolder = dir.filePath("gone/f.sbx");
    for (const QString& path : {fifo, folder, missingFolder}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(WriteError(path, kNew), "Cannot create file " + path);
    }
    // The missing folder was not created on the way, and no temporary file was left.
    EXPECT_EQ(Entries(dir.path()), (QStringList{"fifo.sbx", "folder.sbx"}));
    struct stat st {};
    ASSERT_EQ(::stat(Name(fifo).constData(), &st), 0);
    // The list above compares names only, so a regular file put in place of the FIFO would pass
    // it. The type has to be looked at as well.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(FileWriting, ALinkIsFollowedAndStaysALink) {
    QTemporaryDir dir;
    const QString target = dir.filePath("target.sbx");
    const QString link = dir.filePath("link.sbx");
    WriteBytes(target, kOld);
    // The target is relative and is resolved from the link's own folder, not from the current
    // directory. Renaming a new file onto the link's path would replace the link and leave the
    // target old.
    ASSERT_EQ(::symlink("target.sbx", Name(link).constData()), 0);
    EXPECT_EQ(WriteError(link, kNew), QString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(target), kNew);
}

// The process id of a process that has ended.
qint64 EndedProcess() {
    // The child leaves through _exit, which runs no exit handlers and does not flush the test
    // output buffers it inherited. Waiting for it removes the zombie, which would otherwise still
    // count as an existing process.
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
    // The parent process is alive, so a temporary file under its id must be taken for one in use.
    const QString running = TemporaryNameFor("High Score.sbx", ::getppid()); // a write still going on
    const QString otherFile = TemporaryNameFor("Language.sbx", ended);
    // These must survive: a live process's file, another file's leftover, and two names that
    // merely resemble a temporary file, one of them with "x" where a process id would stand.
    const QStringList kept = {running, otherFile, "High Score.sbx.bak", ".High Score.sbx.x.tmp"};
    for (const QString& name : QStringList{stale, own} + kept)
        WriteBytes(dir.filePath(name), "partial");
    EXPECT_EQ(WriteError(path, kNew), QString());
    QStringList expected = kept + QStringList{"High Score.sbx"};
    // Entries returns its names sorted, so the expected list has to be sorted before the two can
    // be equal.
    expected.sort();
    EXPECT_EQ(Entries(dir.path()), expected);
    EXPECT_EQ(ReadBytes(path), kNew);
}

// A file that grows right after it was looked at, while it is read: a player's
// editor or a second game still writing it.
struct Growth {
    QByteArray path;
    // Bytes still to be added; 0 means the growth has happened or none is wanted.
    qint64 by = 0;
};
// The replacement calls capture nothing, so a test hands them their path and amount through this
// global.
Growth growth;

FileCalls GrowingAfterTheLook() {
    FileCalls calls = SystemFileCalls();
    calls.fstat = [](int fd, struct stat* st) {
        // The size is taken before the file grows, so the reader is told the old size and then
        // meets more bytes than that.
        const int result = ::fstat(fd, st);
        if (growth.by > 0) {
            // The direct system call goes round the replaced calls, so adding the bytes does not
            // disturb what is being tested.
            const int out = ::open(growth.path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            const QByteArray more(growth.by, 'x');
            EXPECT_EQ(::write(out, more.constData(), size_t(more.size())), more.size());
            ::close(out);
            // Cleared so that the file grows once per setup, however often the reader looks at it.
            growth.by = 0;
        }
        return result;
    };
    return calls;
}

struct GrowthCase {
    const char* name;
    qint64 cap;
    qint64 size; // when looked at
    qint64 by;   // grown while read
    bool read;   // read whole, grown bytes included; otherwise refused
};

TEST(FileReading, AFileThatGrowsPastItsCapWhileReadIsRefusedNotReturnedCut) {
    QTemporaryDir dir;
    // The sum of size and growth decides: 90 + 10 = 100 meets the cap and is read whole, 90 + 11 =
    // 101 is refused. A reader that stopped at the size it first saw would return 90 bytes and
    // miss both.
    const GrowthCase cases[] = {
        {"grows within the cap", 100, 90, 10, true},
        {"grows one byte past the cap", 100, 90, 11, false},
        {"at the cap, grows one byte", 100, 100, 1, false},
        {"empty when looked at, grows far past", 100, 0, 4096, false},
        {"a text file just under its cap grows past it", TextFileCap, TextFileCap - 1, 2, false},
    };
    const ScopedFileCalls calls(GrowingAfterTheLook());
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("Language.sbx");
        WriteBytes(path, QByteArray(c.size, '1'));
        growth = {Name(path), c.by};
        if (c.read) {
            EXPECT_EQ(ReadFileCapped(path, c.cap).size(), c.size + c.by);
        } else {
            EXPECT_TRUE(RefusedAsCannotOpen(path, [&] { ReadFileCapped(path, c.cap); }));
        }
        if (c.cap == TextFileCap) {
            // The first read used up the growth and left the file longer, so both are set up again
            // before the same case goes through TextHolder.
            growth = {Name(path), c.by};
            WriteBytes(path, QByteArray(c.size, '1'));
            EXPECT_TRUE(RefusedAsCannotOpen(path, [&] { TextHolder().loadFromFile(path); }));
        }
    }
}

// A file that is swapped for something else right after its first look, as a
// player or another program could do between the look and the open.
struct Swap {
    QByteArray path;
    void (*make)(const char* path) = nullptr;
};
Swap swap;

FileCalls SwappedAfterTheLook() {
    FileCalls calls = SystemFileCalls();
    calls.stat = [](const char* path, struct stat* st) {
        const int result = ::stat(path, st);
        if (swap.make && swap.path == path) {
            ::unlink(path);
            swap.make(path);
            swap.make = nullptr;
        }
        return result;
    };
    return calls;
}

TEST(FileReading, AFileSwappedForAFifoOrADeviceAfterTheFirstLookIsRefusedNotRead) {
    QTemporaryDir dir;
    const HangGuard guard;
    const struct {
        const char* name;
        void (*make)(const char* path);
    } swaps[] = {
        {"a FIFO", [](const char* p) { ASSERT_EQ(::mkfifo(p, 0644), 0); }},
        {"a link to /dev/null", [](const char* p) { ASSERT_EQ(::symlink("/dev/null", p), 0); }},
    };
    const struct {
        const char* name;
        void (*read)(const QString& path);
    } reads[] = {
        {"the text holder", [](const QString& p) { TextHolder().loadFromFile(p); }},
        {"a whole file", [](const QString& p) { ReadFileCapped(p, TextFileCap); }},
        {"a bitmap", [](const QString& p) { ReadBitmapFile(p, nullptr); }},
    };
    const ScopedFileCalls calls(SwappedAfterTheLook());
    for (const auto& kind : swaps) {
        for (const auto& read : reads) {
            SCOPED_TRACE(std::string(kind.name) + ", " + read.name);
            const QString path = dir.filePath("Language.sbx");
            QFile::remove(path);
            WriteBytes(path, "2\r\n");
            swap = {Name(path), kind.make};
            EXPECT_TRUE(RefusedAsCannotOpen(path, [&] { read.read(path); }));
            EXPECT_EQ(swap.make, nullptr) << "swapped";
        }
    }
}

// The paths opened for reading.
std::vector<QByteArray> openedPaths;

TEST(FileReading, WhatIsNotAFileWithinTheCapIsRefusedBeforeItIsOpened) {
    QTemporaryDir dir;
    const HangGuard guard;
    FileCalls recording = SystemFileCalls();
    recording.open = [](const char* path, int flags, mode_t mode) {
        openedPaths.emplace_back(path);
        return ::open(path, flags, mode);
    };
    const ScopedFileCalls calls(recording);
    for (const Reader& reader : kReaders) {
        for (const NotAFile& kind : kNotFiles) {
            SCOPED_TRACE(std::string(reader.name) + ", " + kind.name);
            const QString path = dir.filePath(QStringLiteral("%1-%2").arg(&reader - kReaders).arg(&kind - kNotFiles));
            kind.make(path, reader.cap);
            openedPaths.clear();
            EXPECT_TRUE(reader.refuses(path));
            EXPECT_EQ(std::count(openedPaths.begin(), openedPaths.end(), Name(path)), 0) << "never opened";
        }
    }
}

// What a write did to its temporary file, in order, and the one call made to fail.
struct WriteLog {
    std::vector<std::string> calls;
    // Descriptor of the open temporary file, or -1 when there is none; it tells the replaced calls
    // which traffic to record.
    int temporary = -1;
    // Name of the call to fail, as it is written in the log; empty lets them all succeed.
    std::string failing;
    int error = 0;
};
WriteLog writeLog;

// Fails as asked when `name` is the call that is to fail.
int Failing(const char* name, int result) {
    // The result is an argument, so a real call passed here has already run. Its success is then
    // hidden, and errno is set last so that the real call cannot overwrite it.
    if (writeLog.failing != name)
        return result;
    errno = writeLog.error;
    return -1;
}

FileCalls RecordingWrites() {
    FileCalls calls = SystemFileCalls();
    calls.open = [](const char* path, int flags, mode_t mode) {
        const int fd = ::open(path, flags, mode);
        // The temporary file is known by its ending. An open that fails is not logged and leaves
        // no descriptor to follow.
        if (QByteArray(path).endsWith(".tmp") && fd >= 0) {
            writeLog.temporary = fd;
            writeLog.calls.emplace_back("open");
        }
        return fd;
    };
    calls.write = [](int fd, const void* bytes, size_t count) -> ssize_t {
        if (fd != writeLog.temporary)
            return ::write(fd, bytes, count);
        // Writes in a row count as one entry, so the log does not depend on how many pieces the
        // bytes go out in. The log cannot be empty here, since the open that set the descriptor
        // was recorded first.
        if (writeLog.calls.back() != "write")
            writeLog.calls.emplace_back("write");
        // A failing write is not carried out at all, so no bytes reach the file; the 0 passed
        // along is ignored in that case.
        return writeLog.failing == "write" ? Failing("write", 0) : ::write(fd, bytes, count);
    };
    calls.fsync = [](int fd) {
        if (fd != writeLog.temporary)
            return ::fsync(fd);
        writeLog.calls.emplace_back("fsync");
        return Failing("fsync", ::fsync(fd));
    };
    calls.close = [](int fd) {
        if (fd != writeLog.temporary)
            return ::close(fd);
        writeLog.calls.emplace_back("close");
        // Forgotten before the real close, because the system may give the same number to the next
        // file opened, whose calls must not be recorded.
        writeLog.temporary = -1;
        return Failing("close", ::close(fd)); // the descriptor is gone either way, as on Linux
    };
    calls.rename = [](const char* from, const char* to) {
        writeLog.calls.emplace_back("rename");
        // As with write, a failing rename must not really happen, or the old file would already be
        // replaced when the error is reported.
        return writeLog.failing == "rename" ? Failing("rename", 0) : ::rename(from, to);
    };
    return calls;
}

struct FlushCase {
    const char* name;
    const char* failing;
    int error;
    // Whether the new content must be in place afterwards; when false, the old content must remain
    // and an error must be reported.
    bool written;
    std::vector<std::string> calls;
};

// The new bytes reach the disk before the rename puts them in the old file's
// place; a flush or close that fails leaves the old file as it was, with no
// temporary file, and one error.
TEST(FileWriting, TheNewBytesReachTheDiskBeforeTheyReplaceTheFileAndAFailedFlushLeavesTheOld) {
    const std::vector<std::string> whole = {"open", "write", "fsync", "close", "rename"};
    // EINVAL from fsync means the file cannot be synced, so the write goes on to the rename, while
    // EIO and ENOSPC stop it. After a failed write the flush is skipped but the descriptor is
    // still closed.
    const FlushCase cases[] = {
        {"nothing fails", "", 0, true, whole},
        {"a file system that cannot sync", "fsync", EINVAL, true, whole},
        {"the flush fails", "fsync", EIO, false, {"open", "write", "fsync", "close"}},
        {"the flush finds the disk full", "fsync", ENOSPC, false, {"open", "write", "fsync", "close"}},
        {"the close fails", "close", EIO, false, {"open", "write", "fsync", "close"}},
        {"the close finds the disk full", "close", ENOSPC, false, {"open", "write", "fsync", "close"}},
        {"a write fails", "write", ENOSPC, false, {"open", "write", "close"}},
        {"the rename fails", "rename", EIO, false, whole},
    };
    const ScopedFileCalls calls(RecordingWrites());
    for (const FlushCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("High Score.sbx");
        WriteBytes(path, kOld);
        // Sets a fresh log for the round, after the old file has been written, so that only the
        // calls of the write under test are compared.
        writeLog = {{}, -1, c.failing, c.error};
        EXPECT_EQ(WriteError(path, kNew), c.written ? QString() : "Cannot create file " + path);
        EXPECT_EQ(writeLog.calls, c.calls);
        EXPECT_EQ(ReadBytes(path), c.written ? kNew : kOld);
        EXPECT_EQ(Entries(dir.path()), QStringList{"High Score.sbx"});
    }
}

// A file whose look fails for any reason but "missing" is not replaced by a
// plain file: a link that names itself, a file system's error.
TEST(FileWriting, AFileThatCannotBeLookedAtIsNotReplaced) {
    QTemporaryDir dir;
    const QString loop = dir.filePath("Language.sbx");
    ASSERT_EQ(::symlink("Language.sbx", Name(loop).constData()), 0);
    EXPECT_EQ(WriteError(loop, kNew), "Cannot create file " + loop);
    EXPECT_TRUE(QFileInfo(loop).isSymLink()) << "still the link";
    EXPECT_EQ(Entries(dir.path()), QStringList{"Language.sbx"});

    const QString path = dir.filePath("High Score.sbx");
    WriteBytes(path, kOld);
    FileCalls failingLook = SystemFileCalls();
    failingLook.stat = [](const char*, struct stat*) {
        errno = EIO;
        return -1;
    };
    {
        const ScopedFileCalls calls(failingLook);
        EXPECT_EQ(WriteError(path, kNew), "Cannot create file " + path);
    }
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(Entries(dir.path()), (QStringList{"High Score.sbx", "Language.sbx"}));
}

// Writes to the temporary file that a signal interrupts, or that take only part
// of the bytes, are carried on to the end.
struct Interruptions {
    int temporary = -1;
    int calls = 0;
};
Interruptions interruptions;

TEST(FileWriting, AWriteInterruptedByASignalIsCarriedOnNotFailed) {
    FileCalls interrupted = SystemFileCalls();
    interrupted.open = [](const char* path, int flags, mode_t mode) {
        const int fd = ::open(path, flags, mode);
        if (QByteArray(path).endsWith(".tmp"))
            interruptions.temporary = fd;
        return fd;
    };
    // Every other call is interrupted before it writes anything; the others write three bytes.
    interrupted.write = [](int fd, const void* bytes, size_t count) -> ssize_t {
        if (fd != interruptions.temporary)
            return ::write(fd, bytes, count);
        if (interruptions.calls++ % 2 == 0) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, bytes, std::min<size_t>(count, 3));
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("High Score.sbx");
    WriteBytes(path, kOld);
    interruptions = {};
    {
        const ScopedFileCalls calls(interrupted);
        EXPECT_EQ(WriteError(path, kNew), QString());
    }
    EXPECT_EQ(ReadBytes(path), kNew);
    EXPECT_GE(interruptions.calls, 2 * (kNew.size() / 3)) << "interrupted and cut short all along";
    EXPECT_EQ(Entries(dir.path()), QStringList{"High Score.sbx"});
}

// A read that a signal interrupts (as on a network or FUSE file system), or that
// returns only part of the bytes, is carried on: every reader gets the whole file.
TEST(FileReading, AReadInterruptedByASignalIsCarriedOnNotRefused) {
    FileCalls interrupted = SystemFileCalls();
    interrupted.read = [](int fd, void* bytes, size_t count) -> ssize_t {
        if (interruptions.calls++ % 2 == 0) {
            errno = EINTR;
            return -1;
        }
        return ::read(fd, bytes, std::min<size_t>(count, 3));
    };
    QTemporaryDir dir;
    const QString files[] = {dir.filePath("Language.sbx"), dir.filePath("Punkt.bmp"), dir.filePath("Point.wav")};
    static_assert(std::size(files) == std::size(kReaders), "one file for each reader");
    WriteBytes(files[0], "2\r\nand a second line\r\n");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(140, 66, 24));
    ASSERT_TRUE(picture.save(files[1], "BMP"));
    WriteBytes(files[2], PcmWav(1, 22050, 16, QByteArray(64, '\x10')));
    interruptions = {};
    const ScopedFileCalls calls(interrupted);
    for (std::size_t i = 0; i < std::size(kReaders); ++i) {
        SCOPED_TRACE(kReaders[i].name);
        EXPECT_FALSE(kReaders[i].refuses(files[i]));
    }
    EXPECT_EQ(ReadFileCapped(files[0], TextFileCap), "2\r\nand a second line\r\n");
    EXPECT_GE(interruptions.calls, 2 * 22 / 3) << "interrupted and cut short all along";
}

// The folder's calls around the rename, in order.
struct FolderLog {
    QByteArray folder;
    int folderFd = -1;
    std::vector<std::string> calls;
};
FolderLog folderLog;

// The new name reaches the disk with its folder, after the rename: a power cut
// then cannot take the new file away again.
TEST(FileWriting, TheFolderIsSyncedAfterTheRename) {
    FileCalls recording = SystemFileCalls();
    recording.open = [](const char* path, int flags, mode_t mode) {
        const int fd = ::open(path, flags, mode);
        if (fd >= 0 && folderLog.folder == path) {
            folderLog.folderFd = fd;
            folderLog.calls.emplace_back("open folder");
        }
        return fd;
    };
    recording.fsync = [](int fd) {
        folderLog.calls.emplace_back(fd == folderLog.folderFd ? "fsync folder" : "fsync");
        return ::fsync(fd);
    };
    recording.rename = [](const char* from, const char* to) {
        folderLog.calls.emplace_back("rename");
        return ::rename(from, to);
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("Language.sbx");
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "over an old file" : "a new file");
        QFile::remove(path);
        if (exists)
            WriteBytes(path, kOld);
        folderLog = {Name(dir.path()), -1, {}};
        {
            const ScopedFileCalls calls(recording);
            EXPECT_EQ(WriteError(path, kNew), QString());
        }
        EXPECT_EQ(folderLog.calls, (std::vector<std::string>{"fsync", "rename", "open folder", "fsync folder"}));
    }
}

// A temporary file whose process runs as another user belongs to a write still
// going on: that the process cannot be signalled does not make it gone.
TEST(FileWriting, AnotherUsersRunningWriteKeepsItsTemporaryFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run a write as a second user";
    QTemporaryDir dir;
    const QString path = dir.filePath("High Score.sbx");
    WriteBytes(path, kOld);
    const QString running = TemporaryNameFor("High Score.sbx", ::getpid()); // this process, root, still running
    WriteBytes(dir.filePath(running), "partial");
    EXPECT_TRUE(PassesInChild(AsUnprivileged(dir.path()), [&] { EXPECT_EQ(WriteError(path, kNew), QString()); }));
    EXPECT_EQ(ReadBytes(path), kNew);
    EXPECT_EQ(ReadBytes(dir.filePath(running)), "partial");
}

class FailedFlushInTheGame : public scrubbix::testing::GameFixture {};

TEST_F(FailedFlushInTheGame, ASwitchOrAStoreWhoseFlushFailsShowsOneErrorAndKeepsTheOldFile) {
    TForm1& form = start();
    // Both files are read before the calls are replaced; these bytes are what must still be there
    // after the failures.
    const QByteArray language = readFile(QStringLiteral("Language/Language.sbx"));
    const QByteArray table = readFile(QStringLiteral("High Score/High Score.sbx"));
    const ScopedFileCalls calls(RecordingWrites());
    writeLog = {{}, -1, "fsync", EIO};
    form.dispatch([&] { form.LGermanClick(); });
    // The list must hold one entry, so a second message for the same failure would fail too. What
    // the player sees ends in a full stop, which the exception's text does not have.
    EXPECT_EQ(errors.shown, QStringList{"Cannot create file " + file(QStringLiteral("Language/Language.sbx")) + "."});
    EXPECT_EQ(readFile(QStringLiteral("Language/Language.sbx")), language);

    // Emptied so that the next check counts only the errors of storing the high score.
    errors.shown.clear();
    writeLog = {{}, -1, "close", EIO};
    form.S.Points = 5;
    form.dispatch([&] { form.HighScoreQualificationTest(); });
    form.Entry.Edit1->setText(QStringLiteral("Anna"));
    form.dispatch([&] { form.LOKClick(); });
    EXPECT_EQ(errors.shown,
              QStringList{"Cannot create file " + file(QStringLiteral("High Score/High Score.sbx")) + "."});
    EXPECT_EQ(readFile(QStringLiteral("High Score/High Score.sbx")), table);
    // The failed close leaves no temporary file beside the table.
    EXPECT_EQ(Entries(dir.path() + QStringLiteral("/High Score")), QStringList{"High Score.sbx"});
}

TEST(FileWriting, ANewFileGetsTheUsualModeOf0666LessTheUmask) {
    QTemporaryDir dir;
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077), mode_t(0), mode_t(002)}) {
        SCOPED_TRACE(mask);
        const QString path = dir.filePath("Language.sbx");
        // An existing file would keep its own mode and hide the effect of the mask.
        QFile::remove(path);
        // The mask belongs to the whole process, so it is put back right after the write and
        // before the checks.
        const mode_t old = ::umask(mask);
        const QString error = WriteError(path, "2\r\n");
        ::umask(old);
        EXPECT_EQ(error, QString());
        // For the mask 027 this is 0666 & ~027 = 0640, and for 0 it is the full 0666. A temporary
        // file's tighter mode must not remain on the finished file.
        EXPECT_EQ(ModeOf(path), 0666 & ~mask);
    }
}

// The help window's follow-up of the language file, with the wall clock and
// the file system's times under the test's hand (FileClock.h).

class LanguageFollowUp : public scrubbix::testing::GameFixture {
protected:
    QString languageFile() const { return file(QStringLiteral("Language/Language.sbx")); }
    // Opens the help window on the English file.
    void openHelp() {
        start();
        help->show();
        ASSERT_EQ(help->HelpLanguage, Language::English);
    }
    // Rewrites the file in place, at the same size.
    void rewrite(const QByteArray& bytes) {
        // Truncating keeps the same file rather than making a new one, so its identity gives no
        // hint of the change. The file object closes on return, which flushes the bytes before the
        // next look.
        QFile f(languageFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    std::optional<Language> followUp() {
        // Runs the timer's handler directly, so a test need not wait for the timer to fire.
        help->dispatch([&] { help->Timer1Timer(); });
        return help->HelpLanguage;
    }
};

TEST_F(LanguageFollowUp, NoticesAFileRewrittenAtTheSameSizeWithItsModificationTimeSetBack) {
    stampClock = {RealNowNs() + 60 * SecondNs, 0}; // long after the file last changed
    const ScopedFileCalls calls(UnderTheTestsClock());
    openHelp();
    FileStamp before;
    ASSERT_TRUE(StampOf(languageFile(), &before));
    ASSERT_TRUE(StampSettled(before));
    ASSERT_EQ(followUp(), Language::English) << "an unchanged file changes nothing";
    // The kernel keeps file times in its coarse clock's steps: wait for the next one.
    timespec coarse{};
    do {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &coarse);
    } while (qint64(coarse.tv_sec) * SecondNs + coarse.tv_nsec <= before.changedNs);
    rewrite("2\r\n");
    // As cp -p leaves it: the old modification time, the same size, the same file.
    const timespec times[2] = {{0, UTIME_OMIT},
                               {time_t(before.modifiedNs / SecondNs), long(before.modifiedNs % SecondNs)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Name(languageFile()).constData(), times, 0), 0);
    FileStamp after;
    ASSERT_TRUE(StampOf(languageFile(), &after));
    ASSERT_EQ(after.size, before.size);
    ASSERT_EQ(after.modifiedNs, before.modifiedNs);
    EXPECT_EQ(followUp(), Language::German);
}

TEST_F(LanguageFollowUp, NoticesAFileRewrittenTwiceWithinTheFileSystemsTimeStep) {
    // A file system whose time step outlasts the test: both versions get the same times.
    const qint64 step = RealNowNs();
    stampClock = {step + SecondNs, step};
    const ScopedFileCalls calls(UnderTheTestsClock());
    openHelp();
    rewrite("2\r\n");
    FileStamp first;
    FileStamp second;
    ASSERT_TRUE(StampOf(languageFile(), &first));
    rewrite("1\r\n");
    ASSERT_TRUE(StampOf(languageFile(), &second));
    rewrite("2\r\n");
    EXPECT_EQ(followUp(), Language::German);
    rewrite("1\r\n");
    EXPECT_EQ(followUp(), Language::English) << "rewritten again within the same step";
    EXPECT_EQ(first, second) << "the two versions cannot be told apart by their stamps";
}

// cp -p gives the copy the old file's modification time, an hour ago; its
// change time is the copy's own. Changed again within the file system's time
// step, it keeps its stamp, so only its recent change time says that it is
// to be read again.
TEST(FileReading, AFileCopiedInWithItsOldTimesAndChangedSoonAfterIsReadAgain) {
    const qint64 copied = RealNowNs();
    stampClock = {copied + SecondNs, copied, copied - 3600 * SecondNs};
    const ScopedFileCalls calls(UnderTheTestsClock());
    QTemporaryDir dir;
    const QString path = dir.filePath("Language.sbx");
    WriteBytes(path, "1\r\n");
    TextHolder holder;
    holder.loadFromFile(path);
    ASSERT_EQ(holder.line(0), "1");
    FileStamp before;
    ASSERT_TRUE(StampOf(path, &before));
    WriteBytes(path, "2\r\n"); // in place, the same length
    FileStamp after;
    ASSERT_TRUE(StampOf(path, &after));
    ASSERT_EQ(after, before) << "the two versions cannot be told apart by their stamps";
    holder.loadFromFile(path);
    EXPECT_EQ(holder.line(0), "2");
}

} // namespace

namespace {

// Every name the system can give comes back as the same bytes; what is UTF-8
// reads as its characters, anything else as one stand-in for each byte.
TEST(FileNames, EveryByteStringComesBackUnchangedAndUtf8ReadsAsText) {
    const struct {
        const char* what;
        QByteArray bytes;
        QString text; // empty: not checked
    } cases[] = {
        {"plain", "/home/ann/.local/share", "/home/ann/.local/share"},
        {"UTF-8", "/home/j\xc3\xbcrgen/\xf0\x9f\x98\x80", QString::fromUtf8("/home/j\xc3\xbcrgen/\xf0\x9f\x98\x80")},
        {"Latin-1", "/home/h\xe9me", QString("/home/h") + QChar(0xDCE9) + "me"},
        {"two bytes that are no UTF-8", "data\xff\xfe", QString("data") + QChar(0xDCFF) + QChar(0xDCFE)},
        {"an overlong slash", "a\xc0\xaf", QString("a") + QChar(0xDCC0) + QChar(0xDCAF)},
        {"an overlong three-byte nothing", "a\xe0\x80\x80",
         QString("a") + QChar(0xDCE0) + QChar(0xDC80) + QChar(0xDC80)},
        {"an overlong three-byte slash", "\xe0\x80\xaf/", QString(QChar(0xDCE0)) + QChar(0xDC80) + QChar(0xDCAF) + "/"},
        {"the last overlong three-byte form", "\xe0\x9f\xbf", QString(QChar(0xDCE0)) + QChar(0xDC9F) + QChar(0xDCBF)},
        {"the first three-byte character", "\xe0\xa0\x80", QString(QChar(0x0800))},
        {"an overlong four-byte form", "\xf0\x8f\xbf\xbf",
         QString(QChar(0xDCF0)) + QChar(0xDC8F) + QChar(0xDCBF) + QChar(0xDCBF)},
        {"the first four-byte character", "\xf0\x90\x80\x80", QString::fromUcs4(U"\U00010000")},
        {"an encoded surrogate", "\xed\xa0\x80", QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80)},
        {"past U+10FFFF", "\xf4\x90\x80\x80", {}},
        {"a cut sequence at the end", "x\xe2\x82", {}},
        {"an escape's own UTF-8 bytes", "\xed\xb3\xa9", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = FileNameText(c.bytes);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(FileNameBytes(text), c.bytes);
    }
    // A shown name has a replacement character for each byte that is no UTF-8.
    EXPECT_EQ(GameError::cannotOpen(FileNameText("/h\xe9me/x")).text(),
              QString("Cannot open file /h") + QChar::ReplacementCharacter + "me/x");
}

} // namespace
