// The real Qt implementations of the platform layer.
#include "FileClock.h"
#include "Fixture.h"
#include "WavBytes.h"
#include "platform/PulseSound.h"
#include "platform/QtServices.h"
#include "platform/SystemClock.h"
#include "platform/TickTimer.h"
#include "platform/Voice.h"
#include "platform/Wav.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <utility>
#include <utime.h>

using namespace scrubbix;
using namespace scrubbix::testing;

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
        // Character sets that are neither UTF-8 nor Latin-1, read as the region's own.
        {"ru_RU.KOI8-R", QTime(7, 17, 42), "15.12.2023 07:17:42"},
        {"ja_JP.EUC-JP", QTime(7, 17, 42), "2023/12/15 07:17:42"},
        {"ja_JP.EUC-JP", QTime(0, 0, 0), "2023/12/15"},
        // Year, month and day in the region's own digits (%Oy/%Om/%Od), the clock too.
        {"fa_IR.UTF-8", QTime(7, 17, 42), "23/12/15 07:17:42"},
        {"fa_IR.UTF-8", QTime(0, 0, 0), "23/12/15"},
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

// A region whose names the file can hold keeps its own form, its names read
// in the region's own character set.
TEST(SystemClockDate, ARegionWhoseNamesTheFileCanHoldKeepsThemReadInItsOwnCharacterSet) {
    const SystemClock clock("is_IS.UTF-8");
    ASSERT_TRUE(clock.localeFound()) << "is_IS.UTF-8 is not installed: tools/install-deps.sh generates it";
    EXPECT_EQ(clock.dateText(QDateTime(QDate(2023, 12, 15), QTime(7, 17, 42))), u"fös 15.des 2023 07:17:42");
    EXPECT_EQ(clock.dateText(QDateTime(QDate(2005, 3, 5), QTime(0, 0, 0))), u"lau  5.mar 2005");
}

