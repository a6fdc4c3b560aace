// The game's sound through real sound servers the tests start themselves: what
// reached the null sink is recorded from its monitor and checked, not what the
// game wrote.
#include "Fixture.h"
#include "InChild.h"
#include "RealWindow.h"
#include "ScopedEnv.h"
#include "SoundServer.h"
#include "WavBytes.h"
#include "platform/PulseSound.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unordered_map>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

constexpr int Rate = SinkRecorder::Rate;

// A stereo tone of 16-bit samples at 44.1 kHz; no sample is 0, so every frame
// of it tells in the recording. The two sides differ, so a swap tells too.
std::vector<qint16> Tone(int ms, double hz, int amplitude) {
    std::vector<qint16> s;
    const int frames = ms * Rate / 1000;
    for (int i = 0; i < frames; ++i) {
        const double phase = 2 * M_PI * hz * i / Rate;
        for (int side = 0; side < 2; ++side) {
            qint16 v = qint16(std::lround(amplitude * std::sin(phase + side * 0.5) * (side ? 0.8 : 1.0)));
            s.push_back(v != 0 ? v : qint16(1));
        }
    }
    return s;
}

// The tone as a sound file the game plays.
QString WriteTone(const QTemporaryDir& dir, const QString& name, const std::vector<qint16>& tone) {
    QByteArray data(reinterpret_cast<const char*>(tone.data()), qsizetype(tone.size() * 2));
    QString path = dir.filePath(name);
    WriteBytes(path, PcmWav(2, Rate, 16, data));
    return path;
}

qint64 FramesOf(const std::vector<qint16>& s) { return qint64(s.size() / 2); }

// The first `ms` of a sound, heard long before its end.
std::vector<qint16> Opening(const std::vector<qint16>& sound, int ms) {
    return {sound.begin(), sound.begin() + 2 * Rate * ms / 1000};
}

// The tone as 24-bit stereo: each sample's 16 bits above a zero byte.
QString WriteTone24(const QTemporaryDir& dir, const QString& name, const std::vector<qint16>& tone) {
    QByteArray data;
    for (qint16 v : tone)
        data += Le(quint32(quint16(v)) << 8, 3);
    QString path = dir.filePath(name);
    WriteBytes(path, PcmWav(2, Rate, 24, data));
    return path;
}

// The left side of the tone in every one of eight channels; it plays as that
// side on both.
QString WriteEightChannels(const QTemporaryDir& dir, const QString& name, const std::vector<qint16>& tone,
                           std::vector<qint16>* heard) {
    QByteArray data;
    heard->clear();
    for (size_t i = 0; i < tone.size(); i += 2) {
        for (int c = 0; c < 8; ++c)
            data += Le(quint32(quint16(tone[i])), 2);
        heard->insert(heard->end(), {tone[i], tone[i]});
    }
    QString path = dir.filePath(name);
    WriteBytes(path, PcmWav(8, Rate, 16, data));
    return path;
}

// Whether the recording holds `sound` sample for sample from frame `at` on.
bool HoldsAt(const std::vector<qint16>& rec, const std::vector<qint16>& sound, qint64 at) {
    return at >= 0 && size_t(at) * 2 + sound.size() <= rec.size() &&
           std::equal(sound.begin(), sound.end(), rec.begin() + at * 2);
}

// How much of a sound's start a server may leave out of its monitor: when a
// stream starts, PulseAudio's null sink takes back the silence it mixed ahead
// (a rewind) and mixes again with the new stream, but the monitor has already
// passed that silence on; a sound card would play those frames.
constexpr qint64 MaxTrim = Rate / 100;

// Where the recording holds `sound` whole from frame `from` on, its first
// MaxTrim frames perhaps left out: the frame where the sound would begin, and
// how many frames of its start are missing; {-1, -1} for none.
std::pair<qint64, qint64> FindTrimmed(const std::vector<qint16>& rec, const std::vector<qint16>& sound, qint64 from) {
    std::unordered_multimap<quint32, qint64> starts; // a frame's value -> where it lies in the sound's start
    const qint64 trims = std::min<qint64>(MaxTrim, qint64(sound.size() / 4));
    for (qint64 k = 0; k <= trims; ++k)
        starts.emplace(quint32(quint16(sound[k * 2])) << 16 | quint16(sound[k * 2 + 1]), k);
    for (qint64 at = std::max<qint64>(from, 0); size_t(at) * 2 + 1 < rec.size(); ++at) {
        const auto [first, last] = starts.equal_range(quint32(quint16(rec[at * 2])) << 16 | quint16(rec[at * 2 + 1]));
        for (auto it = first; it != last; ++it) {
            const qint64 k = it->second;
            const std::vector<qint16> rest(sound.begin() + k * 2, sound.end());
            if (HoldsAt(rec, rest, at))
                return {at - k, k};
        }
    }
    return {-1, -1};
}

