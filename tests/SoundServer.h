#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <pulse/pulseaudio.h>
#include <sys/prctl.h>

#include <csignal>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace scrubbix::testing {

// Milliseconds on the steady clock: the one time line of plays and recordings.
inline double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Polls `done` every few milliseconds until it holds or timeoutMs have passed.
inline bool PollUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done())
            return true;
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(3);
    }
}

// A sound server of the test's own: its runtime folder, socket and null sink
// are private, so tests running side by side never hear each other, and the
// desktop's own server is never touched.
class SoundServer {
public:
    enum class Kind { PulseAudio, PipeWire };
    static constexpr const char* Sink = "scrubbix_test";

    explicit SoundServer(Kind kind, int rate = 44100) : kind_(kind), rate_(rate) {}
    // PulseAudio's null sink loaded with these arguments besides its name (none:
    // the sink's defaults) instead of the test's rate in 16-bit stereo.
    void setNullSink(const QString& args) { sinkArgs_ = args; }
    ~SoundServer() { stop(); }
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    const char* name() const { return kind_ == Kind::PulseAudio ? "PulseAudio" : "PipeWire"; }
    // What the game's PULSE_SERVER names.
    QString address() const { return "unix:" + socket(); }
    QString monitor() const { return QString(Sink) + ".monitor"; }

    // Starts the server and its null sink; empty when it runs, else why not.
    QString start() {
        if (!dir_.isValid())
            return "no scratch folder";
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(dir_.filePath("home"));
        return kind_ == Kind::PulseAudio ? startPulseAudio() : startPipeWire();
    }

    // Kills every process of the server at once, as a crash would.
    void stop() {
        for (auto it = procs_.rbegin(); it != procs_.rend(); ++it) {
            (*it)->kill();
            (*it)->waitForFinished(5000);
        }
        procs_.clear();
        // A server started again finds no stale sockets.
        for (const QString& path : {socket(), runtime() + "/pipewire-0", runtime() + "/bus"})
            QFile::remove(path);
    }

    // The server's processes, for a test that kills them from another thread.
    std::vector<qint64> pids() const {
        std::vector<qint64> ids;
        for (const auto& p : procs_)
            ids.push_back(p->processId());
        return ids;
    }

    // Lets the null sink run, once the recording is there.
    bool resume() const { return tool("pactl", {"suspend-sink", Sink, "0"}); }

