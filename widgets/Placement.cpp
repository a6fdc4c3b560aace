#include "widgets/Placement.h"

#include <algorithm>

namespace scrubbix {

QRect PlacedClientGeometry(QSize client, QMargins frame, QRect available, QRect geometry) {
    const QSize outer = client.grownBy(frame);
    const QRect area = !available.isEmpty() ? available : geometry;
    QPoint frameTopLeft;
    if (!area.isEmpty()) {
        // The same centre as QRect::center() gives for a box of the frame's size.
        frameTopLeft = area.center() - QRect(QPoint(), outer).center();
        frameTopLeft.rx() = std::max(frameTopLeft.x(), area.left());
        frameTopLeft.ry() = std::max(frameTopLeft.y(), area.top());
    }
    return {frameTopLeft + QPoint(frame.left(), frame.top()), client};
}

} // namespace scrubbix
