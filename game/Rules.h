#pragma once

#include "game/Assets.h"
#include "game/GameState.h"
#include "game/Notice.h"
#include "platform/Random.h"

namespace scrubbix {

// What the rules ask of the window, in the order the steps happen.
class GameEvents {
public:
    virtual ~GameEvents() = default;
    virtual void playSound(GameSound sound) = 0;
    virtual void showNotice(Notice n) = 0;     // its colour, then its text in the current language
    virtual void startNoticeTimer() = 0;       // THinweis; a running one keeps its period
    virtual void startBonusNoticeTimer() = 0;  // THinweisBonus; the same
    virtual void pointsChanged() = 0;          // LPunkte shows Points
    virtual void hideLifeIcon(int number) = 0; // Leben1 .. Leben4
    virtual void stopTick() = 0;
    virtual void wallChanged() = 0; // the wall panel follows WallTop
    virtual void blackenWall() = 0; // the wall panel's colour to black
    // Each is false when the file could not be loaded: the window has reported
    // it, and the item keeps its last good picture.
    virtual bool loadStainPicture(int stainPicture) = 0; // into the stain's item
    virtual bool loadBonusPicture(Bonus b) = 0;          // its labelled picture, into its item
    virtual void drawScene() = 0;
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

// One whole tick, ending with the scene frame.
void RunTick(GameState& s, Random& r, GameEvents& e);

} // namespace scrubbix
