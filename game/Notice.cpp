/*
 * Maps a notice to its colour: lime for the two green bonuses, red for the two red ones, yellow
 * for the rest.
 */
#include "game/Notice.h"

namespace scrubbix {

Rgb NoticeRgb(Notice n) {
    constexpr Rgb yellow{255, 255, 0};
    constexpr Rgb lime{0, 255, 0};
    constexpr Rgb red{255, 0, 0};
    switch (n) {
    case Notice::LessSpeed:
    case Notice::NewPoints: return lime;
    case Notice::ALotMoreSpeed:
    case Notice::AvoidTheWall: return red;
    case Notice::StartHint:
    case Notice::MoreSpeed:
    case Notice::LifeLost:
    case Notice::GameOver: break;
    }
    return yellow;
}

} // namespace scrubbix
