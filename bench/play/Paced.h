#pragma once

// What the programs that tools/play-cpu.sh runs beside the game share: their
// picture, and a window shown and driven by the game's own 60 Hz tick.

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <functional>

namespace scrubbix::play {

// A 750 x 550 picture with detail everywhere, so no part of it is cheap to send.
QImage Picture();

// Counts the frames a window paints, from its first to its last.
class FrameCount {
public:
    void painted();
    // Frames a second while the window ticks: the gaps of a tenth of a second
    // or more, while another window was in front, do not count; 0 before two
    // frames.
    double perSecond() const;
    int frames() const { return frames_; }

private:
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 tickingNs_ = 0;
    int intervals_ = 0;
    int frames_ = 0;
};

// Shows `window` at 750 x 550 with `title` and calls `tick` on each tick of the
// game's timer until the program gets SIGTERM or SIGINT; then prints how many
// frames `count` saw and at what rate, and returns the exit code.
int RunPaced(QWidget& window, const QString& title, const FrameCount& count, const std::function<void()>& tick);

} // namespace scrubbix::play
