#pragma once

#include "game/GameState.h"
#include "platform/Surface.h"

#include <QImage>
#include <QPainter>

namespace scrubbix {

// Stands in for the window's backing store: after each present the changed
// part of the frame is painted into it, as the surface widget's paint does.
struct ShownFrame {
    QImage store{SurfaceWidth, SurfaceHeight, QImage::Format_RGB32};

    explicit ShownFrame(DrawSurface& surface) {
        store.fill(Qt::black);
        surface.setOnPresent([this, &surface](const QRegion& changed) {
            QPainter painter(&store);
            surface.paint(painter, changed);
        });
    }
    ShownFrame(const ShownFrame&) = delete;
    ShownFrame& operator=(const ShownFrame&) = delete;
};

} // namespace scrubbix