qint64 FindWhole(const std::vector<qint16>& rec, const std::vector<qint16>& sound, qint64 from) {
    return FindTrimmed(rec, sound, from).first;
}

// The first frame from `from` on that is not silent; -1 for none.
qint64 FirstSound(const std::vector<qint16>& rec, qint64 from, int threshold = 0) {
    for (qint64 at = std::max<qint64>(from, 0); size_t(at) * 2 + 1 < rec.size(); ++at)
        if (std::abs(rec[at * 2]) > threshold || std::abs(rec[at * 2 + 1]) > threshold)
            return at;
    return -1;
}

// Frames from `at` on until `threshold` is not passed for 10 ms; -1 while the
// recording has not reached that silence yet.
qint64 LoudRun(const std::vector<qint16>& rec, qint64 at, int threshold) {
    const qint64 quiet = Rate / 100;
    qint64 last = at;
    for (qint64 i = at; size_t(i) * 2 + 1 < rec.size(); ++i) {
        if (std::abs(rec[i * 2]) > threshold || std::abs(rec[i * 2 + 1]) > threshold)
            last = i;
        else if (i - last >= quiet)
            return last + 1 - at;
    }
    return -1;
}

// A real server of the test's own with the game's PULSE_SERVER pointing at it,
// and its sink's monitor recorded from the start.
class RealServer : public ::testing::Test {
protected:
    explicit RealServer(SoundServer::Kind kind, int rate) : server(kind, rate) {}

    void SetUp() override {
        SCRUBBIX_START_SOUND_SERVER(server);
        pulseServer.set(server.address());
        listen();
    }

    // A new recording of the sink's monitor, e.g. after the server started again.
    void listen() {
        rec.reset();
        rec = std::make_unique<SinkRecorder>(server.address(), server.monitor());
        ASSERT_TRUE(rec->waitConnected(10000)) << "the sink's monitor is recorded";
        ASSERT_TRUE(server.resume());
        ASSERT_TRUE(rec->waitRecording(10000)) << "the sink's monitor records";
    }

    // Waits until the recording holds `sound` whole from frame `from` on and
    // `after` more frames; the frame where it starts, or -1.
    qint64 awaitWhole(const std::vector<qint16>& sound, qint64 from, int timeoutMs, qint64 after = Rate / 10) {
        qint64 at = -1;
        PollUntil(
            [&] {
                const auto s = rec->samples();
                std::tie(at, trim) = FindTrimmed(s, sound, from);
                return at >= 0 && FramesOf(s) >= at + FramesOf(sound) + after;
            },
            timeoutMs);
        return at;
    }

    // Waits until a sound louder than `threshold` has come and gone after
    // frame `from`; its first frame and length, or -1.
    std::pair<qint64, qint64> awaitLoud(qint64 from, int threshold, int timeoutMs) {
        std::pair<qint64, qint64> found{-1, -1};
        PollUntil(
            [&] {
                const auto s = rec->samples();
                const qint64 at = FirstSound(s, from, threshold);
                const qint64 run = at < 0 ? -1 : LoudRun(s, at, threshold);
                found = {at, run};
                return run > 0;
            },
            timeoutMs);
        return found;
    }

    qint64 trim = 0; // frames of the last sound found that the monitor left out

    // Waits until the game's stream is corked.
    bool awaitCorked(int timeoutMs) {
        return PollUntil([&] { return rec->gameStreamCorked() == std::optional<bool>(true); }, timeoutMs);
    }

    SoundServer server;
    ScopedEnv pulseServer{"PULSE_SERVER"};
    ScopedEnv latency{"PULSE_LATENCY_MSEC", std::nullopt};
    std::unique_ptr<SinkRecorder> rec;
    QTemporaryDir dir;
};

class OnPulseAudio : public RealServer {
protected:
    OnPulseAudio() : RealServer(SoundServer::Kind::PulseAudio, 44100) {}
};

class OnPipeWire : public RealServer {
protected:
    OnPipeWire() : RealServer(SoundServer::Kind::PipeWire, 48000) {}
};