// The digits that stand in for a region's own date form: day, month and year
// where the pattern names them, the day and month in two digits, the year in
// two or four as the pattern asks.
TEST(SystemClockDate, TheNumericFormFollowsThePatternsOrderAndWidths) {
    const struct {
        const char* pattern;
        QDate date;
        const char* expected;
    } cases[] = {
        {"%d %b, %Y", QDate(2023, 12, 15), "15/12/2023"},
        {"%Y年%m月%d日", QDate(2023, 12, 15), "2023/12/15"},
        {"%A %e %B %Y", QDate(2023, 12, 15), "15/12/2023"},
        {"%B %e, %Y", QDate(2023, 12, 15), "12/15/2023"},
        {"%Y %B %e", QDate(2023, 12, 15), "2023/12/15"},
        {"%-d. %b %Y", QDate(2023, 12, 15), "15/12/2023"},
        {"%d.%m.%Y", QDate(2005, 3, 5), "05/03/2005"},
        {"%d.%m.%y", QDate(2005, 3, 5), "05/03/05"},
        {"%y/%m/%d", QDate(2000, 1, 9), "00/01/09"},
        {"%Y/%m/%d", QDate(2009, 9, 1), "2009/09/01"},
        {"%d.%m.%Y", QDate(1999, 12, 31), "31/12/1999"},
        {"%D", QDate(2005, 3, 5), "03/05/05"},
        {"%F", QDate(2005, 3, 5), "2005/03/05"},
        {"%b", QDate(2005, 3, 5), "03/05/2005"},
        {"", QDate(2005, 3, 5), "05/03/2005"},
        // The alternative digits and era forms name the same fields.
        {"%Oy/%Om/%Od", QDate(2023, 12, 15), "23/12/15"},
        {"%Od-%Om-%Oy", QDate(2023, 12, 15), "15/12/23"},
        {"%Om/%Od/%EY", QDate(2005, 3, 5), "03/05/2005"},
        {"%OC%Oy %b %Od %A", QDate(2023, 12, 15), "2023/12/15"},
        {"%C%y-%m-%d", QDate(2005, 3, 5), "2005/03/05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(NumericDate(c.pattern, c.date).toStdString(), c.expected);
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
    PulseSound sound;
    QElapsedTimer bound; // against a hang only: a found file would wait its length
    bound.start();
    EXPECT_NO_THROW(sound.play("/nonexistent/Sounds/Point.wav"));
    EXPECT_NO_THROW(sound.playToEnd("/nonexistent/Sounds/Menu Click.wav"));
    EXPECT_LT(bound.elapsed(), 1000);
}

// The length of a playable sound file, -1 for one that is silent.
qint64 LengthMs(const QString& path) {
    const auto sound = WavCache().load(path);
    return sound ? sound->info.durationMs() : -1;
}

TEST(Sound, TheLengthOfAWavFileComesFromItsDataSizeAndByteRate) {
    const struct {
        const char* name;
        QByteArray file;
        int ms;
    } cases[] = {
        {"mono 8 kHz 8 bit, half a second", PcmWav(1, 8000, 8, QByteArray(4000, 'x')), 500},
        {"stereo 44.1 kHz 16 bit, one second", PcmWav(2, 44100, 16, QByteArray(176400, 'x')), 1000},
        {"an odd-sized chunk before the data is padded",
         Riff(Fmt(1, 8000, 8) + Chunk("LIST", "abc") + Chunk("data", QByteArray(2000, 'x'))), 250},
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
    PulseSound sound;
    // A header that once sent the length into an endless loop, and one whose
    // data size once meant a wait of hours.
    const QByteArray wrapping = Riff(ChunkHead("LIST", 0xFFFFFFF8));
    const QByteArray huge = Riff(Fmt(1, 22050, 16) + ChunkHead("data", 0x7FFFFFFF) + QByteArray(4410, '\0'));
    for (const QByteArray& bytes : {wrapping, huge}) {
        const QString path = dir.filePath("Menu Click.wav");
        scrubbix::testing::WriteBytes(path, bytes);
        QElapsedTimer clock;
        clock.start();
        sound.playToEnd(path);
        EXPECT_LT(clock.elapsed(), 1000) << "no wait of the sound's 2 s cap";
    }
    // The delivered click lasts 0.13 s; without an audio device there is nothing to wait for.
    const QString click = QStringLiteral(SCRUBBIX_SOURCE_DIR "/data/Sounds/Menu Click.wav");
    QElapsedTimer clock;
    clock.start();
    sound.playToEnd(click);
    EXPECT_LT(clock.elapsed(), sound.waitForOutput(2000) ? 2300 : 1000);
}

// A PCM sound of the given samples, as the game loads it.
std::shared_ptr<const WavSound> SoundOf(const QTemporaryDir& dir, int channels, quint32 rate, int bits,
                                        const QByteArray& data) {
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("s%1.wav").arg(++n));
    scrubbix::testing::WriteBytes(path, PcmWav(channels, rate, bits, data));
    return WavCache().load(path);
}

QByteArray Samples16(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b += Le(quint32(qint16(v)) & 0xFFFF, 2);
    return b;
}

// The whole output of a sound: left and right of each frame, in turn.
QList<int> OutputOf(std::shared_ptr<const WavSound> sound) {
    Voice voice;
    voice.start(std::move(sound));
    QList<int> out;
    qint16 frames[2 * 64];
    while (qint64 n = voice.fill(frames, 64))
        for (qint64 i = 0; i < 2 * n; ++i)
            out << frames[i];
    EXPECT_FALSE(voice.playing());
    return out;
}

TEST(Sound, EverySampleFormatReachesTheOutputAsSixteenBitStereoAtItsRate) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        int channels;
        quint32 rate;
        int bits;
        QByteArray data;
        QList<int> out;
    } cases[] = {
        {"16-bit mono on both sides", 1, 44100, 16, Samples16({1000, -2000}), {1000, 1000, -2000, -2000}},
        {"16-bit stereo as it is", 2, 44100, 16, Samples16({100, 200, -300, 400}), {100, 200, -300, 400}},
        {"8-bit samples are unsigned",
         1,
         44100,
         8,
         QByteArray("\x81\x00\xFF", 3),
         {256, 256, -32768, -32768, 32512, 32512}},
        {"32-bit samples keep their upper half",
         1,
         44100,
         32,
         Le(0x12340000, 4) + Le(0xFFFF0000, 4),
         {4660, 4660, -1, -1}},
        {"24-bit samples keep their upper two bytes",
         1,
         44100,
         24,
         Le(0x563412, 3) + Le(0x800000, 3) + Le(0x7FFFFF, 3),
         {22068, 22068, -32768, -32768, 32767, 32767}},
        {"four channels: the front pair twice, the rest once on both sides, over their weights",
         4,
         44100,
         16,
         Samples16({1000, 2000, 400, 600}),
         {750, 1250}},
        {"loud extra channels never clip",
         4,
         44100,
         16,
         Samples16({30000, -30000, 30000, 30000, -30000, 30000, -30000, -30000}),
         {30000, 0, -30000, 0}},
        {"full scale in all of eight channels stays at full scale, as loud as in stereo",
         8,
         44100,
         16,
         Samples16({32767,  32767,  32767,  32767,  32767, 32767, 32767, 32767, -32768, -32768, -32768, -32768,
                    -32768, -32768, -32768, -32768, 16384, 16384, 16384, 16384, 16384,  16384,  16384,  16384}),
         {32767, 32767, -32768, -32768, 16384, 16384}},
        {"three channels: the third on both sides", 3, 44100, 16, Samples16({3000, -3000, 3000}), {3000, -1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sound = SoundOf(dir, c.channels, c.rate, c.bits, c.data);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(OutputOf(sound), c.out);
    }
}

TEST(Sound, TheOneVoicePlaysOnlyTheLastSoundStarted) {
    QTemporaryDir dir;
    const auto first = SoundOf(dir, 1, 44100, 16, Samples16({1, 2, 3, 4}));
    const auto second = SoundOf(dir, 1, 44100, 16, Samples16({7, 8}));
    Voice voice;
    qint16 out[8] = {};
    EXPECT_EQ(voice.fill(out, 4), 0) << "nothing started";
    voice.start(first);
    ASSERT_EQ(voice.fill(out, 1), 1);
    EXPECT_EQ(out[0], 1);
    voice.start(second);
    ASSERT_EQ(voice.fill(out, 4), 2) << "the rest of the first sound is gone";
    EXPECT_EQ(QList<int>(out, out + 4), (QList<int>{7, 7, 8, 8}));
    EXPECT_FALSE(voice.playing());
    voice.start(first);
    voice.start(nullptr); // a missing file stops the sound playing too
    EXPECT_FALSE(voice.playing());
    EXPECT_EQ(voice.fill(out, 4), 0);
}

// The level in dBFS of the part of `hz` in one channel of an output, over its
// frames [from, to): the peak of that sine, read by a Goertzel filter over a
// Hann window, so that a loud tone elsewhere does not leak into it.
double LevelDb(const QList<int>& out, int channel, double hz, qint64 from, qint64 to) {
    const double w = 2 * M_PI * hz / double(Voice::OutputRate);
    double re = 0, im = 0, weights = 0;
    for (qint64 i = from; i < to; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i - from) / double(to - from));
        const double v = hann * out[2 * i + channel];
        re += v * std::cos(w * double(i));
        im -= v * std::sin(w * double(i));
        weights += hann;
    }
    return 20 * std::log10(2 * std::hypot(re, im) / weights / 32768 + 1e-12);
}

