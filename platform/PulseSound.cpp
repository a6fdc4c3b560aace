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
    // Of the sound started last: being written, all of it with the server
    // (its end awaited from the server's clock), or over.
    enum class Phase { Idle, Writing, Ending };
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    pa_time_event* clock = nullptr; // asks for the server's timing while a sound's end is awaited
    State state = State::None;
    Phase phase = Phase::Idle;
    bool corked = true;
    // PulseAudio starts a stream by taking back what its sink has mixed ahead
    // and mixing it again; PipeWire mixes nothing ahead.
    bool mixesAhead = true;
    bool replace = false;     // the sound's next write replaces what is queued
    size_t leadIn = 0;        // silence still to write before the sound
    size_t written = 0;       // bytes written of the sound, its lead-in included
    qint64 end = -1;          // where the sound ends in the stream, once the server said
    pa_usec_t endAt = 0;      // when the sink plays that end out, once the server said
    pa_usec_t begun = 0;      // when the sound started
    qint64 previousRead = -1; // the read index the server reported last
    QElapsedTimer ending;     // since all of the sound is with the server
    Voice voice;
    quint64 generation = 0;    // sounds started so far
    quint64 heardToEnd = 0;    // the last sound the server has played out
    QElapsedTimer lastAttempt; // connections are tried at most every RetryMs; none before the first is asked for
    static constexpr qint64 RetryMs = 3000;
    static constexpr pa_usec_t ClockUs = 10000;
    // Beyond the end the server reports: PipeWire's report runs a few
    // milliseconds ahead of its sink.
    static constexpr pa_usec_t EndMarginUs = 15000;
    static constexpr size_t FrameBytes = sizeof(qint16) * Voice::OutputChannels;

    void connect();
    void drop();
    void feed(size_t bytes);
    size_t write(size_t bytes);
    void begin();
    void awaitEnd();
    void timed();
    bool playedOut();
    qint64 outputDelayMs() const;
    void cork(bool on) {
        if (corked != on && stream) {
            corked = on;
            pa_operation* op = pa_stream_cork(stream, on ? 1 : 0, nullptr, nullptr);
            if (op)
                pa_operation_unref(op);
        }
    }
    // Asks the server for the stream's timing; `answered` runs once it is here.
    void askTiming(pa_stream_success_cb_t answered = nullptr) {
        if (pa_operation* op = pa_stream_update_timing_info(stream, answered, this))
            pa_operation_unref(op);
    }
    const pa_sample_spec& format() const { return *pa_stream_get_sample_spec(stream); }
};

