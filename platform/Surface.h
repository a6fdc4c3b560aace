#pragma once

#include "platform/ImageList.h"

#include <QImage>
#include <QRegion>
#include <functional>
#include <vector>

class QPainter;

namespace scrubbix {

// The size of the drawing surface, which is the main window's.
inline constexpr int SurfaceWidth = 750;
inline constexpr int SurfaceHeight = 550;

// The drawing surface. A frame is fillBlack(), the pictures in drawing order,
// then present(). The surface keeps no frame of its own: it keeps the pictures
// of the last presented frame, and the widget paints them straight onto the
// screen just where this frame differs from the last one: the union of the
// boxes of every picture that is new, moved, changed or gone. So the shown
// frame is always the frame drawn whole, at the cost of the changed boxes
// alone; a new table picture changes all of it.
class DrawSurface {
public:
    DrawSurface(int width = SurfaceWidth, int height = SurfaceHeight);

    void fillBlack();
    void draw(const ImageList::Item& item, int x, int y); // may lie partly or wholly off the surface
    void present();
    // The same frame, all of it to be painted again, where the table itself is new.
    void presentWhole();

    // Paints the part of the last presented frame that lies in the region:
    // black, then the parts of the pictures there, in order.
    void paint(QPainter& painter, const QRegion& region) const;
    // The last presented frame drawn whole from black: what the widget shows.
    QImage presented() const;
    // A seam for the tests: how many frames were presented, so a test tells a
    // frame drawn from one left out without a screen.
    int presentCount() const { return presents_; }
    // Told after each present which part of the shown frame changed.
    void setOnPresent(std::function<void(const QRegion&)> f) { onPresent_ = std::move(f); }

private:
    struct Drawn {
        QImage image; // shares the item's drawable as it was at the draw
        QRect box;    // where it lies, clipped to the surface
        QPoint at;
        bool sameAs(const Drawn& o) const { return image.cacheKey() == o.image.cacheKey() && at == o.at; }
    };
    QRegion changedSincePresented() const;
    void presentRegion(const QRegion& changed);

    QRect rect_;
    std::vector<Drawn> drawing_, presentedDrawing_;
    bool anyPresented_ = false;
    int presents_ = 0;
    std::function<void(const QRegion&)> onPresent_;
};

} // namespace scrubbix
