#pragma once

#include <QWidget>

namespace scrubbix {

class DrawSurface;

// The widget that shows the last presented frame, scaled without smoothing:
// each paint draws the asked-for part from the frame's pictures.
class SurfaceWidget : public QWidget {
    Q_OBJECT
public:
    SurfaceWidget(DrawSurface& surface, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DrawSurface& surface_;
};

} // namespace scrubbix
