/*
 * Gives each bonus the name its picture has in the image list, which DrawScene uses to find and
 * refresh it.
 */
#include "game/Assets.h"

namespace scrubbix {

const char* ItemName(Bonus b) {
    switch (b) {
    case Bonus::GreenLessSpeed: return "GreenLessSpeed";
    case Bonus::Green12: return "Green12";
    case Bonus::RedMoreSpeed: return "RedMoreSpeed";
    case Bonus::RedWall: return "RedWall";
    case Bonus::YellowRisk: break;
    }
    return "YellowRisk";
}

} // namespace scrubbix