// The level in dBFS of a sine as strong as all of one channel over its frames [from, to).
double RmsDb(const QList<int>& out, int channel, qint64 from, qint64 to) {
    double sum = 0;
    for (qint64 i = from; i < to; ++i)
        sum += double(out[2 * i + channel]) * out[2 * i + channel];
    return 20 * std::log10(std::sqrt(2 * sum / double(to - from)) / 32768 + 1e-12);
}

// Frames of the output in `ms` milliseconds.
constexpr qint64 OutputMs(double ms) { return qint64(ms * double(Voice::OutputRate) / 1000); }

TEST(Sound, ASoundAtAnotherRateKeepsItsAudibleToneAndLosesWhatTheOutputCannotHoldWithoutAnAlias) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        int channels;
        quint32 rate;
        int bits;
        double hz;
        bool kept;      // within what the output holds: heard at its level
        double aliasHz; // where linear interpolation would put its alias or image
    } cases[] = {
        {"a 96 kHz sound's 30 kHz", 1, 96000, 16, 30000, false, 14100},
        {"a 96 kHz sound's 1 kHz, in stereo", 2, 96000, 24, 1000, true, 43100},
        {"a 192 kHz sound's 60 kHz", 1, 192000, 32, 60000, false, 15900},
        {"a 48 kHz sound's 23 kHz", 1, 48000, 16, 23000, false, 21100},
        {"a 48 kHz sound's 1 kHz in six channels", 6, 48000, 24, 1000, true, 43100},
        {"a 22 050 Hz sound's 9 kHz", 1, 22050, 16, 9000, true, 13050},
        {"an 8-bit 11 025 Hz sound's 4 kHz", 1, 11025, 8, 4000, true, 7025},
        {"an 8 kHz sound's 3 kHz", 1, 8000, 16, 3000, true, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sound = SoundOf(dir, c.channels, c.rate, c.bits, Tone(c.channels, c.rate, c.bits, c.hz, -12, 0.5));
        ASSERT_NE(sound, nullptr);
        const QList<int> out = OutputOf(sound);
        const qint64 frames = out.size() / 2;
        ASSERT_EQ(frames, (sound->info.frames() * Voice::OutputRate + c.rate - 1) / c.rate) << "as long as the sound";
        // The middle, away from the sound's abrupt start and end.
        const qint64 from = OutputMs(20), to = frames - OutputMs(20);
        for (int side = 0; side < 2; ++side) {
            if (c.kept) {
                EXPECT_NEAR(LevelDb(out, side, c.hz, from, to), -12, 1) << "side " << side;
                EXPECT_NEAR(RmsDb(out, side, OutputMs(1), OutputMs(3)), -12, 1)
                    << "the tone is there within the first milliseconds, side " << side;
                EXPECT_NEAR(RmsDb(out, side, frames - OutputMs(3), frames - OutputMs(1)), -12, 1)
                    << "the tone lasts to the sound's end, side " << side;
            } else {
                EXPECT_LT(RmsDb(out, side, 0, frames), -60) << "nothing is heard of it, side " << side;
            }
            if (c.aliasHz < Voice::OutputRate / 2.0) {
                EXPECT_LT(LevelDb(out, side, c.aliasHz, from, to), -60) << "no alias, side " << side;
            }
        }
    }
}