    // Runs a client tool against this server; true when it succeeded.
    bool tool(const QString& program, const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program, args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private:
    QString runtime() const { return dir_.filePath("run"); }
    QString socket() const { return kind_ == Kind::PulseAudio ? runtime() + "/native" : runtime() + "/pulse/native"; }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = dir_.filePath("home");
        env.insert("HOME", home);
        env.insert("XDG_RUNTIME_DIR", runtime());
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_STATE_HOME", home + "/state");
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("PULSE_RUNTIME_PATH", runtime() + "/pulse");
        env.insert("PULSE_SERVER", address());
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime() + "/bus");
        env.remove("PULSE_LATENCY_MSEC");
        env.remove("PIPEWIRE_REMOTE");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        return env;
    }

    // Starts a program of the server; false when it is not installed.
    QProcess* launch(const QString& program, const QStringList& args) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return nullptr;
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment());
        // A test that crashes takes its server along: nothing is left running
        // (and holding the test's output open).
        p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(dir_.filePath(QFileInfo(program).fileName() + ".log"), QIODevice::Append);
        p->start(program, args);
        if (!p->waitForStarted(5000))
            return nullptr;
        procs_.push_back(std::move(p));
        return procs_.back().get();
    }

    // Waits for a socket to appear while its server still runs.
    bool awaitSocket(const QString& path, QProcess* by) {
        return PollUntil([&] { return QFileInfo(path).exists() || by->state() == QProcess::NotRunning; }, 10000) &&
               by->state() != QProcess::NotRunning;
    }

    QString startPulseAudio() {
        const QString sink =
            QString("module-null-sink sink_name=%1 %2")
                .arg(Sink, sinkArgs_ ? *sinkArgs_ : QString("rate=%1 channels=2 format=s16le").arg(rate_))
                .trimmed();
        QProcess* pa = launch("pulseaudio",
                              {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=false",
                               "--realtime=false", "--high-priority=false", "--log-target=stderr", "--log-level=error",
                               "-L", sink, "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket()});
        if (!pa)
            return "pulseaudio is not installed";
        if (!awaitSocket(socket(), pa))
            return "pulseaudio did not open its socket";
        // The null sink mixes ahead as far as nobody asks for less (2 s at
        // first); suspended until the recording asks, it starts afresh then.
        if (!tool("pactl", {"suspend-sink", Sink, "1"}))
            return "pulseaudio's null sink cannot be suspended";
        return {};
    }

    QString startPipeWire() {
        QProcess* bus = launch("dbus-daemon",
                               {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + runtime() + "/bus"});
        if (!bus || !awaitSocket(runtime() + "/bus", bus))
            return "no D-Bus session bus for WirePlumber (dbus-daemon)";
        QProcess* pw = launch("pipewire", {});
        if (!pw || !awaitSocket(runtime() + "/pipewire-0", pw))
            return "pipewire did not start";
        if (!copyWirePlumberSettings())
            return "the WirePlumber settings cannot be copied";
        if (!launch("wireplumber", {}))
            return "wireplumber is not installed";
        QProcess* pulse = launch("pipewire-pulse", {});
        if (!pulse || !awaitSocket(socket(), pulse))
            return "pipewire-pulse did not open its socket";
        if (!tool("pactl", {"load-module", "module-null-sink", QString("sink_name=%1").arg(Sink),
                            QString("rate=%1").arg(rate_), "channels=2"}))
            return "pipewire-pulse made no null sink";
        // WirePlumber may pick another sink first; the game plays to the default one.
        if (!PollUntil([&] { return tool("pactl", {"set-default-sink", Sink}) && defaultIsOurs(); }, 10000))
            return "the null sink did not become the default";
        return {};
    }

    // WirePlumber (0.4 and 0.5) reads the kit's tests/wireplumber/ from its
    // XDG_CONFIG_HOME on top of the system's settings: it leaves out what needs
    // a desktop session (logind, Bluetooth, the machine's devices), so the
    // server also runs in a container or a chroot.
    bool copyWirePlumberSettings() const {
        const QString from = QStringLiteral(SCRUBBIX_SOURCE_DIR "/tests/wireplumber");
        const QString to = environment().value("XDG_CONFIG_HOME") + "/wireplumber";
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        bool copied = false;
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = to + "/" + QDir(from).relativeFilePath(file);
            QFile::remove(target); // a server started again copies afresh
            if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
                return false;
            copied = true;
        }
        return copied;
    }

    bool defaultIsOurs() const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start("pactl", {"get-default-sink"});
        return p.waitForFinished(10000) && p.readAllStandardOutput().trimmed() == Sink;
    }

    Kind kind_;
    int rate_;
    std::optional<QString> sinkArgs_;
    QTemporaryDir dir_;
    std::vector<std::unique_ptr<QProcess>> procs_;
};

// Starts the server or ends the test: a skip with the reason where the server
// cannot run here, a failure on CI, which installs the servers.
#define SCRUBBIX_START_SOUND_SERVER(server)                                                                            \
    do {                                                                                                               \
        const QString why_ = (server).start();                                                                         \
        if (!why_.isEmpty()) {                                                                                         \
            if (qgetenv("CI") == "true")                                                                               \
                FAIL() << (server).name() << " cannot start: " << why_.toStdString();                                  \
            GTEST_SKIP() << (server).name() << " cannot start here: " << why_.toStdString();                           \
        }                                                                                                              \
    } while (false)

// Records a sink's monitor as 16-bit stereo at 44.1 kHz through libpulse, on
// libpulse's own thread, and knows when each recorded frame was played.
class SinkRecorder {
public:
    static constexpr int Rate = 44100;

