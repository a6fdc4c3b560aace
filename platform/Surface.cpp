#include "platform/Surface.h"

#include <QPainter>

namespace scrubbix {

DrawSurface::DrawSurface(int width, int height) : rect_(0, 0, width, height) {}

void DrawSurface::fillBlack() { drawing_.clear(); }

void DrawSurface::draw(const ImageList::Item& item, int x, int y) {
    if (item.drawable.isNull())
        return;
    const QRect box = QRect(x, y, item.drawable.width(), item.drawable.height()).intersected(rect_);
    if (box.isEmpty())
        return;
    drawing_.push_back({item.drawable, box, QPoint(x, y)});
}

QRegion DrawSurface::changedSincePresented() const {
    if (!anyPresented_)
        return QRegion(rect_);
    QRegion changed;
    const std::size_t n = std::max(drawing_.size(), presentedDrawing_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const bool inNew = i < drawing_.size(), inOld = i < presentedDrawing_.size();
        if (inNew && inOld && drawing_[i].sameAs(presentedDrawing_[i]))
            continue;
        if (inNew)
            changed += drawing_[i].box;
        if (inOld)
            changed += presentedDrawing_[i].box;
    }
    return changed;
}

void DrawSurface::present() { presentRegion(changedSincePresented()); }

void DrawSurface::presentWhole() { presentRegion(QRegion(rect_)); }

void DrawSurface::presentRegion(const QRegion& changed) {
    std::swap(drawing_, presentedDrawing_);
    drawing_.clear();
    anyPresented_ = true;
    ++presents_;
    if (onPresent_ && !changed.isEmpty())
        onPresent_(changed);
}

void DrawSurface::paint(QPainter& painter, const QRegion& region) const {
    // Each rectangle gets the black fill and then the parts of the pictures
    // that lie in it, in order.
    for (const QRect& asked : region) {
        const QRect r = asked.intersected(rect_);
        if (r.isEmpty())
            continue;
        // One rectangle at a time: under a clip of many, Qt draws a large picture
        // on worker threads it starts for it, each asking for a stack of its own,
        // and where memory is scarce a thread that cannot start ends the game.
        painter.setClipRect(r);
        const bool coveredByFirst = !presentedDrawing_.empty() && !presentedDrawing_.front().image.hasAlphaChannel() &&
                                    presentedDrawing_.front().box.contains(r);
        if (!coveredByFirst) // the table hides the black everywhere
            painter.fillRect(r, Qt::black);
        for (const Drawn& d : presentedDrawing_) {
            const QRect part = d.box.intersected(r);
            if (!part.isEmpty())
                painter.drawImage(part.topLeft(), d.image, part.translated(-d.at));
        }
    }
}

QImage DrawSurface::presented() const {
    QImage whole(rect_.size(), QImage::Format_RGB32);
    whole.fill(Qt::black);
    QPainter painter(&whole);
    for (const Drawn& d : presentedDrawing_)
        painter.drawImage(d.at, d.image);
    return whole;
}

} // namespace scrubbix
