#pragma once

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>

#include <functional>

class QWidget;

namespace scrubbix {

// Keeps a window centred on a screen by its client area. The window system
// reports the real frame only once the window is on screen, under a window
// manager some moments after it is mapped; until then the usual frame is the
// best guess, and each report that follows within a short while centres the
// window again with the frame as reported. Only a frame reported anew moves
// it: a move by the player stays, however soon after opening.
class Centring {
public:
    // The window's client size stays as it is; `usualFrame` is the guess and
    // `reported` asks the window system for the frame once it is on screen.
    // `nowMs` is a steady clock in milliseconds that times the following: the
    // seam by which tests bring a frame reported late.
    Centring(QWidget& window, QMargins usualFrame, std::function<QMargins()> reported, std::function<qint64()> nowMs);

    // Centres the window on the screen (its own, else the primary one) now and
    // follows the frame's reports for a while.
    void centreOn(QScreen* screen);
    // To be called from the window's show event.
    void shown() { everShown_ = true; }
    // To be called after the window has handled a move, resize, show or
    // activation: a frame reported anew centres it again.
    void followFrame();

private:
    QMargins frame() const;
    QRect centredGeometry() const;
    void centre();

    QWidget& window_;
    const QMargins usualFrame_;
    const std::function<QMargins()> reported_;
    const std::function<qint64()> nowMs_;
    QPointer<QScreen> screen_;
    bool everShown_ = false;
    int corrections_ = 0;
    QMargins placedWithFrame_; // the frame the last centring went by
    qint64 followUntilMs_ = 0; // until then, reports of the frame centre the window again
};

} // namespace scrubbix