    // `fragmentMs` is how much the recording takes at a time: the sink mixes
    // at most that far ahead of what it plays; a desktop recorder asks for a lot.
    SinkRecorder(const QString& server, const QString& source, int fragmentMs = 5) : fragmentMs_(fragmentMs) {
        loop_ = pa_threaded_mainloop_new();
        pa_threaded_mainloop_start(loop_);
        pa_threaded_mainloop_lock(loop_);
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "scrubbix test recorder");
        pa_context_set_state_callback(context_, OnContext, this);
        server_ = server.toUtf8();
        source_ = source.toUtf8();
        pa_context_connect(context_, server_.constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr);
        pa_threaded_mainloop_unlock(loop_);
    }
    ~SinkRecorder() {
        pa_threaded_mainloop_lock(loop_);
        if (stream_) {
            pa_stream_set_read_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    // True once the monitor is being recorded; false when the server refused.
    bool waitConnected(int timeoutMs) {
        pa_stream_state_t state = PA_STREAM_UNCONNECTED;
        PollUntil(
            [&] {
                pa_threaded_mainloop_lock(loop_);
                const pa_context_state_t context = pa_context_get_state(context_);
                const bool contextFailed = context == PA_CONTEXT_FAILED || context == PA_CONTEXT_TERMINATED;
                state = stream_         ? pa_stream_get_state(stream_)
                        : contextFailed ? PA_STREAM_FAILED
                                        : PA_STREAM_UNCONNECTED;
                pa_threaded_mainloop_unlock(loop_);
                return state == PA_STREAM_READY || state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
            },
            timeoutMs);
        return state == PA_STREAM_READY;
    }

    // True once the monitor's frames arrive.
    bool waitRecording(int timeoutMs) {
        return PollUntil([&] { return frames() > Rate / 20; }, timeoutMs);
    }

    qint64 frames() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return qint64(samples_.size() / 2);
    }
    // Left and right of every frame so far.
    std::vector<qint16> samples() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return samples_;
    }
    // When a frame was played: reads come late, never early, so the earliest
    // read places the time line.
    double timeOf(qint64 frame) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return zeroMs_ + double(frame) * 1000.0 / Rate;
    }

    // Whether the game's stream is corked; nullopt while the server shows none.
    std::optional<bool> gameStreamCorked() {
        const auto info = gameStream();
        return info ? std::optional<bool>(info->corked) : std::nullopt;
    }
    // How long what the server holds of the game's stream plays, in microseconds.
    std::optional<pa_usec_t> gameStreamBuffered() {
        const auto info = gameStream();
        return info ? std::optional<pa_usec_t>(info->buffered) : std::nullopt;
    }

private:
    struct StreamInfo {
        bool corked;
        pa_usec_t buffered;
    };
    std::optional<StreamInfo> gameStream() {
        struct Query {
            SinkRecorder* self;
            std::optional<StreamInfo> info;
        } q{this, std::nullopt};
        pa_threaded_mainloop_lock(loop_);
        pa_operation* op = pa_context_get_sink_input_info_list(
            context_,
            [](pa_context*, const pa_sink_input_info* info, int eol, void* data) {
                auto* query = static_cast<Query*>(data);
                if (eol)
                    pa_threaded_mainloop_signal(query->self->loop_, 0);
                else if (info && info->name && QByteArray(info->name) == "Scrubbix! sounds")
                    query->info = StreamInfo{info->corked != 0, info->buffer_usec};
            },
            &q);
        if (op) {
            while (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
                pa_threaded_mainloop_wait(loop_);
            pa_operation_unref(op);
        }
        pa_threaded_mainloop_unlock(loop_);
        return q.info;
    }

    static void OnContext(pa_context* c, void* data) {
        auto* self = static_cast<SinkRecorder*>(data);
        if (pa_context_get_state(c) != PA_CONTEXT_READY || self->stream_)
            return;
        const pa_sample_spec format{PA_SAMPLE_S16LE, Rate, 2};
        self->stream_ = pa_stream_new(c, "scrubbix test monitor", &format, nullptr);
        pa_stream_set_read_callback(self->stream_, OnRead, self);
        pa_buffer_attr attr{};
        attr.maxlength = quint32(-1);
        attr.fragsize = quint32(pa_usec_to_bytes(pa_usec_t(self->fragmentMs_) * PA_USEC_PER_MSEC, &format));
        pa_stream_connect_record(self->stream_, self->source_.constData(), &attr, PA_STREAM_ADJUST_LATENCY);
    }
    static void OnRead(pa_stream* s, size_t, void* data) {
        auto* self = static_cast<SinkRecorder*>(data);
        const void* bytes = nullptr;
        size_t size = 0;
        while (pa_stream_readable_size(s) > 0 && pa_stream_peek(s, &bytes, &size) == 0 && size > 0) {
            const double now = NowMs();
            std::lock_guard<std::mutex> lock(self->mutex_);
            const size_t old = self->samples_.size();
            self->samples_.resize(old + size / 2, 0); // a hole reads as silence
            if (bytes)
                std::memcpy(self->samples_.data() + old, bytes, size / 2 * 2);
            const double frames = double(self->samples_.size()) / 2; // whole frames: samples come in pairs
            const double zero = now - frames * 1000.0 / Rate;
            if (old == 0 || zero < self->zeroMs_)
                self->zeroMs_ = zero;
            pa_stream_drop(s);
        }
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    QByteArray server_, source_;
    int fragmentMs_;
    mutable std::mutex mutex_;
    std::vector<qint16> samples_;
    double zeroMs_ = 0;
};

} // namespace scrubbix::testing