TEST(Sound, AResampledSoundKeepsItsTimingFromItsFirstSampleToItsLast) {
    QTemporaryDir dir;
    for (const quint32 rate : {8000u, 11025u, 22050u, 32000u, 48000u, 96000u, 192000u}) {
        SCOPED_TRACE(rate);
        // A click at the first sample frame, one after a tenth of a second and
        // one a millisecond before the end, upwards on the left and downwards
        // on the right: each comes out at its own time on its own side, the
        // last one too.
        const qint64 frames = rate / 4;
        const qint64 clicks[] = {0, rate / 10, frames - 1 - rate / 1000};
        QByteArray data(frames * 4, '\0');
        for (const qint64 at : clicks)
            data.replace(at * 4, 4, Le(20000, 2) + Le(quint32(-20000) & 0xFFFF, 2));
        const auto sound = SoundOf(dir, 2, rate, 16, data);
        ASSERT_NE(sound, nullptr);
        const QList<int> out = OutputOf(sound);
        const qint64 outFrames = out.size() / 2;
        EXPECT_EQ(outFrames, (frames * Voice::OutputRate + rate - 1) / rate) << "as long as the sound, to the frame";
        // A click filtered to the output's band keeps at least this much of its height.
        const double height = 20000 * std::min(1.0, Voice::OutputRate / double(rate)) / 2;
        for (const qint64 at : clicks) {
            SCOPED_TRACE(at);
            const qint64 expected = (at * Voice::OutputRate + rate / 2) / rate;
            // The loudest output frame near it.
            qint64 loudest = -1;
            for (qint64 i = std::max<qint64>(0, expected - OutputMs(5));
                 i < std::min(outFrames, expected + OutputMs(5)); ++i)
                if (loudest < 0 || std::abs(out[2 * i]) > std::abs(out[2 * loudest]))
                    loudest = i;
            ASSERT_GE(loudest, 0);
            EXPECT_NEAR(loudest, expected, 1);
            EXPECT_GT(out[2 * loudest], height) << "the click is there on the left";
            EXPECT_LT(out[2 * loudest + 1], -height) << "and the other way on the right";
        }
    }
}

TEST(Sound, ASoundAtTheOutputsRateGoesOutSampleForSampleTheDeliveredOnesToo) {
    QTemporaryDir dir;
    QByteArray noise;
    quint32 x = 12345;
    for (int i = 0; i < 2 * 44100; ++i) {
        x = x * 1103515245 + 12345;
        noise += Le(x >> 16, 2); // full scale, every sample different
    }
    QList<std::shared_ptr<const WavSound>> sounds = {SoundOf(dir, 1, 44100, 16, noise),
                                                     SoundOf(dir, 2, 44100, 16, noise)};
    const QDir delivered(QStringLiteral(SCRUBBIX_SOURCE_DIR "/data/Sounds"));
    const QStringList files = delivered.entryList({"*.wav"}, QDir::Files);
    EXPECT_EQ(files.size(), 10);
    for (const QString& file : files) {
        sounds << WavCache().load(delivered.filePath(file));
        ASSERT_NE(sounds.last(), nullptr) << file.toStdString();
        EXPECT_EQ(sounds.last()->info.sampleRate, Voice::OutputRate)
            << file.toStdString() << ": the game's own sounds need no resampler";
    }
    for (const auto& sound : sounds) {
        ASSERT_NE(sound, nullptr);
        ASSERT_EQ(sound->info.bitsPerSample, 16);
        const int channels = sound->info.channels;
        QList<int> in;
        for (qint64 i = 0; i < sound->data.size() / 2; ++i) {
            const int v = qint16(quint16(quint8(sound->data[2 * i]) | quint8(sound->data[2 * i + 1]) << 8));
            in << v;
            if (channels == 1)
                in << v;
        }
        EXPECT_EQ(OutputOf(sound), in);
    }
}

