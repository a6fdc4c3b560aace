#pragma once

#include "platform/Services.h"
#include "platform/Wav.h"

#include <memory>

namespace scrubbix {

// The game's sounds through the desktop's sound server (PulseAudio, or
// PipeWire through its PulseAudio service).
//
// Why this path: a game's short sounds must be heard from their start. A new
// server stream for every play (what QSoundEffect does) loses most of them
// while the stream opens; SDL2 keeps its output fed with silence and costs
// 1.2 to 3 % of a core while nothing plays; libcanberra plays no 32-bit or
// 3- to 8-channel PCM, which the header check accepts. So the game keeps one
// stream of its own, opened at start-up, with its one voice (Voice) mixed into
// it: corked while silent it costs nothing, and a sound starts within the
// stream's short buffer. A new sound replaces what is queued from where the
// server reads; its end is known from the server's clock, and the stream is
// corked then.
//
// Without a server, or while it is gone, every sound is silent at once and
// nothing waits; a server that (re)appears is connected to by a later sound.
// The connection never starts a server itself.
//
// A connection costs address space: libpulse's memory pool (64 MiB) and the
// server's pools it maps (64 MiB each). Where memory is scarce that is more
// than the window's own start-up needs, so the game connects once its window
// is up (Connect::Later, then connect()); sounds before that are silent.
class PulseSound final : public Sound {
public:
    enum class Connect { Now, Later };
    // Starts the output's own thread; the rest happens there. Connect::Now
    // starts connecting at once.
    explicit PulseSound(Connect when = Connect::Now);
    ~PulseSound() override;
    PulseSound(const PulseSound&) = delete;
    PulseSound& operator=(const PulseSound&) = delete;

    void play(const QString& path) override;
    void playToEnd(const QString& path) override;

    // The longest wait of playToEnd(), whatever the sound's length.
    static constexpr qint64 MaxPlayToEndMs = 2000;
    // What playToEnd() waits beyond a sound's length for the server to play it
    // out while the server has not told the output's latency yet.
    static constexpr qint64 OutputDelayMs = 500;
    // The stream's buffer the game asks for: about the most a sound starts
    // late, unless the environment or the server forces a longer one.
    static constexpr qint64 BufferMs = 20;

    // Starts connecting to the server, once; later calls change nothing.
    void connect();

    // A seam for tests: waits until the output is open or known to be
    // missing, at most timeoutMs; true when it is open.
    bool waitForOutput(int timeoutMs);

    // The stack of the output's thread: libpulse's main loop and the mixing
    // need a few kilobytes of it, the usual 8 MiB is address space lost.
    static constexpr size_t ThreadStackBytes = size_t(1) << 20;

    struct Output;

private:
    // Starts the file's sound in place of the one playing; the sound's
    // number, 0 when nothing plays.
    quint64 start(const std::shared_ptr<const WavSound>& sound);
    std::unique_ptr<Output> out_;
    WavCache cache_;
};

} // namespace scrubbix
