// The widget that shows the drawing surface: it paints what changed, at once.
#include "Pictures.h"
#include "platform/Surface.h"
#include "platform/SurfaceWidget.h"

#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

// Counts the paint events a widget gets and keeps the region of each.
class PaintWatch : public QObject {
public:
    QList<QRegion> painted;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            painted << static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

TEST(SurfaceWidget, APresentedFramePaintsItsChangedPartAtOnceAndNothingMoreLater) {
    BoxOnTable scene;
    SurfaceWidget widget(scene.surface, nullptr);
    widget.resize(750, 550);
    auto frame = [&](int boxX) { scene.frame(boxX); };
    frame(45);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    PaintWatch watch;
    widget.installEventFilter(&watch);

    frame(51);
    // Within the present itself, without a turn of the event loop.
    ASSERT_EQ(watch.painted.size(), 1);
    EXPECT_EQ(watch.painted[0], QRegion(45, 45, 60, 60) + QRegion(51, 45, 60, 60));
    frame(51); // unchanged: nothing to paint
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.painted.size(), 1) << "no update left behind for the event loop";
    QImage shown(750, 550, QImage::Format_RGB32);
    widget.render(&shown, QPoint(), QRegion(), {});
    EXPECT_EQ(shown, scene.surface.presented());
}

} // namespace