TEST_F(OnPulseAudio, ASoundReachesTheSinkSampleForSampleThenOnlySilenceAndTheStreamCorks) {
    // Each from a corked stream; the tick is shorter than what the server then asks for.
    const auto tone = Tone(200, 440, 9000);
    const auto tick = Tone(30, 1760, 9000);
    const QString tonePath = WriteTone(dir, "Point.wav", tone);
    const QString tickPath = WriteTone(dir, "Menu Move.wav", tick);
    const QString deepPath = WriteTone24(dir, "Bonus Slow.wav", tone);
    std::vector<qint16> wide;
    const QString widePath = WriteEightChannels(dir, "Bonus Fast.wav", Tone(200, 330, 30000), &wide);
    PulseSound sound;
    ASSERT_TRUE(sound.waitForOutput(5000));
    const struct {
        const char* name;
        const std::vector<qint16>& samples;
        const QString& path;
    } sounds[] = {{"a tone", tone, tonePath},
                  {"the tone again", tone, tonePath},
                  {"a tick", tick, tickPath},
                  {"the tone in 24 bits", tone, deepPath},
                  {"a loud tone in eight channels, unclipped", wide, widePath}};
    for (const auto& c : sounds) {
        SCOPED_TRACE(c.name);
        const qint64 from = rec->frames();
        sound.play(c.path);
        const qint64 at = awaitWhole(c.samples, from, 5000, Rate / 5);
        ASSERT_GE(at, 0) << "the sound reached the sink whole";
        const auto s = rec->samples();
        EXPECT_EQ(FirstSound(s, from), at + trim) << "nothing before the sound";
        EXPECT_EQ(FirstSound(s, at + FramesOf(c.samples)), -1) << "only silence after the sound";
        EXPECT_TRUE(awaitCorked(3000)) << "a silent stream is corked";
    }
}

TEST_F(OnPulseAudio, TheFirstSoundStartedWhileTheConnectionStillOpensIsHeardWhole) {
    const auto tone = Tone(150, 523, 9000);
    const QString path = WriteTone(dir, "Menu Move.wav", tone);
    const qint64 from = rec->frames();
    PulseSound sound;
    sound.play(path);
    EXPECT_GE(awaitWhole(tone, from, 5000), 0);
}

// The game's output connects once the window is up, where its memory pools
// no longer compete with Qt's start-up: until asked, a sound is silent and
// makes no connection; once asked, the output opens and sounds are heard.
TEST_F(OnPulseAudio, AnOutputToConnectLaterIsSilentUntilAskedThenHeard) {
    const auto tone = Tone(150, 523, 9000);
    const QString path = WriteTone(dir, "Menu Move.wav", tone);
    PulseSound sound(PulseSound::Connect::Later);
    sound.play(path);
    EXPECT_FALSE(sound.waitForOutput(5000)) << "a sound connected before it was asked";
    sound.connect();
    ASSERT_TRUE(sound.waitForOutput(5000));
    const qint64 from = rec->frames();
    sound.play(path);
    EXPECT_GE(awaitWhole(tone, from, 5000), 0);
}

TEST_F(OnPulseAudio, ANewSoundCutsTheOnePlayingAtOnce) {
    const auto first = Tone(1500, 440, 6000);
    const auto second = Tone(250, 880, 12000);
    const QString firstPath = WriteTone(dir, "Bonus Fast.wav", first);
    const QString secondPath = WriteTone(dir, "Point.wav", second);
    PulseSound sound;
    ASSERT_TRUE(sound.waitForOutput(5000));
    const qint64 from = rec->frames();
    sound.play(firstPath);
    const qint64 a = awaitWhole(Opening(first, 100), from, 5000, 0);
    ASSERT_GE(a, 0) << "the first sound plays";
    const qint64 firstTrim = trim;
    const double cutAt = NowMs();
    sound.play(secondPath);
    const qint64 b = awaitWhole(second, a, 5000);
    ASSERT_GE(b, 0) << "the second sound reached the sink whole";
    const auto s = rec->samples();
    EXPECT_EQ(FirstSound(s, from), a + firstTrim);
    EXPECT_EQ(FirstSound(s, b + FramesOf(second)), -1) << "nothing of the first sound after the second";
    // Not after the rest of the first sound (over a second of it), which the
    // server holds whole.
    EXPECT_LT(rec->timeOf(b + trim) - cutAt, 200) << "the second sound starts at once";
}

