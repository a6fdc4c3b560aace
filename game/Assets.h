#pragma once

#include "game/GameState.h"

namespace scrubbix {

// The game's names for its sounds. The window's catalogue
// (catalogue/Catalogue.h) knows the file behind each, and the pictures.
enum class GameSound {
    MenuMove,
    MenuClick,
    Point,
    MoreSpeed,
    BonusSlow,
    Bonus12,
    BonusFast,
    BonusWall,
    LifeLost,
    GameOver
};

} // namespace scrubbix
