#include "Doubles.h"
#include "Fixture.h"
#include "HighScoreBytes.h"
#include "InChild.h"
#include "highscore/HighScoreStore.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

// The text of the game's error that `step` throws; empty when it throws none.
QString Thrown(const std::function<void()>& step) {
    // Other exceptions are not caught here, so they fail the test instead of being compared as
    // text.
    try {
        step();
    } catch (const GameError& e) {
        return e.text();
    }
    return {};
}

// A program folder with its High Score folder, and a per-user folder beside it.
class HighScoreFileStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        programDir = dir.path() + QStringLiteral("/program/");
        // The per-user folder is only named, not made, so that a test can see whether a load
        // creates it.
        userDir = dir.path() + QStringLiteral("/user/");
        QDir().mkpath(programDir + QStringLiteral("High Score"));
    }
    // With the same folder given twice, the store reads and writes the program folder's file;
    // perUser() gives two different folders, and the store's path then lies in the second.
    DataLocations beside() const { return {programDir, programDir, false}; }
    DataLocations perUser() const { return {programDir, userDir, true}; }
    QString hsPath() const { return DataPath(programDir, HighScoreFile); }
    QString folder() const { return programDir + QStringLiteral("High Score"); }
    void writeFile(const QByteArray& bytes) const { WriteBytes(hsPath(), bytes); }
    QByteArray readFile() const { return ReadBytes(hsPath()); }

    QTemporaryDir dir;
    QString programDir;
    QString userDir;
    // Stands still, so that the date line of a new entry can be compared as the exact text
    // "15.12.2023 07:17:42".
    FixedClock clock;
};