TEST_F(OnPulseAudio, PlayingToTheEndReturnsOnceTheServerHasPlayedTheSoundOut) {
    const auto tone = Tone(300, 660, 9000);
    const QString path = WriteTone(dir, "Menu Click.wav", tone);
    PulseSound sound;
    ASSERT_TRUE(sound.waitForOutput(5000));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const qint64 from = rec->frames();
        const double called = NowMs();
        sound.playToEnd(path);
        const double returned = NowMs();
        const qint64 at = awaitWhole(tone, from, 5000);
        ASSERT_GE(at, 0) << "heard whole";
        const double end = rec->timeOf(at + FramesOf(tone));
        EXPECT_GE(returned, end - 5) << "not before the sink played the sound's end";
        EXPECT_LT(returned - called, 300 + PulseSound::OutputDelayMs / 2) << "not the full bound";
    }
}

TEST_F(OnPulseAudio, PlayingAMissingOrUnplayableSoundToTheEndReturnsAtOnce) {
    PulseSound sound;
    ASSERT_TRUE(sound.waitForOutput(5000));
    const QString broken = dir.filePath("Menu Click.wav");
    WriteBytes(broken, Riff(Fmt(2, 44100, 16)));
    for (const QString& path : {dir.filePath("missing.wav"), broken}) {
        SCOPED_TRACE(path.toStdString());
        QElapsedTimer clock;
        clock.start();
        sound.playToEnd(path);
        EXPECT_LT(clock.elapsed(), 500) << "no wait for a sound that does not play";
    }
}

TEST_F(OnPulseAudio, PlayingToTheEndReturnsAtOnceWhenTheServerGoesAway) {
    const auto tone = Tone(1900, 330, 9000);
    const QString path = WriteTone(dir, "Menu Click.wav", tone);
    PulseSound sound;
    ASSERT_TRUE(sound.waitForOutput(5000));
    const qint64 from = rec->frames();
    const auto opening = Opening(tone, 50);
    std::atomic<bool> killed{false};
    const std::vector<qint64> pids = server.pids();
    std::thread killer([&] {
        // Once the sound is heard, the server dies.
        PollUntil([&] { return FindWhole(rec->samples(), opening, from) >= 0; }, 5000);
        for (qint64 pid : pids)
            ::kill(pid_t(pid), SIGKILL);
        killed = true;
    });
    QElapsedTimer clock;
    clock.start();
    sound.playToEnd(path);
    const qint64 waited = clock.elapsed();
    killer.join();
    EXPECT_TRUE(killed);
    EXPECT_LT(waited, 1400) << "no wait for the rest of a 1.9 s sound";
}

TEST_F(OnPulseAudio, TheServerKilledWhileASoundPlaysHangsNothingAndStartedAgainTheSoundIsBack) {
    const auto tone = Tone(150, 587, 9000);
    const auto longTone = Tone(1500, 294, 9000);
    const QString path = WriteTone(dir, "Menu Move.wav", tone);
    const QString longPath = WriteTone(dir, "Bonus Slow.wav", longTone);
    PulseSound sound;
    ASSERT_TRUE(sound.waitForOutput(5000));
    const qint64 from = rec->frames();
    sound.play(longPath);
    ASSERT_GE(awaitWhole(Opening(longTone, 50), from, 5000, 0), 0);
    server.stop();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 5; ++i) {
        sound.play(path);
        sound.playToEnd(path);
    }
    EXPECT_LT(clock.elapsed(), 1000) << "without a server nothing waits";

    SCRUBBIX_START_SOUND_SERVER(server);
    listen();
    // A later sound connects again, at most PulseSound's retry time after the
    // last attempt; the hovers of a player go on meanwhile.
    const double back = NowMs();
    qint64 heard = -1;
    PollUntil(
        [&] {
            const qint64 start = rec->frames();
            sound.play(path);
            heard = awaitWhole(tone, start, 400);
            return heard >= 0;
        },
        6000);
    EXPECT_GE(heard, 0) << "sound is back";
    EXPECT_LT(NowMs() - back, 6000);
}

// A sound file at 96 kHz, stereo: a tone of `hz` at -12 dBFS, faded in and out
// over 20 ms so that it starts and ends without a click.
QString WriteTone96k(const QTemporaryDir& dir, const QString& name, double hz, int ms) {
    QString path = dir.filePath(name);
    WriteBytes(path, PcmWav(2, 96000, 16,
                            scrubbix::testing::Tone(2, 96000, 16, hz, 20 * std::log10(0.25), ms / 1000.0, 0.02)));
    return path;
}

