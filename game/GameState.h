#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace scrubbix {

// Sentinels for a bonus's Y (and the wall's top).
inline constexpr int Hidden = -1000;
inline constexpr int Pending = -500;
inline constexpr int ShownFrom = -999; // a bonus is shown when its Y is at least this

// The track, for the player's top-left corner, on the drawing surface.
inline constexpr int PlayerSize = 60;
inline constexpr int StainSize = 30;
inline constexpr int BonusWidth = 100; // green and red bonuses
inline constexpr int BonusHeight = 25;
inline constexpr int YellowSize = 30;

inline constexpr int OuterLeft = 0;
inline constexpr int OuterRight = 690;
inline constexpr int OuterTop = 0;
inline constexpr int OuterBottom = 490;
inline constexpr int InnerLeft = 90;    // the box touches the middle from the left column
inline constexpr int InnerRight = 600;  // ... from the right column
inline constexpr int InnerTop = 90;     // ... from the top band
inline constexpr int InnerBottom = 400; // ... from the bottom band

// Halves: left when PlayerX <= HalfX, upper when PlayerY <= HalfY.
inline constexpr int HalfX = 345;
inline constexpr int HalfY = 245;

// Stain zones: a column when StainX <= StainColumnLeft or >= StainColumnRight,
// otherwise the top band or the bottom band. Every bound is a place a stain can take.
inline constexpr int StainMin = 30;
inline constexpr int StainMaxX = 690;
inline constexpr int StainMaxY = 490;
inline constexpr int StainColumnLeft = 90;
inline constexpr int StainColumnRight = 630;
inline constexpr int StainTopBandMax = 90;
inline constexpr int StainBottomBandMin = 430;
// The middle of the stain's range: a stain placed again away from the player
// lies in the other half.
inline constexpr int StainMidX = (StainMin + StainMaxX) / 2;
inline constexpr int StainMidY = (StainMin + StainMaxY) / 2;

// The wall panel: only its top changes (Hidden, 0 or 400).
inline constexpr int WallLeft = 370;
inline constexpr int WallWidth = 10;
inline constexpr int WallHeight = 150;
inline constexpr int WallTopBand = 0;
inline constexpr int WallBottomBand = 400;

inline constexpr int StartX = 45;
inline constexpr int StartY = 45;
inline constexpr int StartSpeed = 6;
// The spare lives of a new game, one life icon each.
inline constexpr int StartLives = 2;
inline constexpr int MaxAutoSpeed = 38;

// Directions of travel; empty means standing.
inline const std::string Oben = "oben";
inline const std::string Unten = "unten";
inline const std::string Links = "links";
inline const std::string Rechts = "rechts";

enum class Bonus { GreenLessSpeed, Green12, RedMoreSpeed, RedWall, YellowRisk };
inline constexpr std::array<Bonus, 5> AllBonuses = {Bonus::GreenLessSpeed, Bonus::Green12, Bonus::RedMoreSpeed,
                                                    Bonus::RedWall, Bonus::YellowRisk};

struct GameState {
    std::int32_t PlayerX = 0, PlayerY = 0;
    std::int32_t StainX = 0, StainY = 0;
    std::int32_t StainPicture = 0;
    std::array<std::int32_t, AllBonuses.size()> BonusX{}, BonusY{}; // indexed by Bonus
    std::int32_t Speed = 0;
    std::int32_t Points = 0;
    std::int32_t SpeedUpCount = 0;
    std::int32_t BonusCount = 0;
    std::int32_t WallCount = 0;
    std::int32_t Lives = 0;
    std::string Direction;
    std::uint8_t GreenOffered = 0;
    std::uint8_t RedOffered = 0;
    std::uint8_t YellowOffered = 0;
    std::int32_t WallTop = Hidden; // the top of the wall panel PMauer

    std::int32_t& bonusX(Bonus b) { return BonusX[static_cast<std::size_t>(b)]; }
    std::int32_t& bonusY(Bonus b) { return BonusY[static_cast<std::size_t>(b)]; }
    std::int32_t bonusX(Bonus b) const { return BonusX[static_cast<std::size_t>(b)]; }
    std::int32_t bonusY(Bonus b) const { return BonusY[static_cast<std::size_t>(b)]; }
    bool wallStands() const { return WallTop > Hidden; }
};

inline bool IsShown(int bonusY) { return bonusY >= ShownFrom; }

// The variables a new game sets (the first stain is placed separately).
void ResetForNewGame(GameState& s);
// The variables the next life sets.
void ResetForNextLife(GameState& s);

} // namespace scrubbix
