#include "platform/SurfaceWidget.h"

#include "platform/Surface.h"

#include <QPaintEvent>
#include <QPainter>

namespace scrubbix {

SurfaceWidget::SurfaceWidget(DrawSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Painted at once rather than at the next turn of the event loop: a frame
    // reaches the screen within its tick, without a posted update request and
    // the wake-up it costs sixty times a second.
    surface_.setOnPresent([this](const QRegion& changed) { repaint(changed); });
}

void SurfaceWidget::paintEvent(QPaintEvent* e) {
    // Only the rectangles asked for: the rest of the window keeps what it shows.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    surface_.paint(painter, e->region());
}

} // namespace scrubbix
