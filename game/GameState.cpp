#include "game/GameState.h"

namespace scrubbix {

void ResetForNewGame(GameState& s) {
    s.PlayerX = StartX;
    s.PlayerY = StartY;
    s.SpeedUpCount = 0;
    // A bonus is drawn when the count reaches 17: starting at 10, the first comes
    // with the seventh stain, then one every seventeen.
    s.BonusCount = 10;
    s.WallCount = 0;
    s.Speed = StartSpeed;
    s.Direction.clear();
    s.Points = 0;
    s.Lives = StartLives;
    s.GreenOffered = 0;
    s.RedOffered = 0;
    s.YellowOffered = 0;
    for (Bonus b : AllBonuses)
        s.bonusY(b) = Hidden;
    s.WallTop = Hidden;
}

void ResetForNextLife(GameState& s) {
    s.PlayerX = StartX;
    s.PlayerY = StartY;
    s.Speed = StartSpeed;
    s.Direction.clear();
}

} // namespace scrubbix