TEST(Sound, ANewSoundCuttingAResampledOneHearsNothingMoreOfIt) {
    QTemporaryDir dir;
    const auto loud = SoundOf(dir, 2, 96000, 16, Tone(2, 96000, 16, 5000, 0, 0.2));
    const auto silent = SoundOf(dir, 2, 96000, 16, QByteArray(96000 / 10 * 4, '\0'));
    const auto silentMono = SoundOf(dir, 1, 22050, 16, QByteArray(2205 * 2, '\0'));
    const auto exact = SoundOf(dir, 1, 44100, 16, Samples16({7, -8, 9}));
    for (const auto& next : {silent, silentMono, exact}) {
        Voice voice;
        voice.start(loud);
        qint16 out[2 * 1000] = {};
        ASSERT_EQ(voice.fill(out, 1000), 1000);
        voice.start(next);
        QList<int> heard;
        while (qint64 n = voice.fill(out, 1000))
            heard += QList<int>(out, out + 2 * n);
        EXPECT_EQ(heard, OutputOf(next)) << "as if the loud sound had never played";
        const qint64 rate = next->info.sampleRate;
        EXPECT_EQ(heard.size(), 2 * ((next->info.frames() * Voice::OutputRate + rate - 1) / rate));
        if (next != exact) {
            EXPECT_EQ(heard.count(0), heard.size()) << "silence only";
        }
    }
}

TEST(Sound, AnOddSampleRateNeverCrashesAndARefusedOneIsSilent) {
    QTemporaryDir dir;
    PulseSound sound;
    const struct {
        quint32 rate;
        qint64 outputFrames; // 0: refused, silent
    } cases[] = {{1, 0}, {10, 0}, {49, 0}, {50, 0}, {7999, 0}, {8000, 22050}, {192000, 919}, {192001, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // As the crash was seen: 4 000 bytes of 8-bit mono.
        const QString path = dir.filePath(QStringLiteral("Life lost %1.wav").arg(c.rate));
        scrubbix::testing::WriteBytes(path, PcmWav(1, c.rate, 8, QByteArray(4000, '\x90')));
        const auto loaded = WavCache().load(path);
        EXPECT_EQ(loaded != nullptr, c.outputFrames > 0);
        EXPECT_EQ(OutputOf(loaded).size(), 2 * c.outputFrames);
        sound.play(path);
        sound.playToEnd(path);
    }
}

// Sets a file's modification time back to what it was.
void SetModified(const QString& path, const struct stat& before) {
    struct utimbuf times {};
    times.actime = before.st_atime;
    times.modtime = before.st_mtime;
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

TEST(Sound, ASoundFileReplacedWhileTheGameRunsIsJudgedAfresh) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Point.wav");
    const QByteArray good = PcmWav(1, 22050, 16, QByteArray(2205 * 2, 'x'));
    QByteArray broken = good;
    broken.replace(0, 4, "RIFX");
    QByteArray faster = PcmWav(1, 44100, 16, QByteArray(2205 * 2, 'x'));
    ASSERT_EQ(faster.size(), good.size());
    // Long after each write: a file is kept only once it has settled.
    const scrubbix::testing::LongAfterEveryChange settled;
    WavCache cache;
    scrubbix::testing::WriteBytes(path, good);
    const auto first = cache.load(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->info.sampleRate, 22050);
    EXPECT_EQ(cache.load(path), first) << "an unchanged file is not read again";

    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    // Rewritten in place at the same size with its time set back, as `cp -p` does:
    // the change time still tells.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(broken);
    }
    SetModified(path, before);
    EXPECT_EQ(cache.load(path), nullptr) << "a file broken since is silent";
    // Replaced by another file, then gone.
    scrubbix::testing::WriteBytes(path + ".new", faster);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(path + ".new", path));
    const auto replaced = cache.load(path);
    ASSERT_NE(replaced, nullptr) << "a file mended since plays again";
    EXPECT_EQ(replaced->info.sampleRate, 44100);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(cache.load(path), nullptr) << "a file deleted since is silent";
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