TEST_F(OnPulseAudio, ASoundAtAnotherRateIsHeardAtItsLevelAndWhatLiesAboveTheOutputsBandIsNotHeardAtAll) {
    const QString audible = WriteTone96k(dir, "Point.wav", 1000, 200);
    const QString above = WriteTone96k(dir, "Bonus Fast.wav", 30000, 400);
    PulseSound sound;
    ASSERT_TRUE(sound.waitForOutput(5000));
    const qint64 from = rec->frames();
    sound.play(audible);
    const auto [at, frames] = awaitLoud(from, 1000, 5000);
    ASSERT_GE(at, 0) << "a 96 kHz sound plays";
    EXPECT_NEAR(double(frames), Rate * 0.2, Rate * 0.03) << "for as long as it lasts, its fades aside";
    const auto s = rec->samples();
    const qint16 loudest = *std::max_element(s.begin() + 2 * at, s.begin() + 2 * (at + frames));
    EXPECT_NEAR(loudest, 32767 * 0.25, 32767 * 0.03) << "at -12 dBFS";

    // 30 kHz at -12 dBFS: linear interpolation made a 14.1 kHz tone of it, 3 dB down.
    const qint64 next = at + Rate / 5; // past its end, fade and all
    sound.play(above);
    ASSERT_TRUE(PollUntil([&] { return rec->frames() >= next + Rate * 7 / 10; }, 5000));
    const auto after = rec->samples();
    int peak = 0;
    for (size_t i = size_t(2 * next); i < after.size(); ++i)
        peak = std::max(peak, std::abs(int(after[i])));
    EXPECT_LE(peak, 32) << "below -60 dBFS";
}

// Short sounds, each played once the last one is heard: every one must be
// heard whole, from its play on.
template <typename Heard>
void PlaySeries(PulseSound& sound, SinkRecorder& rec, const QString& path, int count, Heard heard) {
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const qint64 from = rec.frames();
        const double played = NowMs();
        sound.play(path);
        heard(from, played);
    }
}

TEST_F(OnPulseAudio, EverySoundIsHeardWithABufferSettingForcedFromOutside) {
    latency.set(QStringLiteral("200")); // libpulse then sets the whole buffer, its pre-buffer too
    const auto tone = Tone(70, 784, 9000);
    const QString path = WriteTone(dir, "Menu Move.wav", tone);
    PulseSound sound;
    ASSERT_TRUE(sound.waitForOutput(5000));
    PlaySeries(sound, *rec, path, 4,
               [&](qint64 from, double) { EXPECT_GE(awaitWhole(tone, from, 1500), 0) << "heard whole"; });
    EXPECT_TRUE(awaitCorked(3000)) << "a silent stream is corked";
}

TEST_F(OnPipeWire, EverySoundIsHeardWithABufferSettingForcedFromOutside) {
    latency.set(QStringLiteral("200"));
    const auto tone = Tone(70, 784, 9000);
    const QString path = WriteTone(dir, "Menu Move.wav", tone);
    PulseSound sound;
    ASSERT_TRUE(sound.waitForOutput(5000));
    PlaySeries(sound, *rec, path, 4, [&](qint64 from, double) {
        const auto [at, frames] = awaitLoud(from, 1000, 1500);
        ASSERT_GE(at, 0) << "heard";
        EXPECT_NEAR(double(frames), double(FramesOf(tone)), Rate * 0.005) << "whole";
    });
}

TEST_F(OnPipeWire, OnALongLatencyOutputEverySoundOfASeriesIsHeardWholeAndInTime) {
    constexpr int Quantum = 8192; // frames at 48 kHz: about 170 ms
    ASSERT_TRUE(server.tool("pw-metadata", {"-n", "settings", "0", "clock.force-quantum", QString::number(Quantum)}));
    listen(); // the graph takes the quantum once a stream comes
    const auto tone = Tone(150, 698, 9000);
    const QString path = WriteTone(dir, "Menu Move.wav", tone);
    PulseSound sound;
    ASSERT_TRUE(sound.waitForOutput(5000));
    const double quantumMs = Quantum * 1000.0 / 48000;
    PlaySeries(sound, *rec, path, 6, [&](qint64 from, double played) {
        const auto [at, frames] = awaitLoud(from, 1000, 3000);
        ASSERT_GE(at, 0) << "heard, not held back";
        EXPECT_NEAR(double(frames), double(FramesOf(tone)), Rate * 0.005) << "whole";
        EXPECT_LT(rec->timeOf(at) - played, quantumMs + 40) << "within the quantum";
    });
    // The QUIT click is whole before playing to the end returns, late as the output is.
    const qint64 clickFrom = rec->frames();
    sound.playToEnd(path);
    const double returned = NowMs();
    const auto [at, frames] = awaitLoud(clickFrom, 1000, 3000);
    ASSERT_GE(at, 0);
    EXPECT_NEAR(double(frames), double(FramesOf(tone)), Rate * 0.005);
    EXPECT_GE(returned, rec->timeOf(at + frames) - 5) << "not before the sink played the click's end";
}

