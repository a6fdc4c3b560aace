#include "help/Centring.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace scrubbix {
namespace {

// How long after a showing the window follows the frame the window system
// reports, and how often at most.
constexpr int CentringWindowMs = 1500;
constexpr int MaxCentringCorrections = 4;

} // namespace

Centring::Centring(QWidget& window, QMargins usualFrame, std::function<QMargins()> reported,
                   std::function<qint64()> nowMs)
    : window_(window), usualFrame_(usualFrame), reported_(std::move(reported)), nowMs_(std::move(nowMs)) {}

void Centring::centreOn(QScreen* screen) {
    screen_ = screen ? screen : window_.screen();
    if (!screen_)
        screen_ = QGuiApplication::primaryScreen();
    corrections_ = 0;
    followUntilMs_ = nowMs_() + CentringWindowMs;
    centre();
}

QMargins Centring::frame() const {
    if (everShown_ && window_.windowHandle())
        return reported_();
    return usualFrame_;
}

// Where the client area goes for the window, with the frame as known, to lie
// centred. Placed by its client area, the window does not depend on what Qt
// has learnt of the frame by the time it moves.
QRect Centring::centredGeometry() const {
    const QMargins m = frame();
    const QRect outer(QPoint(), window_.size().grownBy(m));
    const QPoint frameTopLeft = screen_->availableGeometry().center() - outer.center();
    return {frameTopLeft + QPoint(m.left(), m.top()), window_.size()};
}

void Centring::centre() {
    if (!screen_)
        return;
    placedWithFrame_ = frame();
    window_.setGeometry(centredGeometry());
}

void Centring::followFrame() {
    if (nowMs_() > followUntilMs_ || !everShown_ || !screen_ || corrections_ >= MaxCentringCorrections)
        return;
    if (frame() == placedWithFrame_)
        return;
    ++corrections_;
    centre();
}

} // namespace scrubbix
