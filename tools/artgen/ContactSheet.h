#pragma once

#include "Paint.h"

#include <vector>

namespace artgen {

// Every picture at 1x and 4x, labelled, transparent parts on a checkerboard.
QImage makeContactSheet(const std::vector<Picture>& pictures);

// Each stain as the player meets it: on a piece of the track's wood (from the
// table picture as written), so the sheet shows how well it stands out.
std::vector<Picture> stainsOnWood(const std::vector<Picture>& written);

} // namespace artgen