// A long sound through a buffer the environment forces (0: the game's own):
// the game writes what the server asks for, no more (the server's buffer would
// overrun and drop a part) and no less (it would run dry).
class LongSound : public RealServer, public ::testing::WithParamInterface<int> {
protected:
    LongSound() : RealServer(SoundServer::Kind::PulseAudio, 44100) {}
};

TEST_P(LongSound, PlaysWhole) {
    if (GetParam() > 0)
        latency.set(QString::number(GetParam()));
    const auto tone = Tone(20000, 392, 9000);
    const QString path = WriteTone(dir, "Bonus Slow.wav", tone);
    PulseSound sound;
    ASSERT_TRUE(sound.waitForOutput(5000));
    const qint64 from = rec->frames();
    sound.play(path);
    // Time for all of it and a buffer of the longest setting; then it is looked
    // for once. Once what went at its start has played (half the server's
    // 4 MiB at most: 12 s), the server holds about the buffer.
    const double asked = GetParam() > 0 ? double(GetParam()) : double(PulseSound::BufferMs);
    pa_usec_t most = 0;
    PollUntil(
        [&] {
            if (rec->frames() > from + Rate * 13 && rec->frames() < from + FramesOf(tone))
                most = std::max(most, rec->gameStreamBuffered().value_or(0));
            return rec->frames() > from + FramesOf(tone) + Rate * 2;
        },
        40000);
    EXPECT_LT(double(most), asked * 1.5 * PA_USEC_PER_MSEC) << "more written than the server asked for";
    EXPECT_GT(double(most), asked / 4 * PA_USEC_PER_MSEC) << "a buffer shorter than the one asked for";
    EXPECT_GE(FindWhole(rec->samples(), tone, from), 0) << "all 20 s of it, each sample as written";
}

INSTANTIATE_TEST_SUITE_P(BufferSettings, LongSound, ::testing::Values(0, 500, 1000),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("TheGamesOwn") : "Ms" + std::to_string(info.param);
                         });

// A listening socket that takes each connection and ends it at once, as a
// server going away would; it counts them.
class RefusingServer {
public:
    explicit RefusingServer(const QString& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(addr.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof addr.sun_path - 1));
        listening_ =
            fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 16) == 0;
        if (listening_)
            thread_ = std::thread([this] { run(); });
    }
    ~RefusingServer() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    RefusingServer(const RefusingServer&) = delete;
    RefusingServer& operator=(const RefusingServer&) = delete;
    bool listening() const { return listening_; }
    int connections() const { return connections_; }

private:
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    ++connections_;
                    ::close(client);
                }
            }
        }
    }
    int fd_ = -1;
    bool listening_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

TEST(PulseSoundWithoutAServer, TriesToConnectAtMostEveryThreeSecondsHoweverManySoundsPlay) {
    QTemporaryDir dir;
    const QString socket = dir.filePath("native");
    RefusingServer refusing(socket);
    ASSERT_TRUE(refusing.listening());
    ScopedEnv server("PULSE_SERVER", "unix:" + socket);
    const auto tone = Tone(50, 440, 9000);
    const QString path = WriteTone(dir, "Menu Move.wav", tone);
    QElapsedTimer clock;
    clock.start();
    PulseSound sound;
    EXPECT_FALSE(sound.waitForOutput(5000));
    for (int i = 0; i < 20; ++i) {
        sound.play(path);
        sound.waitForOutput(5000); // a connection tried, if any, has failed
    }
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(refusing.connections(), 1) << "the first one is tried";
    EXPECT_LE(refusing.connections(), 1 + elapsed / 3000 + 1) << "not one for every sound: " << elapsed << " ms";
}

