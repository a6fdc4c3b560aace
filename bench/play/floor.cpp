// The floor of tools/play-cpu.sh: the least a loop costs that paints and sends
// the whole 750 x 550 frame 60 times a second, paced by the game's own tick and
// sent the way Qt sends a whole window by default.
#include "bench/play/Paced.h"

#include <QApplication>
#include <QPainter>

namespace {

class Floor : public QWidget {
public:
    Floor() { setAttribute(Qt::WA_OpaquePaintEvent); }
    const scrubbix::play::FrameCount& count() const { return count_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).drawImage(0, 0, picture_);
        count_.painted();
    }

private:
    QImage picture_ = scrubbix::play::Picture();
    scrubbix::play::FrameCount count_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Floor floor;
    return scrubbix::play::RunPaced(floor, QStringLiteral("floor"), floor.count(), [&floor] { floor.update(); });
}
