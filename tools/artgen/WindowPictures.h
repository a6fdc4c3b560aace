#pragma once

#include "Paint.h"

namespace artgen {

// The pictures of the window definition (resources/).
Picture makeBackground();
Picture makeTitle();
Picture makeLife();
Picture makeLogo();
Picture makePlayer();
Picture makeProgramIcon();

// Average colour of the wooden track, so that translucent stains can be mixed onto it.
Rgb averageTrackColour(const QImage& background);

} // namespace artgen
