// The real Qt implementations of the platform layer.
#include "FileClock.h"
#include "Fixture.h"
#include "WavBytes.h"
#include "platform/PulseSound.h"
#include "platform/QtServices.h"
#include "platform/TickTimer.h"
#include "platform/Voice.h"
#include "platform/Wav.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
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
        {"22 050 Hz: each sample frame twice as long, in between halfway",
         1,
         22050,
         16,
         Samples16({0, 1000}),
         {0, 0, 500, 500, 1000, 1000, 1000, 1000}},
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
