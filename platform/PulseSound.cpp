#include "platform/PulseSound.h"

#include "platform/Voice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstring>
#include <pthread.h>

namespace scrubbix {

// Everything here is touched only with the main loop's lock held: its own
// thread holds it while it runs the callbacks below.
struct PulseSound::Output {
    enum class State { Connecting, Ready, None };
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    State state = State::None;
    bool corked = true;
    Voice voice;
    quint64 generation = 0;    // sounds started so far
    quint64 heardToEnd = 0;    // the last sound the server has played out
    size_t padded = 0;         // silence written since the last sound's end
    QElapsedTimer lastAttempt; // connections are tried at most every RetryMs; none before the first is asked for
    static constexpr qint64 RetryMs = 3000;
    static constexpr size_t FrameBytes = sizeof(qint16) * Voice::OutputChannels;

    void connect();
    void drop();
    void feed(size_t bytes);
    void begin();
    void cork(bool on) {
        if (corked != on && stream) {
            corked = on;
            pa_operation* op = pa_stream_cork(stream, on ? 1 : 0, nullptr, nullptr);
            if (op)
                pa_operation_unref(op);
        }
    }
};

namespace {

PulseSound::Output& Of(void* self) { return *static_cast<PulseSound::Output*>(self); }

void OnWrite(pa_stream*, size_t bytes, void* self) { Of(self).feed(bytes); }

void OnStreamState(pa_stream* s, void* self) {
    PulseSound::Output& out = Of(self);
    if (s != out.stream)
        return;
    switch (pa_stream_get_state(s)) {
    case PA_STREAM_READY:
        out.state = PulseSound::Output::State::Ready;
        if (out.voice.playing())
            out.begin(); // a sound started while the output opened
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED: out.state = PulseSound::Output::State::None; break;
    default: break;
    }
}

void OnContextState(pa_context* c, void* self) {
    PulseSound::Output& out = Of(self);
    if (c != out.context)
        return;
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY: {
        const pa_sample_spec format{PA_SAMPLE_S16LE, quint32(Voice::OutputRate), Voice::OutputChannels};
        out.stream = pa_stream_new(c, "Scrubbix! sounds", &format, nullptr);
        if (!out.stream) {
            out.state = PulseSound::Output::State::None;
            break;
        }
        pa_stream_set_state_callback(out.stream, OnStreamState, self);
        pa_stream_set_write_callback(out.stream, OnWrite, self);
        pa_buffer_attr attr{};
        attr.maxlength = quint32(-1);
        attr.tlength = quint32(pa_usec_to_bytes(PulseSound::BufferMs * 1000, &format));
        attr.prebuf = 0; // a sound shorter than the buffer starts too
        attr.minreq = quint32(-1);
        attr.fragsize = quint32(-1);
        out.corked = true;
        const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(out.stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
            out.state = PulseSound::Output::State::None;
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: out.state = PulseSound::Output::State::None; break;
    default: break;
    }
}

} // namespace

void PulseSound::Output::drop() {
    if (stream) {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }
    if (context) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }
    state = State::None;
}

void PulseSound::Output::connect() {
    drop();
    lastAttempt.start();
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Scrubbix!");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "scrubbix");
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Scrubbix!", props);
    pa_proplist_free(props);
    if (!context)
        return;
    pa_context_set_state_callback(context, OnContextState, this);
    // Never spawns a server: without one the game is silent.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        drop();
    else
        state = State::Connecting;
}

void PulseSound::Output::feed(size_t bytes) {
    if (state != State::Ready || !stream)
        return;
    const pa_buffer_attr* attr = pa_stream_get_buffer_attr(stream);
    while (voice.playing() && bytes >= FrameBytes) {
        void* data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(stream, &data, &size) < 0 || !data)
            return;
        const qint64 frames = voice.fill(static_cast<qint16*>(data), qint64(size / FrameBytes));
        if (frames <= 0) {
            pa_stream_cancel_write(stream);
            break;
        }
        pa_stream_write(stream, data, size_t(frames) * FrameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= std::min(bytes, size_t(frames) * FrameBytes);
        padded = 0;
    }
    if (voice.playing() || corked || heardToEnd == generation || !attr)
        return;
    // With a pre-buffer (a buffer setting not the game's own), a stream that
    // runs dry stops and waits to fill again, and the server asks for nothing
    // more: silence keeps it going until the sound is played out.
    while (attr->prebuf > 0 && bytes >= FrameBytes) {
        void* data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(stream, &data, &size) < 0 || !data || size < FrameBytes)
            break;
        size = size / FrameBytes * FrameBytes;
        std::memset(data, 0, size);
        pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE);
        padded += size;
        bytes -= std::min(bytes, size);
    }
    // All of the sound is with the server. Once it asks for three buffers
    // again, it has played everything and the sound card its last buffer too
    // (corking drops what the card has not played yet): the stream is corked
    // until the next sound, so that a silent game costs nothing.
    if (bytes + padded >= size_t(attr->tlength) * 3) {
        heardToEnd = generation;
        cork(true);
    }
}