// As root libpulse never spawns a server; as the player it would, unless told not to.
TEST(PulseSoundWithoutAServer, NeverStartsASoundServerItself) {
    QTemporaryDir dir;
    const QString spawned = dir.filePath("spawned");
    const QString daemon = dir.filePath("fake-daemon");
    WriteBytes(daemon, QStringLiteral("#!/bin/sh\\ntouch '%1'\\nexit 1\\n").arg(spawned).toUtf8());
    QFile::setPermissions(daemon, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                      QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const QString conf = dir.filePath("client.conf");
    WriteBytes(conf, QStringLiteral("autospawn = yes\\ndaemon-binary = %1\\n").arg(daemon).toUtf8());
    QDir().mkpath(dir.filePath("run"));
    const auto tone = Tone(50, 440, 9000);
    const QString path = WriteTone(dir, "Menu Move.wav", tone);
    ScopedEnv config("PULSE_CLIENTCONFIG", conf);
    ScopedEnv server("PULSE_SERVER", std::nullopt);
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.filePath("run"));
    ScopedEnv pulseRuntime("PULSE_RUNTIME_PATH", dir.filePath("run/pulse"));
    ScopedEnv home("HOME", dir.path());
    ScopedEnv display("DISPLAY", std::nullopt);
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    EXPECT_TRUE(PassesInChild(AsUnprivileged(dir.path()), [&] {
        PulseSound sound;
        EXPECT_FALSE(sound.waitForOutput(5000));
        sound.play(path);
        sound.waitForOutput(5000);
    }));
    EXPECT_FALSE(QFileInfo::exists(spawned)) << "the game started a sound server";
}

// The game itself under Xvfb, its sounds recorded from the sink as a desktop
// recorder takes them: in big fragments, so PulseAudio's sink mixes far ahead
// of what it plays (a stream started from rest then lands in what it mixes
// again, which the recording never gets).
struct GameCase {
    const char* name;
    SoundServer::Kind kind;
    std::optional<QString> nullSink; // PulseAudio's null sink arguments; none: the kit's own
    std::optional<QString> latency;  // PULSE_LATENCY_MSEC in the game's environment
    int quantum = 0;                 // PipeWire's quantum forced, in frames
};

void PrintTo(const GameCase& c, std::ostream* os) { *os << c.name; }

class TheGame : public ::testing::TestWithParam<GameCase> {};

