#pragma once

#include "platform/Files.h"
#include "platform/Services.h"

#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/file.h>
#include <unistd.h>

namespace scrubbix::testing {

// Other file calls in place for the length of a scope.
class ScopedFileCalls {
public:
    explicit ScopedFileCalls(const FileCalls& calls) : saved_(CurrentFileCalls()) { CurrentFileCalls() = calls; }
    ~ScopedFileCalls() { CurrentFileCalls() = saved_; }
    ScopedFileCalls(const ScopedFileCalls&) = delete;
    ScopedFileCalls& operator=(const ScopedFileCalls&) = delete;

private:
    FileCalls saved_;
};

// Counts, at each look at a file (the stat before every open) and each
// replacement, whether the folder `watched` is locked by someone else: a probe
// for a shared lock, which only an exclusive holder refuses.
struct LockWatch {
    static inline QByteArray watched;
    static inline int looksLocked = 0, looksUnlocked = 0, renamesLocked = 0, renamesUnlocked = 0;

    static bool lockedByAnother() {
        const int fd = ::open(watched.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return locked;
    }
    // The file calls that count; the counts start afresh, so a test holds when run again in one process.
    static FileCalls calls(const QByteArray& folder) {
        watched = folder;
        looksLocked = looksUnlocked = renamesLocked = renamesUnlocked = 0;
        FileCalls calls = SystemFileCalls();
        calls.stat = [](const char* path, struct stat* st) {
            (lockedByAnother() ? looksLocked : looksUnlocked)++;
            return ::stat(path, st);
        };
        calls.rename = [](const char* from, const char* to) {
            (lockedByAnother() ? renamesLocked : renamesUnlocked)++;
            return ::rename(from, to);
        };
        return calls;
    }
    // What the counts show of a store that held the folder's lock from its
    // first look at the file to its one rename, and let go afterwards.
    static void ExpectHeldFromReadingToRename() {
        EXPECT_GT(looksLocked, 0) << "the file looked at under the lock";
        EXPECT_EQ(looksUnlocked, 0) << "the file looked at without the lock";
        EXPECT_EQ(renamesLocked, 1) << "the one rename under the lock";
        EXPECT_EQ(renamesUnlocked, 0) << "a rename without the lock";
        EXPECT_FALSE(lockedByAnother()) << "let go after the store";
    }
};

struct RecordingSound : Sound {
    QStringList played;      // every path started, in order
    QStringList playedToEnd; // paths played to their end
    void play(const QString& path) override { played << path; }
    void playToEnd(const QString& path) override {
        played << path;
        playedToEnd << path;
    }
};

struct RecordingErrors : ErrorReport {
    QStringList shown; // texts as shown in the box, full stop included
    void show(const QString& text) override { shown << text + u'.'; }
    bool showing() const override { return false; }
};

// Hands out scripted draws first, then a fixed pseudo-random sequence.
struct ScriptedRandom : Random {
    std::deque<int> draws;
    QList<int> asked; // the n of every draw, in order
    int reseeds = 0;
    std::mt19937 fallback{12345};
    int random(int n) override {
        asked << n;
        if (!draws.empty()) {
            const int d = draws.front();
            draws.pop_front();
            return d;
        }
        return n <= 1 ? 0 : int(fallback() % unsigned(n));
    }
    void reseed() override { ++reseeds; }
};

// A settable clock with the German regional patterns.
struct FixedClock : Clock {
    QDateTime moment = QDateTime(QDate(2023, 12, 15), QTime(7, 17, 42));
    QDateTime now() const override { return moment; }
    QString dateText(const QDateTime& m) const override {
        QString date = m.toString(QStringLiteral("dd.MM.yyyy"));
        const QTime t = m.time();
        if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
            return date;
        return date + u' ' + m.toString(QStringLiteral("HH:mm:ss"));
    }
};

struct RecordingUrl : UrlOpener {
    QStringList opened;
    void open(const QString& address) override { opened << address; }
};

} // namespace scrubbix::testing