void PulseSound::Output::begin() {
    // What is left of the last sound goes, and the new one follows at once,
    // from where the server reads (also after it played silence).
    if (pa_operation* op = pa_stream_flush(stream, nullptr, nullptr))
        pa_operation_unref(op);
    padded = 0;
    // The whole sound at once: a server that reads more than it asked for
    // (PipeWire's first cycle after a start takes its whole quantum) would
    // otherwise run ahead of it, and what comes later would never be heard.
    // (Up to half the server's most for a stream: a long sound's rest follows
    // as the server asks for it.)
    const pa_buffer_attr* attr = pa_stream_get_buffer_attr(stream);
    const size_t most = attr ? size_t(attr->maxlength) / 2 : 0;
    const size_t writable = pa_stream_writable_size(stream);
    feed(std::max(writable == size_t(-1) ? 0 : writable, std::min(size_t(voice.framesLeft()) * FrameBytes, most)));
    cork(false);
    // A sound shorter than a pre-buffer would wait for more for good.
    if (attr && attr->prebuf > 0) {
        if (pa_operation* op = pa_stream_trigger(stream, nullptr, nullptr))
            pa_operation_unref(op);
    }
}

namespace {

// Starts the main loop's thread with a stack of `bytes`. libpulse makes the
// thread with the process's default attributes: they are set for this one
// start and put back.
int StartWithStack(pa_threaded_mainloop* loop, size_t bytes) {
    pthread_attr_t usual;
    if (pthread_getattr_default_np(&usual) != 0)
        return pa_threaded_mainloop_start(loop);
    pthread_attr_t small;
    bool set = false;
    if (pthread_getattr_default_np(&small) == 0) {
        set = pthread_attr_setstacksize(&small, bytes) == 0 && pthread_setattr_default_np(&small) == 0;
        pthread_attr_destroy(&small);
    }
    const int started = pa_threaded_mainloop_start(loop);
    if (set)
        pthread_setattr_default_np(&usual);
    pthread_attr_destroy(&usual);
    return started;
}

} // namespace

PulseSound::PulseSound(Connect when) : out_(std::make_unique<Output>()) {
    out_->loop = pa_threaded_mainloop_new();
    if (!out_->loop)
        return;
    pa_threaded_mainloop_set_name(out_->loop, "scrubbix-sound");
    if (StartWithStack(out_->loop, ThreadStackBytes) < 0) {
        pa_threaded_mainloop_free(out_->loop);
        out_->loop = nullptr;
        return;
    }
    if (when == Connect::Now)
        connect();
}

void PulseSound::connect() {
    if (!out_->loop)
        return;
    pa_threaded_mainloop_lock(out_->loop);
    if (!out_->lastAttempt.isValid())
        out_->connect();
    pa_threaded_mainloop_unlock(out_->loop);
}

PulseSound::~PulseSound() {
    if (!out_->loop)
        return;
    pa_threaded_mainloop_lock(out_->loop);
    out_->drop();
    pa_threaded_mainloop_unlock(out_->loop);
    pa_threaded_mainloop_stop(out_->loop);
    pa_threaded_mainloop_free(out_->loop);
}

quint64 PulseSound::start(const std::shared_ptr<const WavSound>& sound) {
    if (!out_->loop)
        return 0;
    Output& out = *out_;
    pa_threaded_mainloop_lock(out.loop);
    ++out.generation;
    out.voice.start(sound);
    if (out.state == Output::State::Ready) {
        if (sound) {
            out.begin();
        } else {
            // Silence stops the one playing too.
            if (pa_operation* op = pa_stream_flush(out.stream, nullptr, nullptr))
                pa_operation_unref(op);
            out.cork(true);
        }
    } else if (out.state == Output::State::None && sound && out.lastAttempt.isValid() &&
               out.lastAttempt.elapsed() >= Output::RetryMs) {
        out.connect(); // the server may have come (back); this sound plays once it is open
    }
    const quint64 number = sound && out.state != Output::State::None ? out.generation : 0;
    pa_threaded_mainloop_unlock(out.loop);
    return number;
}

void PulseSound::play(const QString& path) { start(cache_.load(path)); }

void PulseSound::playToEnd(const QString& path) {
    const std::shared_ptr<const WavSound> sound = cache_.load(path);
    const quint64 number = start(sound);
    if (number == 0)
        return;
    // Until the server and the sound card have played it out: bounded by the
    // sound's own length (and the output's delay), and by MaxPlayToEndMs for a
    // long one.
    QDeadlineTimer deadline(std::min<qint64>(sound->info.durationMs() + OutputDelayMs, MaxPlayToEndMs));
    while (!deadline.hasExpired()) {
        pa_threaded_mainloop_lock(out_->loop);
        const bool over = out_->heardToEnd >= number || out_->state == Output::State::None;
        pa_threaded_mainloop_unlock(out_->loop);
        if (over)
            break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(2);
    }
}

bool PulseSound::waitForOutput(int timeoutMs) {
    if (!out_->loop)
        return false;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        pa_threaded_mainloop_lock(out_->loop);
        const Output::State state = out_->state;
        pa_threaded_mainloop_unlock(out_->loop);
        if (state != Output::State::Connecting || deadline.hasExpired())
            return state == Output::State::Ready;
        QThread::msleep(2);
    }
}

} // namespace scrubbix