// Players delete the file to clear the table: without it there are five empty
// slots. Something there that cannot be read is reported.
TEST_F(HighScoreFileStore, WithoutAFileLoadsFiveEmptySlotsAndSomethingUnreadableThrows) {
    enum Cause { FileDeleted, FolderDeleted, FolderInItsPlace, LinkToNothing };
    const struct {
        const char* what;
        Cause cause;
        QString message; // empty: the load succeeds
    } cases[] = {
        {"the file deleted", FileDeleted, {}},
        {"its folder deleted", FolderDeleted, {}},
        {"a folder in its place", FolderInItsPlace, "Cannot open file %1"},
        {"a link to nothing in its place", LinkToNothing, "Cannot open file %1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder()).removeRecursively(); // what the case before left in the file's place
        writeFile(Ranks({"31", "23", "23", "10", "5"}));
        HighScoreStore store(beside());
        // A first good load fills the table. Only then can the second load show a difference: it
        // either leaves these ranks alone when it throws, or replaces them with hyphens when there
        // is no file.
        store.load();
        const QStringList before = store.table().lines();
        QDir(folder()).removeRecursively();
        switch (c.cause) {
        // The folder went with the file above, so it is made again to leave just the file missing.
        case FileDeleted: QDir().mkpath(folder()); break;
        case FolderDeleted: break;
        case FolderInItsPlace: QDir().mkpath(hsPath()); break;
        case LinkToNothing:
            QDir().mkpath(folder());
            // The target is never made. An existence check follows links and answers false here,
            // just as for a deleted file, yet this case has to be reported and not loaded as an
            // empty table.
            ASSERT_TRUE(QFile::link(folder() + "/gone.sbx", hsPath()));
            break;
        }
        EXPECT_EQ(Thrown([&] { store.load(); }), c.message.isEmpty() ? QString() : c.message.arg(hsPath()));
        if (!c.message.isEmpty()) {
            EXPECT_EQ(store.table().lines(), before) << "the table is as it was";
            continue;
        }
        EXPECT_EQ(store.table().lines(), Hyphens(15));
        EXPECT_FALSE(QFileInfo::exists(hsPath())) << "reading creates nothing";
    }
}

// Without a file every result above 0 enters, and the store creates the file
// anew. Its folder is not made.
TEST_F(HighScoreFileStore, WithoutAFileEveryResultAbove0QualifiesAndSaveCreatesTheFileButNotItsFolder) {
    const struct {
        const char* what;
        bool folderToo;
        int points;
        bool qualifies;
        QString message; // of the save; empty: it succeeds
    } cases[] = {
        {"the file deleted", false, 1, true, {}},
        {"the file deleted, a result of 0", false, 0, false, {}},
        {"its folder deleted", true, 7, true, "Cannot create file %1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case removes the folder, and SetUp runs once per test, not once per case.
        QDir().mkpath(folder());
        QFile::remove(hsPath());
        if (c.folderToo)
            QDir(folder()).removeRecursively();
        HighScoreStore store(beside());
        store.load();
        EXPECT_EQ(store.qualifies(c.points), c.qualifies);
        if (!c.qualifies) {
            EXPECT_FALSE(QFileInfo::exists(hsPath()));
            continue;
        }
        EXPECT_EQ(store.insert("Ann", c.points, clock), 1);
        EXPECT_EQ(Thrown([&] { store.save(); }), c.message.isEmpty() ? QString() : c.message.arg(hsPath()));
        if (!c.message.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(folder()));
            continue;
        }
        // The three lines of the new entry push out one empty slot, so the file still has 3 + 12 =
        // 15 lines.
        EXPECT_EQ(readFile(),
                  CrLfLines(QStringList{"Ann", QString::number(c.points), "15.12.2023 07:17:42"} + Hyphens(12)));
    }
}

// Whichever line ends were read, CR LF is written, but a missing final line end stays missing and
// lines after the fifteenth stay behind the table. In the full table 9, 8, 8, 6, 5 a result of 7
// takes rank 4: the 6 moves down to rank 5 with its name and date, and the 5 drops out.
TEST_F(HighScoreFileStore, KeepsTheFilesOwnLinesAndWritesThemBackWithCrLf) {
    const struct {
        const char* what;
        QByteArray file;
        QByteArray written;
    } cases[] = {
        {"lone LF line ends", QByteArray("-\n").repeated(15),
         CrLfLines(QStringList{"Ann", "7", "15.12.2023 07:17:42"} + Hyphens(12))},
        {"lone CR line ends", QByteArray("-\r").repeated(15),
         CrLfLines(QStringList{"Ann", "7", "15.12.2023 07:17:42"} + Hyphens(12))},
        {"no final line end", CrLfLines(Hyphens(15), false),
         CrLfLines(QStringList{"Ann", "7", "15.12.2023 07:17:42"} + Hyphens(12), false)},
        {"lines after the fifth rank", CrLfLines(Hyphens(15) + QStringList{"extra one", "", "extra three"}),
         CrLfLines(QStringList{"Ann", "7", "15.12.2023 07:17:42"} + Hyphens(12) +
                   QStringList{"extra one", "", "extra three"})},
        {"a full table loses its fifth", Ranks({"9", "8", "8", "6", "5"}),
         CrLfLines({"name1", "9", "date1", "name2", "8", "date2", "name3", "8", "date3", "Ann", "7",
                    "15.12.2023 07:17:42", "name4", "6", "date4"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.file);
        HighScoreStore store(beside());
        const QString thrown = Thrown([&] {
            store.load();
            // A failed ASSERT returns from this lambda alone: insert and save are skipped, but the
            // checks after it still run.
            ASSERT_TRUE(store.qualifies(7));
            store.insert("Ann", 7, clock);
            store.save();
        });
        EXPECT_TRUE(thrown.isEmpty()) << thrown.toStdString();
        EXPECT_EQ(readFile(), c.written);
    }
}

// Points that are no number are reported when they are compared, and an insert
// that meets them changes nothing.
TEST_F(HighScoreFileStore, PointsThatAreNoNumberThrowOnQualifyingAndInsertingBeforeAnythingChanges) {
    const struct {
        const char* what;
        QByteArray file;
        const char* message;
    } qualifying[] = {
        {"a word on line 13", CrLfLines(Hyphens(13) + QStringList{"many", "-"}), "'many' is not a valid integer value"},
        {"a file of thirteen lines", CrLfLines(Hyphens(13)), "'' is not a valid integer value"},
    };
    for (const auto& c : qualifying) {
        SCOPED_TRACE(c.what);
        writeFile(c.file);
        HighScoreStore store(beside());
        store.load();
        EXPECT_EQ(Thrown([&] { store.qualifies(50); }), c.message);
    }

    writeFile(Ranks({"31", "abc", "23", "10", "5"}));
    HighScoreStore store(beside());
    store.load();
    ASSERT_TRUE(store.qualifies(23));
    const QStringList before = store.table().lines();
    EXPECT_EQ(Thrown([&] { store.insert("Ann", 23, clock); }), "'abc' is not a valid integer value");
    EXPECT_EQ(store.table().lines(), before);
}

// Root ignores file permissions: each cause here binds root too, except the
// read-only file, whose store runs as a player in a forked child, as does the
// store onto a full disk.
TEST_F(HighScoreFileStore, AFailedStoreLeavesTheFileAsItWas) {
    enum Cause { NotANumberOnRank2, DirectoryInItsPlace, FolderRemoved, ReadOnly, FullDisk };
    const struct {
        const char* what;
        Cause cause;
        QString message;
    } cases[] = {
        {"a word in rank 2's points", NotANumberOnRank2, "'abc' is not a valid integer value"},
        {"a folder in the file's place", DirectoryInItsPlace, "Cannot create file %1"},
        {"the folder removed after the test", FolderRemoved, "Cannot create file %1"},
        {"a read-only file", ReadOnly, "Cannot create file %1"},
        {"a full disk", FullDisk, "Cannot create file %1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = Ranks({"31", c.cause == NotANumberOnRank2 ? "abc" : "25", "23", "10", "5"});
        QDir().mkpath(folder());
        // Makes the file writable again after the read-only case, or the next writeFile could not
        // replace its bytes. On a pass where the file does not exist the call fails without
        // effect.
        QFile::setPermissions(hsPath(), QFile::ReadOwner | QFile::WriteOwner);
        writeFile(before);
        HighScoreStore store(beside());
        store.load();
        ASSERT_TRUE(store.qualifies(23));
        switch (c.cause) {
        case NotANumberOnRank2: break;
        case DirectoryInItsPlace:
            QFile::remove(hsPath());
            QDir().mkpath(hsPath());
            break;
        case FolderRemoved: QDir(folder()).removeRecursively(); break;
        case ReadOnly: QFile::setPermissions(hsPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther); break;
        case FullDisk: break;
        }
        // Read after the cause is in place, since the read-only case changes the permissions
        // itself.
        const QFile::Permissions permissions = QFileInfo(hsPath()).permissions();
        // Kept as one lambda so that the same steps run here or in a child. What a child changes
        // in the store is lost when it ends, so the checks after it look only at the disk.
        const auto storeAndCheck = [&] {
            const QString thrown = Thrown([&] {
                store.insert("Ann", 23, clock);
                store.save();
            });
            // Rank 2's bad points throw in insert, before save is reached, and that message names
            // no path. The other causes let insert pass and fail in save.
            EXPECT_EQ(thrown, c.message.contains("%1") ? c.message.arg(hsPath()) : c.message);
        };
        // The size limit of 10 bytes stops the write early: "name1" and "31" with their line ends
        // already take 7 + 4 = 11.
        if (c.cause == ReadOnly)
            EXPECT_TRUE(PassesInChild(AsUnprivileged(dir.path()), storeAndCheck));
        else if (c.cause == FullDisk)
            EXPECT_TRUE(PassesInChild(WithFileSizeLimit(10), storeAndCheck));
        else
            storeAndCheck();
        switch (c.cause) {
        case NotANumberOnRank2:
        case ReadOnly:
        case FullDisk:
            EXPECT_EQ(readFile(), before);
            EXPECT_EQ(QFileInfo(hsPath()).permissions(), permissions);
            break;
        case DirectoryInItsPlace: EXPECT_TRUE(QFileInfo(hsPath()).isDir()); break;
        case FolderRemoved: EXPECT_FALSE(QFileInfo::exists(folder())); break;
        }
        // No stray temporary file is left beside it.
        EXPECT_LE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        // The next case needs the path for a file again, and writeFile cannot write over a
        // directory.
        if (c.cause == DirectoryInItsPlace)
            QDir(hsPath()).removeRecursively();
    }
}

// In a system-wide install the player's own copy is made from the program
// folder's before the first read, so that a delivered table is not taken for
// a deleted one; a copy of the player's own is never replaced.
TEST_F(HighScoreFileStore, PerUserTheFirstLoadSeedsThePlayersOwnCopyAndSaveWritesOnlyThat) {
    const QByteArray delivered = Ranks({"40", "30", "20", "10", "5"});
    const QByteArray own = Ranks({"9", "8", "7", "6", "5"});
    const struct {
        const char* what;
        bool programCopy;
        bool ownCopy;
        const char* firstName; // rank 1 as loaded
    } cases[] = {
        {"the program folder's copy, none of the player's", true, false, "name1"},
        {"a copy of the player's own", true, true, "name1"},
        {"no copy anywhere", false, false, "-"},
    };
    const QString ownPath = DataPath(userDir, HighScoreFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A player's copy left by the case before would be kept by the load, and the seeding would
        // not be tested.
        QDir(userDir).removeRecursively();
        QFile::remove(hsPath());
        if (c.programCopy)
            writeFile(delivered);
        if (c.ownCopy)
            WriteBytes(ownPath, own);
        HighScoreStore store(perUser());
        EXPECT_EQ(store.path(), ownPath);
        store.load();
        EXPECT_EQ(store.name(1), c.firstName);
        // Both tables have "name1" on rank 1, so the points tell which copy was loaded: 9 from the
        // player's own, 40 from the delivered one.
        EXPECT_EQ(store.points(1), c.ownCopy ? "9" : c.programCopy ? "40" : "-");
        if (!c.programCopy) {
            EXPECT_FALSE(QFileInfo::exists(userDir)) << "reading creates nothing";
            continue;
        }
        EXPECT_EQ(ReadBytes(ownPath), c.ownCopy ? own : delivered);

        // 50 beats the top of either table, 9 or 40, so the entry takes rank 1 in both cases.
        ASSERT_TRUE(store.qualifies(50));
        EXPECT_EQ(store.insert("Ann", 50, clock), 1);
        store.save();
        EXPECT_TRUE(ReadBytes(ownPath).startsWith("Ann\r\n50\r\n15.12.2023 07:17:42\r\n"));
        EXPECT_EQ(readFile(), delivered) << "the program folder's copy stays as delivered";
    }
}

// Two games on one folder: each read the table at its game over, and one
// stores in between. The later store reads the file afresh, so both results
// stand, ranked by points; a result the fresh table no longer admits is not
// entered and the file is not written.
TEST_F(HighScoreFileStore, TwoGamesStoringIntoOneFolderKeepBothResults) {
    const struct {
        const char* what;
        QByteArray meanwhile; // the file as the other game left it
        int rank;             // of Alpha's 5 points; 0: not entered
        QStringList points;   // the file's ranks afterwards
        QString first;        // the name at rank 1 afterwards
    } cases[] = {
        {"Bravo stored 9 meanwhile", Results({9, -1, -1, -1, -1}), 2, {"9", "5", "-1", "-1", "-1"}, "Someone"},
        {"Bravo stored 3 meanwhile", Results({3, -1, -1, -1, -1}), 1, {"5", "3", "-1", "-1", "-1"}, "Alpha"},
        {"the others filled the top five", Results({10, 10, 10, 10, 10}), 0, {"10", "10", "10", "10", "10"}, "Someone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(Results({-1, -1, -1, -1, -1}));
        HighScoreStore alpha(beside());
        alpha.load();
        ASSERT_TRUE(alpha.qualifies(5));
        writeFile(c.meanwhile);
        FileStamp before;
        ASSERT_TRUE(StampOf(hsPath(), &before));

        EXPECT_EQ(alpha.store(alpha.lockForStore(), "Alpha", 5, clock), c.rank);
        HighScoreStore reader(beside());
        reader.load();
        for (int rank = 1; rank <= RankCount; ++rank)
            EXPECT_EQ(reader.points(rank), c.points[rank - 1]) << "rank " << rank;
        EXPECT_EQ(reader.name(1), c.first);
        if (c.rank == 0) {
            FileStamp after;
            ASSERT_TRUE(StampOf(hsPath(), &after));
            EXPECT_EQ(after, before) << "nothing is written";
            EXPECT_EQ(readFile(), c.meanwhile);
        } else {
            EXPECT_EQ(reader.name(c.rank), "Alpha");
        }
    }
}

TEST_F(HighScoreFileStore, TheStoreHoldsTheFoldersLockFromItsReadingToItsReplacement) {
    writeFile(Results({4, 3, 2, 1, 0}));
    HighScoreStore store(beside());
    store.load();
    {
        const ScopedFileCalls calls(LockWatch::calls(QFile::encodeName(folder())));
        EXPECT_EQ(store.store(store.lockForStore(), "Ann", 9, clock), 1);
    }
    LockWatch::ExpectHeldFromReadingToRename();
}

// The other game of a test, in a forked child: its replacement of the file
// waits for the test's word, so the test acts while that game is between its
// reading and its rename.
const OtherProcess* otherGame = nullptr;

FileCalls RenamingOnTheTestsWord() {
    FileCalls calls = SystemFileCalls();
    calls.rename = [](const char* from, const char* to) {
        otherGame->tell('r');
        otherGame->awaitWord();
        return ::rename(from, to);
    };
    return calls;
}

// Two games storing at the very same moment: while Bravo is between its reading
// and its rename, Alpha finds the folder's lock taken and writes nothing; once
// Bravo is done, Alpha's store keeps Bravo's result.
TEST_F(HighScoreFileStore, TwoGamesStoringAtOnceTakeTurnsAtTheFoldersLockAndKeepBothResults) {
    writeFile(Results({-1, -1, -1, -1, -1}));
    HighScoreStore alpha(beside());
    alpha.load();
    OtherProcess bravo([&](const OtherProcess& self) {
        otherGame = &self;
        const ScopedFileCalls calls(RenamingOnTheTestsWord());
        HighScoreStore store(beside());
        store.load();
        bool stored = false;
        {
            const FolderLock lock = store.lockForStore();
            stored = lock.held() && store.store(lock, "Bravo", 9, clock) == 1;
        }
        self.tell(stored ? 'd' : 'f'); // once the lock is let go
    });
    ASSERT_TRUE(bravo.started());
    ASSERT_EQ(bravo.heard(), 'r') << "Bravo is at its rename";
    const QByteArray before = readFile();
    {
        const FolderLock lock = alpha.lockForStore();
        EXPECT_TRUE(lock.busy()) << "Bravo holds the lock to its rename";
        EXPECT_FALSE(lock.held());
        EXPECT_EQ(Thrown([&] { alpha.store(lock, "Alpha", 5, clock); }), "Cannot create file " + hsPath());
        EXPECT_EQ(readFile(), before) << "nothing is written without the lock";
    }
    bravo.say('g');
    EXPECT_EQ(bravo.heard(), 'd');
    const FolderLock lock = alpha.lockForStore();
    ASSERT_TRUE(lock.held());
    EXPECT_EQ(alpha.store(lock, "Alpha", 5, clock), 2);
    EXPECT_EQ(alpha.name(1), "Bravo");
    EXPECT_EQ(alpha.name(2), "Alpha");
    HighScoreStore reader(beside());
    reader.load();
    EXPECT_EQ(reader.table().lines(), alpha.table().lines());
}

// A game that holds the lock keeps it, stopped (Ctrl+Z, a debugger) or not; one
// that died holding it (kill -9 included) blocks no one: the kernel let go.
TEST_F(HighScoreFileStore, AFolderLockIsBusyWhileItsHolderLivesStoppedOrNotAndFreeOnceItDies) {
    const QByteArray path = QFile::encodeName(folder());
    OtherProcess holder([&](const OtherProcess& self) {
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY);
        self.tell(fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n');
        self.awaitWord();
    });
    ASSERT_EQ(holder.heard(), 'y');
    EXPECT_TRUE(FolderLock(folder()).busy()) << "the holder runs";
    ASSERT_TRUE(holder.signal(SIGSTOP));
    EXPECT_TRUE(FolderLock(folder()).busy()) << "the holder is stopped";
    ASSERT_TRUE(holder.signal(SIGCONT));
    EXPECT_TRUE(FolderLock(folder()).busy()) << "the holder goes on";
    holder.end();
    const FolderLock free(folder());
    EXPECT_TRUE(free.held()) << "the holder died";
    EXPECT_FALSE(free.busy());
    const FolderLock missing(folder() + "/missing");
    EXPECT_FALSE(missing.held()) << "no folder, nothing to hold";
    EXPECT_FALSE(missing.busy()) << "nor anyone to wait for";
}

} // namespace
