#pragma once

#include "Doubles.h"
#include "platform/Files.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace scrubbix::testing {

// The wall clock the settled rule reads and the file system's times, under the
// test's hand (UnderTheTestsClock, put in place by ScopedFileCalls of Doubles.h).
struct StampClock {
    qint64 nowNs = 0;
    qint64 fixedTimesNs = 0;    // every file's modification and change time; 0: the real ones
    qint64 fixedModifiedNs = 0; // where set, the modification time instead, as cp -p leaves it
};
inline StampClock stampClock;

inline constexpr qint64 SecondNs = 1000000000;

inline qint64 RealNowNs() { return SystemFileCalls().nowNs(); }

// Gives a file the test's fixed times, where it has set them.
inline int WithFixedTimes(int result, struct stat* st) {
    if (result == 0 && stampClock.fixedTimesNs != 0) {
        st->st_mtim = {time_t(stampClock.fixedTimesNs / SecondNs), long(stampClock.fixedTimesNs % SecondNs)};
        st->st_ctim = st->st_mtim;
        if (stampClock.fixedModifiedNs != 0)
            st->st_mtim = {time_t(stampClock.fixedModifiedNs / SecondNs), long(stampClock.fixedModifiedNs % SecondNs)};
    }
    return result;
}

inline FileCalls UnderTheTestsClock() {
    FileCalls calls = SystemFileCalls();
    calls.nowNs = [] { return stampClock.nowNs; };
    calls.stat = [](const char* path, struct stat* st) { return WithFixedTimes(::stat(path, st), st); };
    calls.fstat = [](int fd, struct stat* st) { return WithFixedTimes(::fstat(fd, st), st); };
    return calls;
}

// Every file counts as settled: its stamp is kept from its first load on.
class LongAfterEveryChange : public ScopedFileCalls {
public:
    LongAfterEveryChange() : ScopedFileCalls(EveryFileSettled()) {}

private:
    static FileCalls EveryFileSettled() {
        FileCalls calls = CurrentFileCalls();
        calls.nowNs = [] { return SystemFileCalls().nowNs() + 3600 * SecondNs; };
        return calls;
    }
};

// Waits on the real clock until no later change of these files can keep their stamps.
inline void WaitUntilSettled(const QStringList& paths) {
    for (const QString& path : paths) {
        FileStamp stamp;
        QDeadlineTimer deadline(SettledAfterNs / 1000000 + 5000);
        while (StampOf(path, &stamp) && !StampSettled(stamp) && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_TRUE(StampSettled(stamp)) << path.toStdString();
    }
}

} // namespace scrubbix::testing
