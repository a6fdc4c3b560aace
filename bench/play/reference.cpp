// The reference of tools/play-cpu.sh: the least Qt Widgets can do for the
// game's job. A 64 x 64 box moves over a 750 x 550 picture at 60 frames a
// second, paced by the game's own tick; each frame asks for the old and the
// new box only, and frames reach the X server the way the game sends them.
#include "bench/play/Paced.h"
#include "platform/X11.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int Side = 64;
constexpr int Step = 6; // pixels a frame, the cloth's pace in the middle of a game

class Reference : public QWidget {
public:
    Reference() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        box_.fill(qRgb(120, 190, 235));
    }
    const scrubbix::play::FrameCount& count() const { return count_; }

    // Around the picture along a band 20 pixels in from its edge, clockwise.
    void move() {
        const QRect before = boxRect();
        const int right = 750 - 20 - Side;
        const int bottom = 550 - 20 - Side;
        if (at_.y() == 20 && at_.x() < right)
            at_.setX(std::min(right, at_.x() + Step));
        else if (at_.x() == right && at_.y() < bottom)
            at_.setY(std::min(bottom, at_.y() + Step));
        else if (at_.y() == bottom && at_.x() > 20)
            at_.setX(std::max(20, at_.x() - Step));
        else
            at_.setY(std::max(20, at_.y() - Step));
        update(before);
        update(boxRect());
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this); // clipped to the asked region
        for (const QRect& r : event->region())
            painter.drawImage(r.topLeft(), picture_, r);
        painter.drawImage(at_, box_);
        count_.painted();
    }

private:
    QRect boxRect() const { return {at_, QSize(Side, Side)}; }

    QImage picture_ = scrubbix::play::Picture();
    QImage box_{Side, Side, QImage::Format_RGB32};
    QPoint at_{20, 20};
    scrubbix::play::FrameCount count_;
};

} // namespace

int main(int argc, char** argv) {
    scrubbix::ChooseX11ImageTransfer(); // as the game does, before the display is opened
    QApplication app(argc, argv);
    Reference reference;
    return scrubbix::play::RunPaced(reference, QStringLiteral("reference"), reference.count(),
                                    [&reference] { reference.move(); });
}
