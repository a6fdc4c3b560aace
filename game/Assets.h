#pragma once

#include "game/GameState.h"

#include <QString>

namespace scrubbix {

// The game's names for its sounds and pictures. The window's catalogue
// (shell/Catalogue.h) knows the file behind each.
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
inline const QString ItemSpieler = QStringLiteral("Spieler");
inline const QString ItemPunkt = QStringLiteral("Punkt");
inline const QString ItemHintergrund = QStringLiteral("Hintergrund");
QString ItemName(Bonus b);

} // namespace scrubbix
