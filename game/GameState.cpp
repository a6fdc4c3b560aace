#include "game/GameState.h"

namespace scrubbix {

std::int32_t& GameState::bonusX(Bonus b) {
    switch (b) {
    case Bonus::GreenLessSpeed: return GreenLessSpeedX;
    case Bonus::Green12: return Green12X;
    case Bonus::RedMoreSpeed: return RedMoreSpeedX;
    case Bonus::RedWall: return RedWallX;
    case Bonus::YellowRisk: break;
    }
    return YellowRiskX;
}

std::int32_t& GameState::bonusY(Bonus b) {
    switch (b) {
    case Bonus::GreenLessSpeed: return GreenLessSpeedY;
    case Bonus::Green12: return Green12Y;
    case Bonus::RedMoreSpeed: return RedMoreSpeedY;
    case Bonus::RedWall: return RedWallY;
    case Bonus::YellowRisk: break;
    }
    return YellowRiskY;
}

void ResetForNewGame(GameState& s) {
    s.PlayerX = StartX;
    s.PlayerY = StartY;
    s.SpeedUpCount = 0;
    s.BonusCount = 10;
    s.WallCount = 0;
    s.Speed = StartSpeed;
    s.Direction.clear();
    s.Points = 0;
    s.Lives = 2;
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
