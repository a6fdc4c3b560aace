// The one cache of the files the game reads again and again: texts, pictures, sounds.
#include "FileClock.h"
#include "Fixture.h"
#include "WavBytes.h"
#include "platform/FileCache.h"
#include "platform/Wav.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

// Rewrites a file in place, the same file at the same size.
void Rewrite(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

FileStamp StampNow(const QString& path) {
    FileStamp stamp;
    EXPECT_TRUE(StampOf(path, &stamp));
    return stamp;
}

TEST(FileCache, KeepsAFileOnlyOnceItsStampHasSettled) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Language.sbx");
    WriteBytes(path, "1\r\n");
    const qint64 step = RealNowNs();
    const ScopedFileCalls calls(UnderTheTestsClock());
    struct Case {
        const char* what;
        qint64 nowNs;
        bool kept;
    } const cases[] = {
        {"changed within the time step", step + SecondNs, false},
        {"changed long ago", step + 60 * SecondNs, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stampClock = {c.nowNs, step};
        FileCache<int> cache;
        EXPECT_EQ(cache.keep(path, StampNow(path), 7), c.kept);
        EXPECT_EQ(cache.find(path) != nullptr, c.kept);
    }
}

// The stamp holds the file's inode and device: another file in its place with
// the same size and the same times (a file system whose time step outlasts the
// test) is still another file.
TEST(FileCache, AFileReplacedByAnotherOfTheSameSizeAndTimesIsReadAgain) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Point.wav");
    WriteBytes(path, "first");
    const qint64 step = RealNowNs();
    stampClock = {step + 60 * SecondNs, step};
    const ScopedFileCalls calls(UnderTheTestsClock());
    FileCache<int> cache;
    const FileStamp before = StampNow(path);
    ASSERT_TRUE(cache.keep(path, before, 1));
    ASSERT_NE(cache.find(path), nullptr) << "an unchanged file is kept";
    WriteBytes(path + ".new", "other");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(path + ".new", path));
    const FileStamp after = StampNow(path);
    ASSERT_EQ(after.size, before.size);
    ASSERT_EQ(after.modifiedNs, before.modifiedNs);
    ASSERT_EQ(after.changedNs, before.changedNs);
    EXPECT_EQ(cache.find(path), nullptr);
}

TEST(FileCache, TheLeastRecentlyUsedFilesGoOnceTheByteCapIsPassed) {
    QTemporaryDir dir;
    const LongAfterEveryChange settled;
    FileCache<qint64> cache(10, [](const qint64& bytes) { return bytes; });
    const QString a = dir.filePath("a"), b = dir.filePath("b"), c = dir.filePath("c");
    for (const QString& path : {a, b, c})
        WriteBytes(path, "x");
    ASSERT_TRUE(cache.keep(a, StampNow(a), 4));
    ASSERT_TRUE(cache.keep(b, StampNow(b), 4));
    ASSERT_NE(cache.find(a), nullptr); // a is now used after b
    ASSERT_TRUE(cache.keep(c, StampNow(c), 4));
    EXPECT_NE(cache.find(a), nullptr);
    EXPECT_EQ(cache.find(b), nullptr) << "the least recently used one went";
    EXPECT_NE(cache.find(c), nullptr);
    // The file in use stays even where it alone passes the cap.
    ASSERT_TRUE(cache.keep(c, StampNow(c), 40));
    EXPECT_NE(cache.find(c), nullptr);
    EXPECT_EQ(cache.size(), 1);
}

// A sound file rewritten twice within one time step of its file system keeps
// its stamp: the sound cache must not hold the first bytes for it.
TEST(FileCache, ASoundFileRewrittenWithinOneTimeStepPlaysItsLastBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Point.wav");
    const QByteArray slow = PcmWav(1, 22050, 16, QByteArray(2205 * 2, 'x'));
    const QByteArray fast = PcmWav(1, 44100, 16, QByteArray(2205 * 2, 'x'));
    ASSERT_EQ(slow.size(), fast.size());
    const qint64 step = RealNowNs();
    stampClock = {step + SecondNs, step};
    const ScopedFileCalls calls(UnderTheTestsClock());
    WavCache cache;
    WriteBytes(path, slow);
    const auto first = cache.load(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->info.sampleRate, 22050);
    const FileStamp before = StampNow(path);
    Rewrite(path, fast);
    ASSERT_EQ(StampNow(path), before) << "the two versions cannot be told apart by their stamps";
    const auto second = cache.load(path);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->info.sampleRate, 44100);
}

} // namespace
