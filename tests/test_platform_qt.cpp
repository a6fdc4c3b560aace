// The real Qt implementations of the platform layer.
#include "Fixture.h"
#include "platform/QtServices.h"
#include "platform/TickTimer.h"
#include "platform/Wav.h"

#include <QApplication>
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

using namespace scrubbix;

namespace {

constexpr qint64 Ms = 1'000'000; // the tick timer's clock counts nanoseconds

// The tick timer on a stepped clock. The system timer's wait is taken to end at
// every step, as often as the step makes it: the tick must keep its own pace.
struct SteppedTick {
    qint64 nowNs = 0;
    bool active = true;
    qint64 slowTickNs = 0; // the next tick takes this long
    TickTimer timer;
    QList<qint64> ticksAt; // the clock at each tick

    SteppedTick() {
        timer.setClock([this] { return nowNs; });
        timer.setActiveQuery([this] { return active; });
        QObject::connect(&timer, &TickTimer::tick, &timer, [this] {
            ticksAt << nowNs;
            nowNs += std::exchange(slowTickNs, 0);
        });
    }
    // Steps the clock for ms milliseconds; returns the ticks on the way.
    int run(qint64 ms, qint64 stepNs = Ms) {
        const qsizetype before = ticksAt.size();
        for (const qint64 end = nowNs + ms * Ms; nowNs < end;) {
            nowNs += stepNs;
            timer.wake();
        }
        return int(ticksAt.size() - before);
    }
    void setApplicationState(Qt::ApplicationState state) {
        active = state == Qt::ApplicationActive;
        emit qGuiApp->applicationStateChanged(state);
    }
    qint64 shortestGapFrom(qsizetype first) const {
        qint64 shortest = std::numeric_limits<qint64>::max();
        for (qsizetype i = first + 1; i < ticksAt.size(); ++i)
            shortest = std::min(shortest, ticksAt[i] - ticksAt[i - 1]);
        return shortest;
    }
};

TEST(TickTimer, TicksSixtyTimesASimulatedSecondHoweverOftenItIsWoken) {
    const struct {
        const char* name;
        qint64 stepNs;
    } cases[] = {{"woken every 0.1 ms", Ms / 10}, {"every 1 ms", Ms}, {"every 5 ms", 5 * Ms}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SteppedTick t;
        t.timer.start();
        EXPECT_EQ(t.run(1000, c.stepNs), 60);
        EXPECT_EQ(t.run(9000, c.stepNs), 540) << "no drift";
        EXPECT_GE(t.shortestGapFrom(0), 15 * Ms) << "at most one tick a millisecond, and evenly paced";
    }
}

TEST(TickTimer, StartingARunningTimerKeepsItsPaceAndStoppingEndsTheTicks) {
    SteppedTick t;
    t.timer.start();
    EXPECT_EQ(t.run(10), 0);
    t.timer.start();
    EXPECT_EQ(t.run(7), 1) << "the first tick is due 1/60 s after the first start";
    EXPECT_EQ(t.run(100), 6);

    t.timer.stop();
    EXPECT_FALSE(t.timer.isActive());
    EXPECT_EQ(t.run(100), 0);
    t.timer.stop(); // stopping a stopped timer does nothing
    t.timer.start();
    EXPECT_EQ(t.run(16), 0) << "a new start counts from that moment";
    EXPECT_EQ(t.run(1), 1);
}

TEST(TickTimer, StandsStillWhileTheApplicationIsInactiveAndGoesOnWithoutCatchingUp) {
    SteppedTick t;
    t.timer.start();
    EXPECT_EQ(t.run(100), 6);

    t.setApplicationState(Qt::ApplicationInactive);
    EXPECT_EQ(t.run(17, 17 * Ms), 0) << "not even when the wait for the next tick ends";
    EXPECT_EQ(t.run(300), 0);
    EXPECT_TRUE(t.timer.isActive()) << "on, but not ticking";

    t.setApplicationState(Qt::ApplicationActive);
    // 300 ms missed would be 18 ticks; coming back counts afresh.
    EXPECT_EQ(t.run(16), 0);
    EXPECT_EQ(t.run(1), 1);
    EXPECT_EQ(t.run(1000), 60);

    // Started while inactive: the ticks begin when the application is active.
    SteppedTick late;
    late.setApplicationState(Qt::ApplicationInactive);
    late.timer.start();
    EXPECT_EQ(late.run(100), 0);
    late.setApplicationState(Qt::ApplicationActive);
    EXPECT_EQ(late.run(100), 6);
}

TEST(TickTimer, ASlowTickIsFollowedByNoBurstOfTicks) {
    SteppedTick t;
    t.timer.start();
    EXPECT_EQ(t.run(100), 6);
    t.slowTickNs = 200 * Ms;
    EXPECT_EQ(t.run(17), 1); // that tick took 200 ms
    const qsizetype slow = t.ticksAt.size() - 1;
    // 200 ms missed would be 12 ticks at once: the tick that is due comes at
    // once, and the pace goes on from it.
    EXPECT_EQ(t.run(100), 6);
    EXPECT_GE(t.shortestGapFrom(slow), 15 * Ms);
}

TEST(TickTimer, TicksOnTheSystemClock) {
    TickTimer timer;
    timer.setActiveQuery([] { return true; });
    int ticks = 0;
    QObject::connect(&timer, &TickTimer::tick, &timer, [&] { ++ticks; });
    timer.start();
    QElapsedTimer bound; // against a hang only
    bound.start();
    while (ticks < 3 && bound.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(ticks, 3);
}

// Regions whose date or time patterns hold letters Windows-1252 lacks: the
// high score file would keep them as '?'. Their date line takes the region's
// order of day, month and year in digits, and the time on the 24-hour clock.
TEST(SystemClockDate, ARegionWhosePatternsTheFileCannotHoldGetsTheirNumericForm) {
    const struct {
        const char* locale;
        QTime time;
        const char* expected;
    } cases[] = {
        {"ar_EG.UTF-8", QTime(7, 17, 42), "15/12/2023 07:17:42"},
        {"ar_EG.UTF-8", QTime(20, 5, 11), "15/12/2023 20:05:11"},
        {"ar_EG.UTF-8", QTime(0, 0, 0), "15/12/2023"},
        {"ja_JP.UTF-8", QTime(7, 17, 42), "2023/12/15 07:17:42"},
        {"ja_JP.UTF-8", QTime(20, 5, 11), "2023/12/15 20:05:11"},
        {"zh_CN.UTF-8", QTime(20, 5, 11), "2023/12/15 20:05:11"},
        {"ko_KR.UTF-8", QTime(20, 5, 11), "2023/12/15 20:05:11"},
        {"ko_KR.UTF-8", QTime(0, 0, 0), "2023/12/15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        SCOPED_TRACE(c.time.toString("HH:mm:ss").toStdString());
        const SystemClock clock(c.locale);
        if (!clock.localeFound()) {
            ADD_FAILURE() << c.locale << " is not installed: tools/install-deps.sh generates it";
            continue;
        }
        EXPECT_EQ(clock.dateText(QDateTime(QDate(2023, 12, 15), c.time)).toStdString(), c.expected);
    }
}

TEST(ErrorReport, ShowsOneModalBoxTitledScrubbixWithAnErrorIconAndAFullStop) {
    QtErrorReport report;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool showingInside = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        showingInside = report.showing();
        box->accept();
    });
    report.show("Cannot open file /x/<b>y</b>");
    EXPECT_EQ(title, "Scrubbix!");
    EXPECT_EQ(text, "Cannot open file /x/<b>y</b>.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(showingInside);
    EXPECT_FALSE(report.showing());
}

TEST(Sound, AMissingFileIsSilentAndPlayingItToTheEndDoesNotWait) {
    QtSound sound;
    QElapsedTimer bound; // against a hang only: a found file would wait its length
    bound.start();
    EXPECT_NO_THROW(sound.play("/nonexistent/Sounds/Point.wav"));
    EXPECT_NO_THROW(sound.playToEnd("/nonexistent/Sounds/Menu Click.wav"));
    EXPECT_LT(bound.elapsed(), 1000);
}

QByteArray Chunk(const QByteArray& id, const QByteArray& body) {
    QByteArray c = id;
    const quint32 size = quint32(body.size());
    for (int i = 0; i < 4; ++i)
        c.append(char((size >> (8 * i)) & 0xFF));
    c += body;
    if (body.size() % 2)
        c.append('\0');
    return c;
}

QByteArray Le(quint32 v, int bytes) {
    QByteArray b;
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// A PCM format chunk: channels, sample rate, bits per sample.
QByteArray Fmt(int channels, quint32 rate, int bits) {
    const quint32 blockAlign = quint32(channels * bits / 8);
    return Chunk("fmt ", Le(1, 2) + Le(quint32(channels), 2) + Le(rate, 4) + Le(rate * blockAlign, 4) +
                             Le(blockAlign, 2) + Le(quint32(bits), 2));
}

QByteArray Riff(const QByteArray& chunks) { return "RIFF" + Le(quint32(4 + chunks.size()), 4) + "WAVE" + chunks; }

// The length of a playable sound file, -1 for one that is silent.
qint64 LengthMs(const QString& path) {
    const WavInfo info = ReadWavInfo(path);
    return info.playable ? info.durationMs() : -1;
}

TEST(Sound, TheLengthOfAWavFileComesFromItsDataSizeAndByteRate) {
    const struct {
        const char* name;
        QByteArray file;
        int ms;
    } cases[] = {
        {"mono 8 kHz 8 bit, half a second", Riff(Fmt(1, 8000, 8) + Chunk("data", QByteArray(4000, 'x'))), 500},
        {"stereo 44.1 kHz 16 bit, one second", Riff(Fmt(2, 44100, 16) + Chunk("data", QByteArray(176400, 'x'))), 1000},
        {"an odd-sized chunk before the data is padded",
         Riff(Fmt(1, 1000, 8) + Chunk("LIST", "abc") + Chunk("data", QByteArray(250, 'x'))), 250},
        {"no format chunk", Riff(Chunk("data", QByteArray(100, 'x'))), -1},
        {"no data chunk", Riff(Fmt(1, 8000, 8)), -1},
        {"not a RIFF file", "RIFX" + Riff(Fmt(1, 8000, 8)).mid(4), -1},
        {"cut short", Riff(Fmt(1, 8000, 8)).left(10), -1},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("s.wav");
        scrubbix::testing::WriteBytes(path, c.file);
        EXPECT_EQ(LengthMs(path), c.ms);
    }
    EXPECT_EQ(LengthMs(dir.filePath("missing.wav")), -1);
    EXPECT_EQ(LengthMs(QStringLiteral(SCRUBBIX_SOURCE_DIR "/data/Sounds/Menu Click.wav")), 130)
        << "the generator makes the click 0.13 s long";
}

TEST(Sound, PlayingToTheEndWaitsNoLongerThanTheSoundAndNotAtAllForABrokenFile) {
    QTemporaryDir dir;
    QtSound sound;
    // A header that once sent the length into an endless loop, and one whose
    // data size once meant a wait of hours.
    const QByteArray wrapping("RIFF\0\0\0\0WAVELIST\xF8\xFF\xFF\xFF", 20);
    QByteArray huge(
        "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0data\xFF\xFF\xFF\x7F", 44);
    huge.append(QByteArray(4410, '\0'));
    for (const QByteArray& bytes : {wrapping, huge}) {
        const QString path = dir.filePath("Menu Click.wav");
        scrubbix::testing::WriteBytes(path, bytes);
        QElapsedTimer clock;
        clock.start();
        sound.playToEnd(path);
        EXPECT_LT(clock.elapsed(), 100);
    }
    // The delivered click lasts 0.13 s; without an audio device there is nothing to wait for.
    const QString click = QStringLiteral(SCRUBBIX_SOURCE_DIR "/data/Sounds/Menu Click.wav");
    QElapsedTimer clock;
    clock.start();
    sound.playToEnd(click);
    EXPECT_LT(clock.elapsed(), QMediaDevices::audioOutputs().isEmpty() ? 300 : 2300);
}

TEST(Random, DrawsStayWithinTheirRange) {
    TimeSeededRandom random;
    bool seen[7] = {};
    for (int i = 0; i < 2000; ++i) {
        const int d = random.random(7);
        ASSERT_GE(d, 0);
        ASSERT_LT(d, 7);
        seen[d] = true;
        if (i % 100 == 0)
            random.reseed();
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
    EXPECT_EQ(random.random(1), 0);
}

} // namespace
