#pragma once

#include "game/Assets.h"
#include "game/GameState.h"
#include "game/Notice.h"
#include "game/Random.h"

namespace scrubbix {

// What happens in the game, as the rules find it, in the order it happens.
// Each event does nothing unless overridden, so a listener takes only the
// events it shows or checks.
class GameEvents {
public:
    virtual ~GameEvents() = default;
    virtual void sound(GameSound /*sound*/) {}
    virtual void notice(Notice /*n*/) {}
    virtual void pointsChanged(int /*points*/) {}
    virtual void crashed() {}                   // the run ends where it is
    virtual void lifeLost(int /*livesLeft*/) {} // after a crash with a spare life
    virtual void wallRenewed() {}               // the wall bonus: the wall stands black for six stains
    virtual void wallMoved(int /*top*/) {}      // WallTop: Hidden, WallTopBand or WallBottomBand
    // The stain's or a bonus's picture is wanted. False when it cannot be had
    // (its failure is reported where it is loaded): the item keeps its last good
    // picture.
    virtual bool stainPictureWanted(int /*stainPicture*/) { return true; }
    virtual bool bonusPictureWanted(Bonus /*b*/) { return true; } // the labelled one
};

enum class Quadrant { UpperLeft, LowerLeft, UpperRight, LowerRight };
Quadrant QuadrantOf(int playerX, int playerY);

// Box tests, in game coordinates. Touching counts where the rules say so.
bool TouchesWall(const GameState& s, int playerX, int playerY);
bool StainWipedUp(const GameState& s);
bool TouchesBonus(const GameState& s, Bonus b);

// After the pickups: a crash ends the run where it happened; otherwise the
// player moves, stays on the track and is pushed back off the wall.
bool CrashTest(const GameState& s);
void HandleCrash(GameState& s, GameEvents& e);
void Move(GameState& s);
void Clamp(GameState& s);
void PushBackFromWall(GameState& s);

// Bonus effects and draws.
int SpeedAfterGreenLessSpeed(int speed);
int SpeedUpCountAfterGreen12(int count);
enum class BonusColour { Green, Red, Yellow };
BonusColour DrawBonusColour(GameState& s, Random& r); // reads and updates the offered flags
void DrawBonus(GameState& s, Random& r);              // marks exactly one bonus Pending
struct Spot {
    int x, y;
    bool operator==(const Spot&) const = default;
};
Spot BonusSpot(Bonus b, Quadrant playerQuadrant);

// A new stain's place: drawn over the track, drawn once more across from the
// player when it falls near them, then moved off a standing wall.
void PlaceStainAwayFromPlayer(GameState& s, Random& r);
void KeepStainClearOfWall(GameState& s, Random& r);

// The first stain of a game: its place, then its picture.
void PlaceFirstStain(GameState& s, Random& r, GameEvents& e);

// The pickups a tick starts with: the bonuses, then the stain.
void BonusPickups(GameState& s, Random& r, GameEvents& e);
void StainPickup(GameState& s, Random& r, GameEvents& e);

// One whole tick. The window draws its frame after it.
void RunTick(GameState& s, Random& r, GameEvents& e);

} // namespace scrubbix
