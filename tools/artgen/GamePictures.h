#pragma once

#include "Paint.h"

#include <vector>

namespace artgen {

// Stain1..7, 30 x 30 on the sprite key; `wood` is the table colour that
// translucent stains are mixed onto.
std::vector<Picture> makeStains(const Rgb& wood);

// The bonus pictures, labelled and plain, on the sprite key.
std::vector<Picture> makeBonuses();

} // namespace artgen
