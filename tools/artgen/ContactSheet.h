#pragma once

#include "Paint.h"

#include <vector>

namespace artgen {

// Every picture at 1x and 4x, labelled, transparent parts on a checkerboard.
QImage makeContactSheet(const std::vector<Picture>& pictures);

} // namespace artgen
