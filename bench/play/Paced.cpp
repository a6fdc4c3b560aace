/*
 * Runs a test window on the game's tick and measures how often it paints. RunPaced shows the
 * window and calls the caller's function on each tick; the window's paint handler is expected to
 * report to the FrameCount passed in. When a signal ends the event loop, the totals are printed.
 */
#include "bench/play/Paced.h"

#include "platform/TickTimer.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace scrubbix::play {

QImage Picture() {
    QImage picture(750, 550, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x & 255, y & 255, (x * y) & 255));
    return picture;
}

void FrameCount::painted() {
    if (frames_ == 0)
        clock_.start();
    const qint64 nowNs = clock_.nsecsElapsed();
    // A longer gap is left out of both the time and the count: frames at 0, 20, 40 and 540 ms give
    // 2 intervals over 40 ms, so 50 a second.
    if (frames_ > 0 && nowNs - lastNs_ < 100'000'000) {
        tickingNs_ += nowNs - lastNs_;
        ++intervals_;
    }
    lastNs_ = nowNs;
    ++frames_;
}

double FrameCount::perSecond() const { return intervals_ == 0 ? 0.0 : intervals_ * 1e9 / double(tickingNs_); }

namespace {

// The handler writes to [0] and the notifier watches [1].
int signalSocket[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &byte, 1);
}

} // namespace

int RunPaced(QWidget& window, const QString& title, const FrameCount& count, const std::function<void()>& tick) {
    // A signal only writes a byte; the event loop reads it and ends the program.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSocket) != 0) {
        std::perror("socketpair");
        return 1;
    }
    QSocketNotifier notifier(signalSocket[1], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, qApp, [] { QApplication::quit(); });
    // Installed only once the socket pair exists, since the handler writes to it.
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    TickTimer timer;
    QObject::connect(&timer, &TickTimer::tick, &window, tick);
    window.setWindowTitle(title);
    window.setFixedSize(750, 550);
    window.show();
    timer.start();
    const int status = QApplication::exec();
    std::printf("%s: %d frames painted, %.2f a second\n", qPrintable(title), count.frames(), count.perSecond());
    return status;
}

} // namespace scrubbix::play