namespace {

PulseSound::Output& Of(void* self) { return *static_cast<PulseSound::Output*>(self); }

void OnWrite(pa_stream*, size_t bytes, void* self) { Of(self).feed(bytes); }

void OnTiming(pa_stream*, int, void* self) { Of(self).timed(); }

void OnClock(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    PulseSound::Output& out = Of(self);
    if (out.phase != PulseSound::Output::Phase::Ending || !out.stream || out.playedOut())
        return;
    out.askTiming(OnTiming);
    pa_context_rttime_restart(out.context, out.clock, pa_rtclock_now() + PulseSound::Output::ClockUs);
}

void OnServerInfo(pa_context*, const pa_server_info* info, void* self) {
    if (info && info->server_name)
        Of(self).mixesAhead = std::strstr(info->server_name, "PipeWire") == nullptr;
}

void OnStreamState(pa_stream* s, void* self) {
    PulseSound::Output& out = Of(self);
    if (s != out.stream)
        return;
    switch (pa_stream_get_state(s)) {
    case PA_STREAM_READY:
        out.state = PulseSound::Output::State::Ready;
        out.askTiming(); // the sink's latency, for the first sound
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
        if (pa_operation* op = pa_context_get_server_info(c, OnServerInfo, self))
            pa_operation_unref(op);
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
        attr.tlength = quint32(pa_usec_to_bytes(PulseSound::BufferMs * PA_USEC_PER_MSEC, &format));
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
    if (clock) {
        pa_threaded_mainloop_get_api(loop)->time_free(clock);
        clock = nullptr;
    }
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
    phase = Phase::Idle;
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

// Writes at most `bytes` of the sound (its lead-in first) in as many blocks as
// the stream hands out; how many it wrote.
size_t PulseSound::Output::write(size_t bytes) {
    size_t done = 0;
    while (phase == Phase::Writing && bytes - done >= FrameBytes) {
        void* data = nullptr;
        size_t size = bytes - done;
        if (pa_stream_begin_write(stream, &data, &size) < 0 || !data)
            break;
        size = std::min(size, bytes - done) / FrameBytes * FrameBytes;
        size_t filled = std::min(leadIn, size);
        std::memset(data, 0, filled);
        leadIn -= filled;
        if (filled < size)
            filled += size_t(voice.fill(static_cast<qint16*>(data) + filled / sizeof(qint16),
                                        qint64((size - filled) / FrameBytes))) *
                      FrameBytes;
        if (filled == 0) {
            pa_stream_cancel_write(stream);
            if (voice.playing())
                break;
        } else {
            // The new sound's first block goes where the server reads when
            // it arrives (it may have read on, silence, since the flush).
            pa_stream_write(stream, data, filled, nullptr, 0, replace ? PA_SEEK_RELATIVE_ON_READ : PA_SEEK_RELATIVE);
            replace = false;
            done += filled;
            written += filled;
        }
        if (leadIn == 0 && !voice.playing())
            awaitEnd();
    }
    return done;
}

// What the server asks for, no more and no less: more would overrun its
// buffer on a long sound, less would let it run dry.
void PulseSound::Output::feed(size_t bytes) {
    if (state != State::Ready || !stream)
        return;
    write(bytes);
    // With a pre-buffer PipeWire holds back the last bit of a sound for more:
    // silence, as asked for, plays it out.
    const pa_buffer_attr* attr = pa_stream_get_buffer_attr(stream);
    while (phase == Phase::Ending && !mixesAhead && attr && attr->prebuf > 0 && bytes >= FrameBytes) {
        void* data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(stream, &data, &size) < 0 || !data || size < FrameBytes)
            break;
        size = std::min(size, bytes) / FrameBytes * FrameBytes;
        std::memset(data, 0, size);
        pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= size;
    }
}

void PulseSound::Output::begin() {
    // From rest the server starts the stream by mixing again what its sink
    // mixed ahead, and whatever that had handed on (a recording of the
    // desktop) keeps the silence it had: the sound follows that span.
    const pa_timing_info* timing = pa_stream_get_timing_info(stream);
    const bool fromRest = corked || phase != Phase::Writing;
    leadIn = 0;
    if (mixesAhead && fromRest && timing)
        leadIn = pa_usec_to_bytes(timing->configured_sink_usec, &format()) / FrameBytes * FrameBytes;
    // What is queued of the last sound goes. The server may read on (silence)
    // before the new sound arrives: written where it reads then, it is not
    // left behind. (PipeWire's PulseAudio service takes that seek as an overrun
    // once it has read ahead, and needs none: it mixes nothing ahead.)
    if (pa_operation* op = pa_stream_flush(stream, nullptr, nullptr))
        pa_operation_unref(op);
    phase = Phase::Writing;
    replace = mixesAhead;
    written = 0;
    end = -1;
    endAt = 0;
    previousRead = -1;
    begun = pa_rtclock_now();
    // The whole sound at once, up to half the server's most for a stream:
    // nothing a busy machine does can then make it run dry, and a server that
    // reads more than it asked for (PipeWire's first cycle after a start takes
    // its whole quantum) cannot run ahead of it. A longer sound's rest follows
    // as the server asks.
    const pa_buffer_attr* attr = pa_stream_get_buffer_attr(stream);
    const size_t writable = pa_stream_writable_size(stream);
    const size_t whole = leadIn + size_t(voice.framesLeft()) * FrameBytes;
    write(std::max(writable == size_t(-1) ? 0 : writable, attr ? std::min(whole, size_t(attr->maxlength) / 2) : 0));
    cork(false);
    // A sound shorter than a pre-buffer (a buffer setting not the game's own)
    // would wait for more for good.
    if (attr && attr->prebuf > 0) {
        if (pa_operation* op = pa_stream_trigger(stream, nullptr, nullptr))
            pa_operation_unref(op);
    }
    askTiming();
}

// All of the sound is with the server: its end is awaited from the server's
// own clock, asked for every ClockUs.
void PulseSound::Output::awaitEnd() {
    phase = Phase::Ending;
    ending.start();
    const pa_usec_t at = pa_rtclock_now() + ClockUs;
    if (clock)
        pa_context_rttime_restart(context, clock, at);
    else
        clock = pa_context_rttime_new(context, at, OnClock, this);
}

qint64 PulseSound::Output::outputDelayMs() const {
    const pa_timing_info* timing = stream ? pa_stream_get_timing_info(stream) : nullptr;
    const pa_buffer_attr* attr = stream ? pa_stream_get_buffer_attr(stream) : nullptr;
    if (!timing || !attr)
        return OutputDelayMs;
    const pa_usec_t sink = std::max(timing->configured_sink_usec, timing->sink_usec);
    return qint64((2 * sink + pa_bytes_to_usec(attr->tlength, &format())) / PA_USEC_PER_MSEC) + 100;
}

void PulseSound::Output::timed() {
    if (phase != Phase::Ending || !stream)
        return;
    const pa_timing_info* t = pa_stream_get_timing_info(stream);
    if (!t)
        return;
    // Asked for after the sound's last write: the write index is its end.
    if (end < 0 && !t->write_index_corrupt)
        end = t->write_index;
    // (None yet: all of it since the sound's start, at most.)
    const qint64 lastRead = previousRead >= 0 ? previousRead : end - qint64(written);
    // The first report with the sound's end read: the sink plays what it read
    // last once it has played what it holds (less the silence it mixed in
    // since the stream ran dry), and the end that much earlier. PipeWire tells
    // no such delay: it plays what a cycle took (its quantum) over the next one.
    if (endAt == 0 && end >= 0 && !t->read_index_corrupt && t->read_index >= end) {
        const pa_usec_t now = pa_rtclock_now();
        const pa_usec_t told = now - std::min(now, pa_timeval_age(&t->timestamp));
        pa_usec_t ahead = t->sink_usec;
        if (!mixesAhead && t->read_index > lastRead)
            ahead += pa_bytes_to_usec(quint64(t->read_index - lastRead), &format());
        pa_usec_t back = pa_bytes_to_usec(quint64(t->read_index - end), &format());
        if (!t->playing && t->since_underrun > 0)
            back += pa_bytes_to_usec(quint64(t->since_underrun), &format());
        // And never before the sound could have played at all from its start.
        endAt =
            std::max(told + ahead - std::min(ahead, back), begun + pa_bytes_to_usec(written, &format())) + EndMarginUs;
    }
    if (!t->read_index_corrupt)
        previousRead = t->read_index;
}

// Corks the stream once the server has played the sound out.
bool PulseSound::Output::playedOut() {
    // A server that never tells: the sound's own length and the output's delay.
    const bool over = (endAt > 0 && pa_rtclock_now() >= endAt) ||
                      ending.elapsed() > qint64(pa_bytes_to_usec(written, &format()) / PA_USEC_PER_MSEC) +
                                             outputDelayMs() + MaxPlayToEndMs;
    if (over) {
        phase = Phase::Idle;
        heardToEnd = generation;
        cork(true); // a silent game costs nothing
    }
    return over;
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
            out.phase = Output::Phase::Idle;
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
    // Until the server reports the sound played out: bounded by the sound's
    // own length and the output's delay, and by MaxPlayToEndMs for a long one.
    pa_threaded_mainloop_lock(out_->loop);
    const qint64 delay = out_->outputDelayMs();
    pa_threaded_mainloop_unlock(out_->loop);
    QDeadlineTimer deadline(std::min<qint64>(sound->info.durationMs() + delay, MaxPlayToEndMs));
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
