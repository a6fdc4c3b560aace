#pragma once

#include "Paint.h"

#include <QByteArray>
#include <vector>

namespace artgen {

// The pictures of the window definition (resources/).
Picture makeBackground();
Picture makeTitle();
Picture makeLife();
Picture makeLogo();
Picture makePlayer();
Picture makeProgramIcon();

// The desktop's icons: hicolor PNGs at the usual sizes and one scalable SVG.
std::vector<Picture> makeDesktopIcons();
QByteArray makeScalableIcon();

// Average colour of the wooden track, so that translucent stains can be mixed onto it.
Rgb averageTrackColour(const QImage& background);

} // namespace artgen
