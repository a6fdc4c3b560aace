#pragma once

#include "game/GameState.h"

namespace scrubbix {

// The game's names for its sounds and pictures. The window's catalogue
// (catalogue/Catalogue.h) knows the file behind each.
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

// The items of the image list the scene is drawn from.
inline constexpr const char* ItemSpieler = "Spieler";
inline constexpr const char* ItemPunkt = "Punkt";
inline constexpr const char* ItemHintergrund = "Hintergrund";
const char* ItemName(Bonus b);

} // namespace scrubbix
