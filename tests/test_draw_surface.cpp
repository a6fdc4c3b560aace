// The drawing surface: pictures in order, partly off it, and the parts that changed.
#include "Pictures.h"
#include "platform/Surface.h"
#include "platform/SurfaceWidget.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

TEST(DrawSurface, DrawsPicturesPartlyOffTheSurfaceAndSkipsHiddenOnes) {
    ImageList images;
    images.add("box", Solid(30, 30, qRgb(10, 200, 30)), false, 0);
    images.refresh("box");
    DrawSurface surface;
    surface.fillBlack();
    surface.draw(images.find("box"), -10, 540); // left and bottom parts off the surface
    surface.draw(images.find("box"), 740, -20);
    surface.draw(images.find("box"), 100, -1000); // hidden
    surface.present();
    const QImage& frame = surface.presented();
    EXPECT_EQ(frame.pixel(0, 549), qRgb(10, 200, 30));
    EXPECT_EQ(frame.pixel(19, 540), qRgb(10, 200, 30));
    EXPECT_EQ(frame.pixel(20, 540), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(749, 9), qRgb(10, 200, 30));
    EXPECT_EQ(frame.pixel(749, 10), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(100, 0), qRgb(0, 0, 0));
    // The widget paints the same frame from the pictures, black where none lies.
    SurfaceWidget widget(surface, nullptr);
    widget.resize(750, 550);
    QImage shown(750, 550, QImage::Format_RGB32);
    shown.fill(qRgb(255, 0, 255));
    widget.render(&shown, QPoint(), QRegion(), {});
    EXPECT_EQ(shown, frame);
}

TEST(DrawSurface, TellsWhichPartOfTheShownFrameChanged) {
    BoxOnTable scene;
    ImageList& images = scene.images;
    DrawSurface& surface = scene.surface;
    QList<QRegion> told;
    surface.setOnPresent([&](const QRegion& r) { told << r; });
    auto frame = [&](int boxX) { scene.frame(boxX); };
    frame(45);
    frame(45);
    frame(51);
    images.add("box", Solid(60, 60, qRgb(1, 2, 3)), false, 0); // a new picture, same place
    images.refresh("box");
    frame(51);
    surface.fillBlack();
    surface.present(); // the table is gone: everything it covered changed
    surface.fillBlack();
    surface.presentWhole(); // the same black frame, sent whole when asked
    ASSERT_EQ(told.size(), 5) << "an unchanged frame is not sent again";
    EXPECT_EQ(told[0], QRegion(0, 0, 750, 550));
    EXPECT_EQ(told[1], QRegion(45, 45, 60, 60) + QRegion(51, 45, 60, 60));
    EXPECT_EQ(told[2], QRegion(51, 45, 60, 60));
    EXPECT_EQ(told[3], QRegion(0, 0, 750, 550));
    EXPECT_EQ(told[4], QRegion(0, 0, 750, 550));
}

// The threads of this process.
int ThreadsNow() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A frame painted into a region of many rectangles (the window less the panels
// over it) starts none of Qt's drawing threads: where memory is scarce, a
// drawing thread that cannot start ends the program.
TEST(DrawSurface, PaintingAFrameInManyRectanglesStartsNoDrawingThreads) {
    BoxOnTable scene;
    scene.frame(45);
    const QRegion region = QRegion(0, 0, 750, 550) - QRegion(175, 167, 400, 250);
    QImage shown(750, 550, QImage::Format_RGB32);
    shown.fill(Qt::white);
    const int before = ThreadsNow();
    {
        QPainter painter(&shown);
        painter.setClipRegion(region); // as a widget's paint has it
        scene.surface.paint(painter, region);
    }
    EXPECT_LE(ThreadsNow(), before) << "no thread started";
    const QImage whole = scene.surface.presented();
    for (const QRect& r : region)
        EXPECT_EQ(shown.copy(r), whole.copy(r));
    EXPECT_EQ(shown.pixel(300, 300), qRgb(255, 255, 255)) << "nothing outside the region";
}

} // namespace