TEST_P(TheGame, HearsEveryHoverWholeAndTheQuitClickBeforeItEnds) {
    const GameCase& c = GetParam();
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"})
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is installed by make test";
    SoundServer server(c.kind, c.kind == SoundServer::Kind::PipeWire ? 48000 : 44100);
    if (c.nullSink)
        server.setNullSink(*c.nullSink);
    SCRUBBIX_START_SOUND_SERVER(server);
    if (c.quantum > 0) {
        ASSERT_TRUE(
            server.tool("pw-metadata", {"-n", "settings", "0", "clock.force-quantum", QString::number(c.quantum)}));
    }
    // (PipeWire mixes nothing ahead; small fragments place its time line well.)
    SinkRecorder rec(server.address(), server.monitor(), c.kind == SoundServer::Kind::PipeWire ? 5 : 500);
    ASSERT_TRUE(rec.waitConnected(10000));
    ASSERT_TRUE(server.resume());
    ASSERT_TRUE(rec.waitRecording(10000));
    ScopedEnv pulseServer("PULSE_SERVER", server.address());
    ScopedEnv latency("PULSE_LATENCY_MSEC", c.latency);

    Xvfb x;
    ASSERT_TRUE(x.start());
    QProcess wm;
    std::string said;
    ASSERT_TRUE(StartWindowManager(x, wm, said)) << said;
    Game game;
    QRect client;
    ASSERT_TRUE(game.open(x, client));
    client = x.window("Scrubbix!");
    const QPoint startGame = client.topLeft() + QPoint(175 + 45 + 70, 167 + 95 + 8);
    const QPoint highScore = client.topLeft() + QPoint(175 + 216 + 70, 167 + 95 + 8);
    const QPoint quit = client.topLeft() + QPoint(175 + 216 + 70, 167 + 135 + 8);
    auto moveTo = [&](QPoint at) { x.run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())}); };
    constexpr int Loud = 1000;
    // How long a sound of the game's is louder than Loud, from the file.
    auto loudFrames = [&](const char* file) {
        QFile f(QStringLiteral(SCRUBBIX_SOURCE_DIR "/data/Sounds/") + file);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        const WavInfo info = ParseWavHeader(bytes.left(4096), bytes.size());
        std::vector<qint16> stereo;
        for (qint64 at = info.dataOffset; at + 1 < info.dataOffset + info.dataBytes; at += 2)
            stereo.insert(stereo.end(), 2, qint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8));
        const qint64 first = FirstSound(stereo, 0, Loud);
        return first < 0 ? -1 : LoudRun(stereo, first, Loud);
    };
    const qint64 hover = loudFrames("Menu Move.wav");
    const qint64 click = loudFrames("Menu Click.wav");
    ASSERT_GT(hover, 0);
    ASSERT_GT(click, 0);
    const qint64 slack = Rate / 200;
    // The next sound louder than Loud after frame `from`, come and gone; its
    // first frame and length.
    auto heard = [&](qint64 from, int timeoutMs) {
        std::pair<qint64, qint64> found{-1, -1};
        PollUntil(
            [&] {
                const auto s = rec.samples();
                const qint64 at = FirstSound(s, from, Loud);
                found = {at, at < 0 ? -1 : LoudRun(s, at, Loud)};
                return found.second > 0;
            },
            timeoutMs);
        return found;
    };

    // The menu comes after the start panel: hovered until it answers.
    qint64 from = rec.frames();
    std::pair<qint64, qint64> first{-1, -1};
    WaitUntil([&] {
        moveTo(client.topLeft() + QPoint(20, 20));
        moveTo(startGame);
        first = heard(from, 2500);
        return first.first >= 0;
    });
    ASSERT_GE(first.first, 0) << "a hover over START GAME is heard";
    from = first.first + first.second;

    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        moveTo(i % 2 == 0 ? highScore : startGame);
        const auto [at, frames] = heard(from, 5000);
        ASSERT_GE(at, 0) << "the hover is heard";
        EXPECT_NEAR(double(frames), double(hover), double(slack)) << "whole";
        from = at + frames;
    }

    // QUIT: its hover, then the click, whole before the program is gone.
    moveTo(quit);
    const auto [hoverAt, hoverFrames] = heard(from, 5000);
    ASSERT_GE(hoverAt, 0) << "the hover over QUIT is heard";
    from = hoverAt + hoverFrames;
    const double clicked = NowMs();
    x.run("xdotool", {"click", "1"});
    double ended = 0;
    ASSERT_TRUE(PollUntil(
        [&] {
            game.process.waitForFinished(1);
            ended = NowMs();
            return game.process.state() == QProcess::NotRunning;
        },
        10000))
        << "the program ends";
    const auto [clickAt, clickFrames] = heard(from, 5000);
    ASSERT_GE(clickAt, 0) << "the click is heard";
    EXPECT_NEAR(double(clickFrames), double(click), double(slack)) << "the click whole";
    EXPECT_GE(ended, rec.timeOf(clickAt + clickFrames) - 5) << "not gone before the click's end";
    std::printf("[ sound    ] %s: QUIT %.0f ms\n", c.name, ended - clicked);
}

const QString ExplicitSink = QStringLiteral("rate=44100 channels=2 channel_map=front-left,front-right");
using K = SoundServer::Kind;

INSTANTIATE_TEST_SUITE_P(
    SoundServers, TheGame,
    ::testing::Values(GameCase{"PulseAudio", K::PulseAudio, QString(), std::nullopt},
                      GameCase{"PulseAudioLatency20", K::PulseAudio, QString(), QString("20")},
                      GameCase{"PulseAudioLatency200", K::PulseAudio, QString(), QString("200")},
                      GameCase{"PulseAudioLatency1000", K::PulseAudio, QString(), QString("1000")},
                      GameCase{"PulseAudioStereoSink", K::PulseAudio, ExplicitSink, std::nullopt},
                      GameCase{"PulseAudioStereoSinkLatency20", K::PulseAudio, ExplicitSink, QString("20")},
                      GameCase{"PulseAudioStereoSinkLatency200", K::PulseAudio, ExplicitSink, QString("200")},
                      GameCase{"PulseAudioStereoSinkLatency1000", K::PulseAudio, ExplicitSink, QString("1000")},
                      GameCase{"PipeWireQuantum8192", K::PipeWire, std::nullopt, std::nullopt, 8192}),
    [](const ::testing::TestParamInfo<GameCase>& info) { return std::string(info.param.name); });

} // namespace
