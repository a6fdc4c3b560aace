/*
 * Exercises the game rules against a GameState in memory, with no window, sound or real
 * randomness. A test builds a state with Playing or ResetForNewGame, feeds chosen numbers through
 * ScriptedRandom, calls one rule or a whole RunTick, then checks the state it left and, for ticks,
 * the lines RecordingEvents collected. The earlier tests pin single rules with tables of boundary
 * cases: crashing, clamping, pickups, drawing and placing. The later fixtures run whole ticks or
 * pickups, where the order of the logged lines is part of what is checked. Many expected positions
 * depend on the number and order of the random draws, so a rule that draws once more or once less
 * shifts every later value in a script.
 */
#include "Doubles.h"
#include "catalogue/Catalogue.h"
#include "game/Rules.h"
#include "menu/Notices.h"

#include <gtest/gtest.h>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

// Records every event of the rules as one line, in order, as the window shows it.
struct RecordingEvents : GameEvents {
    // Tests compare whole lists or the first few lines, so the spelling of each line and the order
    // in which the rules call the events both matter.
    QStringList log;
    QString failingItem; // loads into this item fail, as with a missing file
    void sound(GameSound sound) override { log << "sound " + SoundFile(sound); }
    void notice(Notice n) override {
        log << "notice " + NoticeText(n, Language::English);
        // The two timers are logged under separate names, so a test can tell which one a notice
        // starts. A notice with neither timer, such as LifeLost, adds only its text line, as the
        // expected crash logs show.
        if (TimerOf(n) == NoticeTimer::Speed)
            log << "THinweis";
        if (TimerOf(n) == NoticeTimer::Bonus)
            log << "THinweisBonus";
    }
    void pointsChanged(int) override { log << "points"; }
    // The argument is the number of lives after the loss, and the icon to hide belongs to the life
    // just used up. Falling from 2 lives to 1 passes 1 and logs "hide Leben2".
    void lifeLost(int livesLeft) override { log << QStringLiteral("hide Leben%1").arg(livesLeft + 1); }
    void crashed() override { log << "stop"; }
    void wallMoved(int) override { log << "wall"; }
    void wallRenewed() override { log << "black wall"; }
    // The two picture requests return whether the load worked, and the rules act on it
    // differently: a stain is placed even when its picture fails, while a bonus stays Pending and
    // is tried again with a later stain.
    bool stainPictureWanted(int stainPicture) override { return load(ItemPunkt, StainPicturePath(stainPicture)); }
    bool bonusPictureWanted(Bonus b) override { return load(ItemName(b), LabelledPicture(b)); }
    bool load(const QString& item, const QString& r) {
        // The line is written for failures too, so a log shows that the rules asked for a picture
        // even when they got none.
        log << (item == failingItem ? "failed " : "load ") + item + " " + r;
        return item != failingItem;
    }
    // Compares whole lines, so counting "wall" does not pick up "black wall".
    int count(const QString& line) const { return int(log.count(line)); }
};

// A tick as the window runs it: the rules, then the frame.
void WindowTick(GameState& s, Random& r, RecordingEvents& e) {
    // The "draw" line after the rules marks the end of the tick in the log, which lets a test see
    // that a failed load or a crash still leads to a frame.
    RunTick(s, r, e);
    e.log << "draw";
}

// Starts from a fresh game and overrides only position, direction and stain. An empty direction
// means the player stands still. The rest keeps its new-game value, and later tests rely on that:
// speed 6 (x goes from 100 to 106 in one tick), 2 lives and a BonusCount of 10.
GameState Playing(int x, int y, const std::string& direction) {
    GameState s;
    ResetForNewGame(s);
    s.PlayerX = x;
    s.PlayerY = y;
    s.Direction = direction;
    s.StainX = 660; // out of the way
    s.StainY = 460;
    return s;
}

// x and y are the player's top-left corner. The player is 60 px square, so x 690 and y 490 are the
// last places on the field. wallTop is the upper end of the wall, or Hidden when none stands.
struct CrashCase {
    const char* name;
    int x, y;
    std::string direction;
    int wallTop;
    bool crashes;
};

TEST(CrashTest, FiresOnALimitOnlyWhileHeadingIntoItAndOnTouchingTheWall) {
    // The limits need a matching direction, the wall does not: standing at (0, 0) is no crash,
    // standing at x 310 beside the wall is. An inner edge holds only where the player is clear of
    // the bands or columns beside it. The left one, x 90, blocks a player heading right for y 91
    // to 399, but at y 90 or 400 the player is on a band and may pass. The top and bottom ones
    // work the same way for x 91 to 599.
    const CrashCase cases[] = {
        {"outer left", 0, 200, Links, Hidden, true},
        {"outer left, turning away", 0, 200, Rechts, Hidden, false},
        {"outer left, along it", 0, 200, Oben, Hidden, false},
        {"one short of the outer left", 1, 200, Links, Hidden, false},
        {"outer right", 690, 200, Rechts, Hidden, true},
        {"outer right, turning away", 690, 200, Links, Hidden, false},
        {"outer top", 300, 0, Oben, Hidden, true},
        {"outer top, turning away", 300, 0, Unten, Hidden, false},
        {"outer bottom", 300, 490, Unten, Hidden, true},
        {"outer bottom, turning away", 300, 490, Oben, Hidden, false},
        {"inner left edge", 90, 200, Rechts, Hidden, true},
        {"inner left edge, lowest row of the middle", 90, 91, Rechts, Hidden, true},
        {"inner left edge, on the top band", 90, 90, Rechts, Hidden, false},
        {"inner left edge, highest row of the middle", 90, 399, Rechts, Hidden, true},
        {"inner left edge, on the bottom band", 90, 400, Rechts, Hidden, false},
        {"inner left edge, turning outwards", 90, 200, Links, Hidden, false},
        {"inner right edge", 600, 200, Links, Hidden, true},
        {"inner right edge, on the top band", 600, 90, Links, Hidden, false},
        {"inner right edge, on the bottom band", 600, 400, Links, Hidden, false},
        {"inner right edge, turning outwards", 600, 200, Rechts, Hidden, false},
        {"inner top edge", 300, 90, Unten, Hidden, true},
        {"inner top edge, in the left column", 90, 90, Unten, Hidden, false},
        {"inner top edge, first column of the middle", 91, 90, Unten, Hidden, true},
        {"inner top edge, last column of the middle", 599, 90, Unten, Hidden, true},
        {"inner top edge, in the right column", 600, 90, Unten, Hidden, false},
        {"inner bottom edge", 300, 400, Oben, Hidden, true},
        {"inner bottom edge, in the left column", 90, 400, Oben, Hidden, false},
        {"inner bottom edge, in the right column", 600, 400, Oben, Hidden, false},
        {"inner bottom edge, turning outwards", 300, 400, Unten, Hidden, false},
        {"standing on a limit", 0, 0, "", Hidden, false},
        {"wall touched from the left", 310, 45, Rechts, WallTopBand, true},
        {"one pixel left of the wall", 309, 45, Rechts, WallTopBand, false},
        {"wall touched from the right", 380, 45, Links, WallTopBand, true},
        {"one pixel right of the wall", 381, 45, Links, WallTopBand, false},
        {"wall touched from the left, standing", 310, 45, "", WallTopBand, true},
        {"wall touched from above", 340, 340, Unten, WallBottomBand, true},
        {"one pixel above the wall", 340, 339, Unten, WallBottomBand, false},
        {"wall touched from below, lower wall bottom at 550", 340, 490, Rechts, WallBottomBand, true},
        {"upper wall's bottom row touched", 340, 150, Oben, WallTopBand, true},
        {"one pixel below the upper wall", 340, 151, Oben, WallTopBand, false},
        {"no wall where it would stand", 340, 45, Rechts, Hidden, false},
    };
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameState s = Playing(c.x, c.y, c.direction);
        s.WallTop = c.wallTop;
        EXPECT_EQ(CrashTest(s), c.crashes);
    }
}

// Both boxes include their end pixels. With the wall at x 370 to 380, a player at x 310 ends at
// 370 and touches it; at y -60 the player's lower end is 0, the wall's first row, and still
// touches, while -61 misses.
TEST(CrashTest, TouchingTheWallCountsOnEveryEdge) {
    GameState s = Playing(0, 0, "");
    s.WallTop = WallTopBand; // x 370..380, y 0..150
    EXPECT_TRUE(TouchesWall(s, 310, 0));
    EXPECT_TRUE(TouchesWall(s, 380, 150));
    EXPECT_TRUE(TouchesWall(s, 310, -60));
    EXPECT_FALSE(TouchesWall(s, 310, 151));
    EXPECT_FALSE(TouchesWall(s, 310, -61));
}

struct ClampCase {
    const char* name;
    int x, y;
    std::string direction;
    int wantX, wantY;
};

// Clamping matters for crashing because a step can carry the player past a limit. It restores the
// exact coordinate at which CrashTest fires: heading left from -3 becomes 0, heading right from 96
// becomes 90.
TEST(Clamping, SetsAnOvershootingPlayerBackOntoTheEdgeItCameFrom) {
    // The number before each name groups the cases by limit: 1, 2, 5 and 6 are the outer edges, 3,
    // 4, 7 and 8 the inner ones. Inside the middle, the direction and the middle line decide the
    // edge. Heading right, x 91 to 344 goes back to 90; heading left, x 346 to 599 goes back to
    // 600. At x 345 exactly, a player heading right is left alone. Vertically the middle line is y
    // 245 and the edges are 90 and 400.
    const ClampCase cases[] = {
        {"1: past the left edge", -3, 200, Links, 0, 200},
        {"1: only while heading left", -3, 200, Oben, -3, 200},
        {"2: past the right edge", 693, 200, Rechts, 690, 200},
        {"2: only while heading right", 693, 200, Links, 693, 200},
        {"3: into the middle from the left column", 96, 200, Rechts, 90, 200},
        {"3: up to the middle line", 344, 200, Rechts, 90, 200},
        {"3: not at the middle line itself", 345, 200, Rechts, 345, 200},
        {"3: free on the top band", 96, 90, Rechts, 96, 90},
        {"3: free on the bottom band", 96, 400, Rechts, 96, 400},
        {"4: into the middle from the right column", 594, 200, Links, 600, 200},
        {"4: from the middle line on", 346, 200, Links, 600, 200},
        {"4: free on the top band", 594, 90, Links, 594, 90},
        {"5: past the top edge", 300, -5, Oben, 300, 0},
        {"6: past the bottom edge", 300, 495, Unten, 300, 490},
        {"6: only while heading down", 300, 495, Rechts, 300, 495},
        {"7: into the middle from the top band", 300, 96, Unten, 300, 90},
        {"7: up to the middle line", 300, 244, Unten, 300, 90},
        {"7: free in the left column", 90, 96, Unten, 90, 96},
        {"7: free in the right column", 600, 96, Unten, 600, 96},
        {"8: into the middle from the bottom band", 300, 394, Oben, 300, 400},
        {"8: from the middle line on", 300, 246, Oben, 300, 400},
        {"8: only while heading up", 300, 394, Unten, 300, 394},
        {"on the track nothing changes", 45, 45, Rechts, 45, 45},
        {"standing nothing changes", 300, 200, "", 300, 200},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameState s = Playing(c.x, c.y, c.direction);
        Clamp(s);
        EXPECT_EQ(s.PlayerX, c.wantX);
        EXPECT_EQ(s.PlayerY, c.wantY);
    }
}

TEST(Movement, MovesBySpeedInTheDirectionAndNotAtAllWhenStanding) {
    // Each case starts at (300, 45) with speed 5, so a single coordinate changes by 5. Up lowers
    // y, as y grows downwards.
    const struct {
        std::string direction;
        int x, y;
    } cases[] = {{Oben, 300, 40}, {Unten, 300, 50}, {Links, 295, 45}, {Rechts, 305, 45}, {"", 300, 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        GameState s = Playing(300, 45, c.direction);
        s.Speed = 5;
        Move(s);
        EXPECT_EQ(s.PlayerX, c.x);
        EXPECT_EQ(s.PlayerY, c.y);
    }
}

// The pushed-back place is one that still touches, 310 on the left or 380 on the right, so
// CrashTest fires there even though the overlap is gone. From 316 heading right the player's right
// end is 376, 6 px into the wall, and goes back to 370.
TEST(WallPushBack, SetsAHorizontalPlayerBackToTouchTheWallAndLeavesAVerticalOne) {
    const ClampCase cases[] = {
        {"heading right into it", 316, 45, Rechts, 310, 45}, {"heading left into it", 374, 45, Links, 380, 45},
        {"heading down onto it", 340, 345, Unten, 340, 345}, {"heading up into it", 340, 100, Oben, 340, 100},
        {"clear of it", 300, 45, Rechts, 300, 45},           {"touching already", 310, 45, Rechts, 310, 45},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameState s = Playing(c.x, c.y, c.direction);
        // Picks the wall that the case runs into. At y 345 the player ends at 405 and overlaps the
        // lower wall, which starts at 400; at y 100 it overlaps the upper wall, which ends at 150.
        s.WallTop = c.y >= 245 ? WallBottomBand : WallTopBand;
        PushBackFromWall(s);
        EXPECT_EQ(s.PlayerX, c.wantX);
        EXPECT_EQ(s.PlayerY, c.wantY);
    }
    // The same overlapping place as in the first case, but with the wall hidden, so x must stay
    // 316.
    GameState s = Playing(316, 45, Rechts);
    PushBackFromWall(s); // no wall stands
    EXPECT_EQ(s.PlayerX, 316);
}

struct BoxCase {
    const char* name;
    std::string direction;
    int stainX, stainY;
    bool wiped;
};

// The stain is 30 px square. Travelling sideways it must fit wholly between the player's ends, so
// its x runs from 100 to 130, while only its middle, y + 15, must lie in 200 to 260, so its y runs
// from 185 to 245. Travelling up or down the two axes swap roles, giving y 200 to 230 and x 85 to
// 145.
TEST(StainPickup, TheStainMustLieWithinThePlayerAlongTheTravelAndItsMiddleAcross) {
    // Player box x 100..160, y 200..260.
    const BoxCase cases[] = {
        {"horizontal, at the left end", Rechts, 100, 220, true},
        {"horizontal, 1 px out to the left", Rechts, 99, 220, false},
        {"horizontal, at the right end", Links, 130, 220, true},
        {"horizontal, 1 px out to the right", Links, 131, 220, false},
        {"horizontal, middle on the top row", Rechts, 110, 185, true},
        {"horizontal, middle 1 px above", Rechts, 110, 184, false},
        {"horizontal, middle on the bottom row", Rechts, 110, 245, true},
        {"horizontal, middle 1 px below", Rechts, 110, 246, false},
        {"vertical, at the top end", Oben, 110, 200, true},
        {"vertical, 1 px out at the top", Oben, 110, 199, false},
        {"vertical, at the bottom end", Unten, 110, 230, true},
        {"vertical, 1 px out at the bottom", Unten, 110, 231, false},
        {"vertical, middle on the left column", Unten, 85, 210, true},
        {"vertical, middle 1 px left", Unten, 84, 210, false},
        {"vertical, middle on the right column", Oben, 145, 210, true},
        {"vertical, middle 1 px right", Oben, 146, 210, false},
        {"vertical rule does not hold horizontally", Rechts, 85, 210, false},
        {"standing wipes up nothing", "", 110, 210, false},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This place is inside the middle, where the player cannot stay in a game. It does no harm
        // here, because StainWipedUp is called alone, without clamping or crashing.
        GameState s = Playing(100, 200, c.direction);
        s.StainX = c.stainX;
        s.StainY = c.stainY;
        EXPECT_EQ(StainWipedUp(s), c.wiped);
    }
}

struct BonusBoxCase {
    const char* name;
    Bonus bonus;
    int x, y;
    bool touched;
};

// Unlike a stain, a bonus needs only to touch the player's box, and the direction plays no part in
// the cases. The distances give the sizes: green is 100 px wide (200 + 100 meets 300), red 25 px
// high (175 + 25 meets 200) and yellow 30 px on both sides.
TEST(BonusPickup, TouchingTheBonusBoxCountsAndOnePixelAwayDoesNot) {
    // Player box x 300..360, y 200..260.
    const BonusBoxCase cases[] = {
        {"green, touching from the right", Bonus::Green12, 360, 220, true},
        {"green, 1 px right", Bonus::Green12, 361, 220, false},
        {"green, touching from the left", Bonus::Green12, 200, 220, true},
        {"green, 1 px left", Bonus::Green12, 199, 220, false},
        {"red, touching from below", Bonus::RedWall, 320, 260, true},
        {"red, 1 px below", Bonus::RedWall, 320, 261, false},
        {"red, touching from above", Bonus::RedMoreSpeed, 320, 175, true},
        {"red, 1 px above", Bonus::RedMoreSpeed, 320, 174, false},
        {"yellow, touching from the left", Bonus::YellowRisk, 270, 220, true},
        {"yellow, 1 px left", Bonus::YellowRisk, 269, 220, false},
        {"yellow, touching from above", Bonus::YellowRisk, 320, 170, true},
        {"yellow, 1 px above", Bonus::YellowRisk, 320, 169, false},
        {"yellow, touching from the right", Bonus::YellowRisk, 360, 220, true},
        {"yellow, touching from below", Bonus::YellowRisk, 320, 260, true},
        {"hidden", Bonus::GreenLessSpeed, 300, Hidden, false},
        {"pending", Bonus::YellowRisk, 300, Pending, false},
    };
    for (const BonusBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameState s = Playing(300, 200, Rechts);
        // bonusX and bonusY return references into the state, so they set a bonus as well as read
        // it. The Hidden and Pending rows keep x within reach, which shows that those y values
        // alone put a bonus out of touch.
        s.bonusX(c.bonus) = c.x;
        s.bonusY(c.bonus) = c.y;
        EXPECT_EQ(TouchesBonus(s, c.bonus), c.touched);
    }
}

TEST(BonusEffects, GreenLessSpeedSlowsByTwoFourOrSixButNeverBelowTwo) {
    // Pairs of speed before and after. Up to 8 the loss is 2, from 9 to 11 it is 4, and from 12 on
    // it is 6, so 11 becomes 7 but 12 becomes 6. At 2 the loss would stop the player, so the speed
    // stays at 2.
    const int cases[][2] = {{8, 6}, {9, 5}, {10, 6}, {11, 7}, {12, 6}, {14, 8}, {6, 4}, {4, 2}, {2, 2}, {40, 34}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(SpeedAfterGreenLessSpeed(c[0]), c[1]);
    }
}

TEST(BonusEffects, Green12AddsTwoToTheSpeedUpCountAndWrapsItAtFive) {
    // The count runs from 0 to 4, so a sum of 5 or more wraps: 3 + 2 gives 0 and 4 + 2 gives 1.
    // The wrap itself is all that is tested here; it is not a claim that the speed rises.
    const int cases[][2] = {{0, 2}, {1, 3}, {2, 4}, {3, 0}, {4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(SpeedUpCountAfterGreen12(c[0]), c[1]);
    }
}

// asked lists the upper bounds handed to the random source, in order; a bound of 3 allows 0, 1 and
// 2. It is empty when a single colour is left, since there is nothing to choose.
struct ColourCase {
    const char* name;
    int green, red, yellow;
    std::deque<int> draws;
    BonusColour colour;
    QList<int> asked;
    bool flagsCleared;
};

TEST(BonusDraw, TheColourComesFromTheColoursNotYetOfferedInTheCycle) {
    using C = BonusColour;
    // The draw is an index into the colours still to come, in the order green, red, yellow. With
    // red already offered, 0 is green and 1 is yellow. Once all three flags are set they are
    // cleared first, and the choice is among three again.
    const ColourCase cases[] = {
        {"none offered: 0 green", 0, 0, 0, {0}, C::Green, {3}, false},
        {"none offered: 1 red", 0, 0, 0, {1}, C::Red, {3}, false},
        {"none offered: 2 yellow", 0, 0, 0, {2}, C::Yellow, {3}, false},
        {"green offered: 0 red", 1, 0, 0, {0}, C::Red, {2}, false},
        {"green offered: 1 yellow", 1, 0, 0, {1}, C::Yellow, {2}, false},
        {"red offered: 0 green", 0, 1, 0, {0}, C::Green, {2}, false},
        {"red offered: 1 yellow", 0, 1, 0, {1}, C::Yellow, {2}, false},
        {"yellow offered: 0 green", 0, 0, 1, {0}, C::Green, {2}, false},
        {"yellow offered: 1 red", 0, 0, 1, {1}, C::Red, {2}, false},
        {"green and red offered", 1, 1, 0, {}, C::Yellow, {}, false},
        {"green and yellow offered", 1, 0, 1, {}, C::Red, {}, false},
        {"red and yellow offered", 0, 1, 1, {}, C::Green, {}, false},
        {"all offered: a new cycle, 0 green", 1, 1, 1, {0}, C::Green, {3}, true},
        {"all offered: a new cycle, 2 yellow", 1, 1, 1, {2}, C::Yellow, {3}, true},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameState s = Playing(45, 45, Rechts);
        s.GreenOffered = std::uint8_t(c.green);
        s.RedOffered = std::uint8_t(c.red);
        s.YellowOffered = std::uint8_t(c.yellow);
        ScriptedRandom r;
        r.draws = c.draws;
        EXPECT_EQ(DrawBonusColour(s, r), c.colour);
        EXPECT_EQ(r.asked, c.asked);
        // The flags stay at zero here because DrawBonusColour only picks. Setting the flag of the
        // chosen colour is left to DrawBonus, which the next test checks.
        if (c.flagsCleared) {
            EXPECT_EQ(s.GreenOffered + s.RedOffered + s.YellowOffered, 0);
        }
    }
}

TEST(BonusDraw, MarksExactlyOneBonusOfTheColourPendingAndItsFlag) {
    // The first draw picks the colour and the second the bonus within it, by even or odd: 0 and 2
    // give Green12 or RedWall, 1 and 3 give GreenLessSpeed or RedMoreSpeed. Yellow has one bonus,
    // so it takes no second draw and reseeds once instead of twice.
    const struct {
        const char* name;
        std::deque<int> draws;
        Bonus pending;
        int reseeds;
    } cases[] = {
        {"green 0", {0, 0}, Bonus::Green12, 2}, {"green 1", {0, 1}, Bonus::GreenLessSpeed, 2},
        {"green 2", {0, 2}, Bonus::Green12, 2}, {"green 3", {0, 3}, Bonus::GreenLessSpeed, 2},
        {"red 0", {1, 0}, Bonus::RedWall, 2},   {"red 1", {1, 1}, Bonus::RedMoreSpeed, 2},
        {"red 2", {1, 2}, Bonus::RedWall, 2},   {"red 3", {1, 3}, Bonus::RedMoreSpeed, 2},
        {"yellow", {2}, Bonus::YellowRisk, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameState s = Playing(45, 45, Rechts);
        ScriptedRandom r;
        r.draws = c.draws;
        DrawBonus(s, r);
        // A drawn bonus is only marked here, through its y. It gets its real place later, once its
        // picture has loaded.
        for (Bonus b : AllBonuses)
            EXPECT_EQ(s.bonusY(b), b == c.pending ? Pending : Hidden) << ItemName(b);
        EXPECT_EQ(r.reseeds, c.reseeds);
        const bool green = c.pending == Bonus::Green12 || c.pending == Bonus::GreenLessSpeed;
        const bool red = c.pending == Bonus::RedWall || c.pending == Bonus::RedMoreSpeed;
        EXPECT_EQ(s.GreenOffered, green ? 1 : 0);
        EXPECT_EQ(s.RedOffered, red ? 1 : 0);
        EXPECT_EQ(s.YellowOffered, !green && !red ? 1 : 0);
    }
}

// The middle lines belong to the upper and left side: x 345 is still left and y 245 still upper.
// The two bonuses of a colour share one spot in each quadrant, for instance (650, 525) for green
// when the player is at the upper left, where the 100 by 25 px box ends at the field's corner.
TEST(BonusPlacement, PutsEachBonusAcrossTheTrackFromThePlayersQuadrant) {
    const struct {
        int playerX, playerY;
        Quadrant quadrant;
        Spot green, red, yellow;
    } cases[] = {
        {345, 245, Quadrant::UpperLeft, {650, 525}, {480, 435}, {675, 520}},
        {345, 246, Quadrant::LowerLeft, {650, 0}, {480, 90}, {675, 0}},
        {346, 245, Quadrant::UpperRight, {0, 525}, {180, 435}, {45, 520}},
        {346, 246, Quadrant::LowerRight, {0, 0}, {180, 90}, {45, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.playerX << "," << c.playerY);
        const Quadrant q = QuadrantOf(c.playerX, c.playerY);
        EXPECT_EQ(q, c.quadrant);
        EXPECT_EQ(BonusSpot(Bonus::GreenLessSpeed, q), c.green);
        EXPECT_EQ(BonusSpot(Bonus::Green12, q), c.green);
        EXPECT_EQ(BonusSpot(Bonus::RedMoreSpeed, q), c.red);
        EXPECT_EQ(BonusSpot(Bonus::RedWall, q), c.red);
        EXPECT_EQ(BonusSpot(Bonus::YellowRisk, q), c.yellow);
    }
}

struct PlacementCase {
    const char* name;
    int playerX, playerY;
    std::deque<int> draws;
    int stainX, stainY;
    QList<int> asked;
};

// The first draw gives x as 30 plus a number below 661. At x up to 90 or from 630 the stain is in
// a column and takes y as 30 plus a number below 461. Between them a draw below 2 picks the band,
// 1 for the top and 0 for the bottom, and a draw below 61 is added to 30 or 430.
TEST(StainPlacement, DrawsAPlaceOnTheTrackAndOnceMoreAcrossFromANearPlayer) {
    // A second place is drawn from the half opposite the player: x is 360 plus a number below 331
    // for a player on the left, 30 plus it for one on the right. In a column y then takes a number
    // below 231, added to 260 for a player above and to 30 for one below; elsewhere the band
    // opposite the player is used without a draw to choose it. From (45, 45), the draws 0, 0, 270,
    // 230 give (30, 30), which is near, and then (630, 490).
    const PlacementCase cases[] = {
        {"zone: left column", 600, 400, {0, 0}, 30, 30, {661, 461}},
        {"zone: left column's last x", 600, 400, {60, 460}, 90, 490, {661, 461}},
        {"zone: right column", 45, 45, {600, 200}, 630, 230, {661, 461}},
        {"zone: top band", 45, 400, {61, 1, 60}, 91, 90, {661, 2, 61}},
        {"zone: bottom band", 45, 45, {599, 0, 0}, 629, 430, {661, 2, 61}},
        {"near the player: gap of 69 px is near", 45, 45, {144, 1, 0, 0, 0}, 360, 430, {661, 2, 61, 331, 61}},
        {"near the player: gap of 70 px is not", 45, 45, {145, 1, 0}, 175, 30, {661, 2, 61}},
        {"near the player: overlapping from the left is near",
         160,
         60,
         {100, 1, 0, 0, 0},
         360,
         430,
         {661, 2, 61, 331, 61}},
        {"near the player: 130 px left is not", 160, 60, {0, 100}, 30, 130, {661, 461}},
        {"near the player: upper-left to the right column", 45, 45, {0, 0, 300, 0}, 660, 260, {661, 461, 331, 231}},
        {"near the player: upper-left to the bottom band", 45, 45, {0, 0, 269, 60}, 629, 490, {661, 461, 331, 61}},
        {"near the player: upper-left, x 630 is the right column's top",
         45,
         45,
         {0, 0, 270, 0},
         630,
         260,
         {661, 461, 331, 231}},
        {"near the player: upper-left, x 630 is the right column's foot",
         45,
         45,
         {0, 0, 270, 230},
         630,
         490,
         {661, 461, 331, 231}},
        {"near the player: lower-left, x 630 is the right column",
         45,
         450,
         {0, 420, 270, 115},
         630,
         145,
         {661, 461, 331, 231}},
        {"near the player: lower-left to the right column",
         45,
         450,
         {0, 420, 330, 230},
         690,
         260,
         {661, 461, 331, 231}},
        {"near the player: lower-left to the top band", 45, 450, {0, 420, 0, 0}, 360, 30, {661, 461, 331, 61}},
        {"near the player: upper-right to the left column", 650, 45, {630, 0, 60, 0}, 90, 260, {661, 461, 331, 231}},
        {"near the player: upper-right to the bottom band", 650, 45, {630, 0, 330, 0}, 360, 430, {661, 461, 331, 61}},
        {"near the player: lower-right to the left column",
         650,
         450,
         {630, 430, 0, 230},
         30,
         260,
         {661, 461, 331, 231}},
        {"near the player: lower-right to the top band", 650, 450, {630, 430, 61, 60}, 91, 90, {661, 461, 331, 61}},
        {"near the player: a gap of 70 px to the left is not", 200, 45, {70, 1, 15}, 100, 45, {661, 2, 61}},
        {"near the player: a gap of 69 px to the left is", 200, 45, {71, 1, 15, 0, 0}, 360, 430, {661, 2, 61, 331, 61}},
        {"near the player: a gap of 70 px below is not", 45, 100, {15, 200}, 45, 230, {661, 461}},
        {"near the player: a gap of 69 px below is", 45, 100, {15, 199, 300, 0}, 660, 260, {661, 461, 331, 231}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameState s = Playing(c.playerX, c.playerY, Rechts);
        ScriptedRandom r;
        r.draws = c.draws;
        PlaceStainAwayFromPlayer(s, r);
        EXPECT_EQ(s.StainX, c.stainX);
        EXPECT_EQ(s.StainY, c.stainY);
        // The bounds show which branch ran, which the final place alone might not: 661, 461 is one
        // draw in a column, and a following 331 means that the place was near and drawn again.
        EXPECT_EQ(r.asked, c.asked);
        EXPECT_EQ(r.reseeds, 1) << "the second draw comes without a reseed";
    }
}

// The wall covers x 370 to 380. A 30 px stain is clear by 20 px at x 320, where it ends at 350,
// and at x 400, so x 321 to 399 counts as near. The stain goes to one of those two places, 0 for
// the left and 1 for the right. In height it must overlap the wall: at y 370 it ends at 400, where
// the lower wall starts, and is left alone.
TEST(StainPlacement, AStainNearAStandingWallMovesTwentyPixelsClearOfItOnce) {
    const struct {
        const char* name;
        int wallTop, stainX, stainY;
        std::deque<int> draws;
        int wantX;
        int reseeds;
    } cases[] = {
        {"near, to the right", WallTopBand, 360, 40, {1}, 400, 1},
        {"near, to the left", WallTopBand, 360, 40, {0}, 320, 1},
        {"left reach 321", WallTopBand, 321, 40, {1}, 400, 1},
        {"left reach 320 is clear", WallTopBand, 320, 40, {}, 320, 0},
        {"right reach 399", WallTopBand, 399, 40, {0}, 320, 1},
        {"right reach 400 is clear", WallTopBand, 400, 40, {}, 400, 0},
        {"below the upper wall", WallTopBand, 360, 150, {}, 360, 0},
        {"lower wall, its top row", WallBottomBand, 360, 371, {1}, 400, 1},
        {"above the lower wall", WallBottomBand, 360, 370, {}, 360, 0},
        {"no wall", Hidden, 360, 40, {}, 360, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameState s = Playing(45, 45, Rechts);
        s.WallTop = c.wallTop;
        s.StainX = c.stainX;
        s.StainY = c.stainY;
        ScriptedRandom r;
        r.draws = c.draws;
        KeepStainClearOfWall(s, r);
        EXPECT_EQ(s.StainX, c.wantX);
        EXPECT_EQ(s.StainY, c.stainY);
        // A stain that is already clear costs neither a draw nor a reseed, so a wall elsewhere
        // does not shift the numbers used afterwards.
        EXPECT_EQ(r.reseeds, c.reseeds);
    }
}

// A tick in which the player (moving right at 100, 30) wipes up a stain.
struct PickupTick : ::testing::Test {
    GameState s = Playing(100, 30, Rechts);
    ScriptedRandom r;
    RecordingEvents e;
    void SetUp() override {
        // At (110, 40) the 30 px stain lies inside the player's box, x 100 to 160 and y 30 to 90,
        // so the first tick wipes it up.
        s.StainX = 110;
        s.StainY = 40;
    }
    void tick() { WindowTick(s, r, e); }
};

TEST_F(PickupTick, ScoresCountsAndPlacesTheNextStainInItsOwnFrame) {
    // The place is far from the player, so it is kept and no further numbers are used. Both
    // coordinates are the drawn number plus 30: 630 gives 660 and 430 gives 460.
    r.draws = {2, 630, 430}; // picture 3, then the right column at (660, 460)
    tick();
    EXPECT_EQ(s.Points, 1);
    EXPECT_EQ(s.SpeedUpCount, 1);
    EXPECT_EQ(s.BonusCount, 11);
    EXPECT_EQ(s.StainPicture, 3);
    EXPECT_EQ(s.StainX, 660);
    EXPECT_EQ(s.StainY, 460);
    EXPECT_EQ(s.PlayerX, 106);
    EXPECT_EQ(e.log, QStringList({"points", "sound Sounds\\Point.wav", "load Punkt Pictures\\Stain3.bmp", "draw"}));
    // One reseed comes before the picture and one before the place.
    EXPECT_EQ(r.reseeds, 2);
}

TEST_F(PickupTick, EveryFifthStainSpeedsUpWithItsNoticeInsteadOfThePointSound) {
    // The count goes from 4 to 5, which raises the speed by 2 and sets the count back to 0.
    s.SpeedUpCount = 4;
    s.Speed = 36;
    tick();
    EXPECT_EQ(s.Speed, 38);
    EXPECT_EQ(s.SpeedUpCount, 0);
    EXPECT_EQ(e.log.mid(0, 4),
              QStringList({"points", "notice More speed!", "THinweis", "sound Sounds\\More speed.wav"}));
    EXPECT_EQ(e.count("sound Sounds\\Point.wav"), 0);
}

TEST_F(PickupTick, AtTopSpeedTheFifthStainPlaysThePointSoundAndStartsTheCountAgain) {
    // 38 is the top that speeding up by stains can reach. 42 stands for a speed already above it,
    // which must be neither raised nor cut back to 38.
    for (int speed : {38, 42}) {
        SCOPED_TRACE(speed);
        // The tick before has moved the player and placed a new stain, so the state is built
        // afresh for each speed.
        s = Playing(100, 30, Rechts);
        s.StainX = 110;
        s.StainY = 40;
        s.SpeedUpCount = 4;
        s.Speed = speed;
        e.log.clear();
        tick();
        EXPECT_EQ(s.Speed, speed);
        EXPECT_EQ(s.SpeedUpCount, 0);
        EXPECT_EQ(e.count("sound Sounds\\Point.wav"), 1);
        EXPECT_EQ(e.count("notice More speed!"), 0);
    }
}

TEST_F(PickupTick, TheSeventeenthCountDrawsABonusAndPlacesItBeforeTheNextStain) {
    s.BonusCount = 16;
    // The scripted numbers are used in the order of the steps: the colour, the bonus within it,
    // then the stain's picture and its place. Placing the bonus takes no number, as its spot
    // follows from the player's quadrant, here the upper left.
    r.draws = {1, 3, 0, 630, 430}; // red, RedMoreSpeed; then picture 1 and its place
    tick();
    EXPECT_EQ(s.BonusCount, 0);
    EXPECT_EQ(s.RedOffered, 1);
    EXPECT_EQ(s.bonusX(Bonus::RedMoreSpeed), 480);
    EXPECT_EQ(s.bonusY(Bonus::RedMoreSpeed), 435);
    EXPECT_EQ(e.log.mid(0, 3),
              QStringList({"points", "load RedMoreSpeed Pictures\\BonusRedMoreSpeed.bmp", "sound Sounds\\Point.wav"}));
}

TEST_F(PickupTick, TheFifthStainAfterTheDrawTakesEveryBonusAway) {
    // The draw sets BonusCount to 0, so the fifth stain after it takes the count from 4 to 5.
    // Bonuses that are shown and ones still Pending are both hidden then.
    s.BonusCount = 4;
    s.bonusX(Bonus::Green12) = 650;
    s.bonusY(Bonus::Green12) = 525;
    s.bonusY(Bonus::YellowRisk) = Pending; // left over from a failed load
    tick();
    for (Bonus b : AllBonuses)
        EXPECT_EQ(s.bonusY(b), Hidden);
}

// The bonuses are taken before the stain: the stain that takes every bonus
// away comes too late for the one the player reached in the same tick.
TEST_F(PickupTick, ABonusTakenWithTheFifthStainAfterTheDrawIsCollectedBeforeTheStainTakesTheBonusesAway) {
    s.BonusCount = 4;
    // Green12 brings 12 points and the stain 1, hence 13 and two "points" lines. If the stain came
    // first, it would hide the bonus and the total would be 1.
    s.bonusX(Bonus::Green12) = s.PlayerX;
    s.bonusY(Bonus::Green12) = s.PlayerY;
    r.draws = {0, 630, 430};
    tick();
    EXPECT_EQ(s.Points, 13);
    EXPECT_EQ(s.bonusY(Bonus::Green12), Hidden);
    EXPECT_EQ(e.log, QStringList({"sound Sounds\\Bonus 12.wav", "notice 12 new points!", "THinweisBonus", "points",
                                  "points", "sound Sounds\\Point.wav", "load Punkt Pictures\\Stain1.bmp", "draw"}));
}

TEST_F(PickupTick, AMissingStainPicturePlacesTheNextStainAsUsualAndTheTickGoesOn) {
    r.draws = {0, 630, 430}; // picture 1, then a place in the right column
    e.failingItem = ItemPunkt;
    tick();
    EXPECT_EQ(s.Points, 1);
    EXPECT_EQ(s.StainPicture, 1);
    EXPECT_EQ(s.StainX, 660);
    EXPECT_EQ(s.StainY, 460);
    EXPECT_EQ(s.PlayerX, 106) << "moved on";
    EXPECT_EQ(e.count("draw"), 1);
    // If a failed load kept the stain where it was, the player at x 106 would still cover it and
    // score again on this tick.
    tick();
    EXPECT_EQ(s.Points, 1) << "the stain left the player, so no second point";
}

TEST_F(PickupTick, AMissingBonusPictureLeavesItPendingUntilTheNextStain) {
    s.BonusCount = 16;
    // An arbitrary x that shows whether the bonus was touched: after the failed load it must still
    // be 77, with only y marking the bonus as Pending.
    s.bonusX(Bonus::YellowRisk) = 77;
    // Yellow needs no second draw, so the number after 2 is already the stain's picture.
    r.draws = {2, 0, 630, 430};
    e.failingItem = ItemName(Bonus::YellowRisk);
    tick();
    EXPECT_EQ(s.bonusY(Bonus::YellowRisk), Pending);
    EXPECT_EQ(s.bonusX(Bonus::YellowRisk), 77);
    EXPECT_EQ(s.StainX, 660) << "the rest of the pickup goes on";
    EXPECT_EQ(e.count("sound Sounds\\Point.wav"), 1);

    // The next stain raises BonusCount only from 0 to 1, so no new bonus is drawn. The one placed
    // now is the Pending bonus from before, at the spot for the player's quadrant at this time.
    e.failingItem.clear();
    s.StainX = s.PlayerX + 15;
    s.StainY = 40;
    tick();
    EXPECT_EQ(s.Points, 2);
    EXPECT_EQ(s.bonusX(Bonus::YellowRisk), 675);
    EXPECT_EQ(s.bonusY(Bonus::YellowRisk), 520);
}

TEST_F(PickupTick, TheWallGoesWithTheSixthStainWhileItStands) {
    s.WallTop = WallBottomBand;
    // WallCount counts the stains wiped up while the wall stands. The first tick takes it from 4
    // to 5 and the wall stays; the second reaches 6, which hides the wall and sets the count to 0.
    s.WallCount = 4;
    tick();
    EXPECT_EQ(s.WallCount, 5);
    EXPECT_EQ(s.WallTop, WallBottomBand);
    // The first tick moved the player and the stain, so both are put back for the sixth pickup.
    s.PlayerX = 100;
    s.StainX = 110;
    s.StainY = 40;
    tick();
    EXPECT_EQ(s.WallCount, 0);
    EXPECT_EQ(s.WallTop, Hidden);
    EXPECT_EQ(e.count("wall"), 1);
}

struct BonusTick : ::testing::Test {
    GameState s;
    ScriptedRandom r;
    RecordingEvents e;
    void SetUp() override { s = Playing(300, 45, Links); }
    // Lays the bonus exactly on the player. It copies the position at the time of the call, so a
    // test that moves the player afterwards has to move the bonus too.
    void put(Bonus b) {
        s.bonusX(b) = s.PlayerX;
        s.bonusY(b) = s.PlayerY;
    }
};

TEST_F(BonusTick, EachBonusPlaysItsSoundShowsItsNoticeAndTakesEffect) {
    const struct {
        Bonus bonus;
        const char* sound;
        const char* notice;
    } cases[] = {
        {Bonus::GreenLessSpeed, "Sounds\\Bonus Slow.wav", "Less speed!"},
        {Bonus::Green12, "Sounds\\Bonus 12.wav", "12 new points!"},
        {Bonus::RedMoreSpeed, "Sounds\\Bonus Fast.wav", "A lot more speed!"},
        {Bonus::RedWall, "Sounds\\Bonus Wall.wav", "Avoid the wall!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ItemName(c.bonus));
        // Called by hand, SetUp renews only the state. The log and the random source carry over
        // between the cases, so the log is cleared separately.
        SetUp();
        s.Speed = 10;
        s.Points = 3;
        s.SpeedUpCount = 4;
        e.log.clear();
        put(c.bonus);
        BonusPickups(s, r, e);
        EXPECT_EQ(e.log.mid(0, 3),
                  QStringList({QString("sound ") + c.sound, QString("notice ") + c.notice, "THinweisBonus"}));
        EXPECT_EQ(s.bonusY(c.bonus), Hidden);
        // From speed 10, GreenLessSpeed takes off 4 and RedMoreSpeed adds 4. Further down, Green12
        // turns 3 points into 15 and a count of 4 into 1, and the wall rises below because the
        // player at y 45 is in the upper half.
        EXPECT_EQ(s.Speed, c.bonus == Bonus::GreenLessSpeed ? 6 : c.bonus == Bonus::RedMoreSpeed ? 14 : 10);
        EXPECT_EQ(s.Points, c.bonus == Bonus::Green12 ? 15 : 3);
        EXPECT_EQ(s.SpeedUpCount, c.bonus == Bonus::Green12 ? 1 : 4);
        EXPECT_EQ(s.WallTop, c.bonus == Bonus::RedWall ? WallBottomBand : Hidden);
    }
}

// The bonus it turns into is moved from wherever it was to the player and collected in the same
// call. Only one notice timer starts, so the yellow bonus shows no notice of its own.
TEST_F(BonusTick, YellowRiskTurnsIntoAnotherBonusCollectedInTheSameTick) {
    // The order matters: the drawn number k selects the bonus at index k.
    const Bonus turned[] = {Bonus::GreenLessSpeed, Bonus::Green12, Bonus::RedMoreSpeed, Bonus::RedWall};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        SetUp();
        e.log.clear();
        r.reseeds = 0;
        r.asked.clear();
        r.draws = {k};
        put(Bonus::YellowRisk);
        s.bonusX(turned[k]) = 480; // wherever it was
        s.bonusY(turned[k]) = 435;
        BonusPickups(s, r, e);
        EXPECT_EQ(s.bonusY(Bonus::YellowRisk), Hidden);
        EXPECT_EQ(s.bonusY(turned[k]), Hidden);
        EXPECT_EQ(s.bonusX(turned[k]), s.PlayerX);
        EXPECT_EQ(e.count("THinweisBonus"), 1);
        EXPECT_EQ(r.reseeds, 1);
        EXPECT_EQ(r.asked, QList<int>{4}) << "one of exactly the four others";
    }
    // The state is left over from the last round, k = 3, which is RedWall.
    EXPECT_EQ(s.WallTop, WallBottomBand) << "it may be the wall";
}

TEST_F(BonusTick, RedWallRisesInTheHalfAwayFromThePlayerAndAStandingOneOnlyRestartsItsCount) {
    put(Bonus::RedWall);
    // The bonus is moved along with the player, as it would otherwise stay at y 45 and no longer
    // touch. At y 246 the player is in the lower half and the wall takes the upper band; at y 245
    // it is the other way round.
    s.PlayerY = 246;
    s.bonusY(Bonus::RedWall) = 246;
    BonusPickups(s, r, e);
    EXPECT_EQ(s.WallTop, WallTopBand);

    SetUp(); // on the middle line the player is in the upper half
    put(Bonus::RedWall);
    s.PlayerY = 245;
    s.bonusY(Bonus::RedWall) = 245;
    BonusPickups(s, r, e);
    EXPECT_EQ(s.WallTop, WallBottomBand);

    SetUp();
    s.WallTop = WallBottomBand;
    // A wall that already stands keeps its band and goes on for a full count: 5 returns to 0, so
    // the next stain does not take it away. The rules report this as a renewal, not as a wall that
    // moved.
    s.WallCount = 5;
    e.log.clear();
    put(Bonus::RedWall);
    BonusPickups(s, r, e);
    EXPECT_EQ(s.WallTop, WallBottomBand);
    EXPECT_EQ(s.WallCount, 0);
    EXPECT_EQ(e.count("black wall"), 1);
    EXPECT_EQ(e.count("wall"), 0);
}

// The last spare life is used up at 1, which leaves 0 and still lets the game go on. Only a crash
// at 0 lives is the end of the game, and it hides no icon because no life is taken.
TEST(CrashHandling, TakesASpareLifeAndItsIconOrEndsTheGame) {
    const struct {
        int lives;
        QStringList log;
        int livesAfter;
    } cases[] = {
        {2,
         {"stop", "sound Sounds\\Life lost.wav", "notice Life lost. Press Enter to start your next life.",
          "hide Leben2", "draw"},
         1},
        {1,
         {"stop", "sound Sounds\\Life lost.wav", "notice Life lost. Press Enter to start your next life.",
          "hide Leben1", "draw"},
         0},
        {0, {"stop", "sound Sounds\\Game over.wav", "notice Game over. Press Enter to continue.", "draw"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lives);
        GameState s = Playing(0, 200, Links);
        s.Lives = c.lives;
        ScriptedRandom r;
        RecordingEvents e;
        WindowTick(s, r, e);
        EXPECT_EQ(e.log, c.log);
        EXPECT_EQ(s.Lives, c.livesAfter);
        // With the direction cleared, standing on the limit is no longer a crash by CrashTest, so
        // the same spot does not cost a second life on the following tick.
        EXPECT_TRUE(s.Direction.empty());
        EXPECT_EQ(s.PlayerX, 0) << "the crash frame shows where it happened";
    }
}

TEST(CrashHandling, AStainWipedUpInTheCrashTickStillCounts) {
    // The player stands at the left limit and heads into it, with the stain inside its box. One
    // tick must both score the point and take a life, from 2 to 1.
    GameState s = Playing(0, 200, Links);
    s.StainX = 10;
    s.StainY = 210;
    ScriptedRandom r;
    r.draws = {0, 630, 430};
    RecordingEvents e;
    RunTick(s, r, e);
    EXPECT_EQ(s.Points, 1);
    EXPECT_EQ(s.Lives, 1);
}

// The texts are checked to the letter because the Shows... functions recognise a notice by
// comparing its text. A change in wording must reach both the texts and those tests.
TEST(NoticeTexts, AreExactInBothLanguagesAndThePhaseTestsAcceptEither) {
    const QColor yellow(255, 255, 0), lime(0, 255, 0), red(255, 0, 0);
    const struct {
        Notice notice;
        const char* english;
        const char* german;
        QColor colour;
    } messages[] = {
        {Notice::StartHint, "Clean the table by using your arrow keys \"up\", \"down\", \"left\" and \"right\"!",
         "Reinigen Sie den Tisch durch Gebrauch der Pfeiltasten!", yellow},
        {Notice::MoreSpeed, "More speed!", "Schneller!", yellow},
        {Notice::LessSpeed, "Less speed!", "Langsamer!", lime},
        {Notice::NewPoints, "12 new points!", "12 neue Punkte!", lime},
        {Notice::ALotMoreSpeed, "A lot more speed!", "Viel schneller!", red},
        {Notice::AvoidTheWall, "Avoid the wall!", "Meiden Sie die Mauer!", red},
        {Notice::LifeLost, "Life lost. Press Enter to start your next life.",
         "Leben verloren. Weiter mit der Eingabetaste.", yellow},
        {Notice::GameOver, "Game over. Press Enter to continue.", "Game over. Weiter mit der Eingabetaste.", yellow},
    };
    for (const auto& m : messages) {
        SCOPED_TRACE(m.english);
        EXPECT_EQ(NoticeText(m.notice, Language::English), m.english);
        EXPECT_EQ(NoticeText(m.notice, Language::German), m.german);
        EXPECT_EQ(NoticeColour(m.notice), m.colour);
    }
    // The match is exact: a small first letter or a trailing space is enough to fail. The speed
    // notice "Schneller!" is not a bonus notice, although its wording is close to that of "Viel
    // schneller!".
    EXPECT_TRUE(ShowsCrashNotice("Leben verloren. Weiter mit der Eingabetaste."));
    EXPECT_TRUE(ShowsCrashNotice("Game over. Press Enter to continue."));
    EXPECT_FALSE(ShowsCrashNotice("game over. Press Enter to continue."));
    EXPECT_FALSE(ShowsCrashNotice("Game over. Press Enter to continue. "));
    EXPECT_TRUE(ShowsBonusNotice("Meiden Sie die Mauer!"));
    EXPECT_FALSE(ShowsBonusNotice("Schneller!"));
    EXPECT_FALSE(ShowsStartHint(NoticeText(Notice::StartHint, Language::English), Language::German))
        << "only the current language's hint";
}

// A first place is near the player, and is drawn again across the track, when
// the gap between the stain's box and the player's is under 70 px on both
// axes: closer than 100 px above or to the left (the stain is 30 px), closer
// than 130 px below or to the right (the player is 60 px).
TEST(StainPlacement, NearThePlayerEndsAtASeventyPixelGapOnEverySide) {
    const struct {
        const char* side;
        int playerX, playerY;
        int stainX, stainY; // the first place
        bool near;
    } cases[] = {
        {"100 px to the left", 200, 60, 100, 60, false},
        {"99 px to the left", 200, 60, 101, 60, true},
        {"130 px to the right", 200, 60, 330, 60, false},
        {"129 px to the right", 200, 60, 329, 60, true},
        {"100 px above", 45, 200, 45, 100, false},
        {"99 px above", 45, 200, 45, 101, true},
        {"130 px below", 45, 200, 45, 330, false},
        {"129 px below", 45, 200, 45, 329, true},
        {"99 px above and to the left", 144, 200, 45, 101, true},
        {"99 px above, 100 px to the left", 145, 200, 45, 101, false},
        {"100 px above, 99 px to the left", 144, 200, 45, 100, false},
        {"129 px below and to the right", 501, 200, 630, 329, true},
        {"129 px below, 130 px to the right", 500, 200, 630, 329, false},
        {"130 px below, 129 px to the right", 501, 199, 630, 329, false},
    };
    for (const auto& c : cases) {
        // The place is drawn by PlaceStainAwayFromPlayer, so the script has to be worked back from
        // it by taking off the 30 or 430 that the rules add. The place (45, 101) needs 15 and 71;
        // the place (101, 60) needs 71, then 1 for the top band, then 30.
        SCOPED_TRACE(c.side);
        GameState s;
        ResetForNewGame(s);
        s.PlayerX = c.playerX;
        s.PlayerY = c.playerY;
        ScriptedRandom r;
        // A column takes any row; between the columns a draw picks the band.
        const bool column = c.stainX <= 90 || c.stainX >= 630;
        if (column)
            r.draws = {c.stainX - 30, c.stainY - 30};
        else if (c.stainY <= 90)
            r.draws = {c.stainX - 30, 1, c.stainY - 30};
        else
            r.draws = {c.stainX - 30, 0, c.stainY - 430};
        PlaceStainAwayFromPlayer(s, r);
        // Comparing places is enough to detect a second draw. In each near case the first place is
        // on the player's side, x below 360 for a player on the left and 630 for one on the right,
        // so a place drawn across the track cannot equal it.
        const bool stayed = s.StainX == c.stainX && s.StainY == c.stainY;
        EXPECT_EQ(stayed, !c.near) << "at " << s.StainX << "," << s.StainY;
        if (c.near) {
            // The script covers only the first place, so just the side of the second one is
            // checked. The two halves share x 360: it is the smallest x for a player on the left
            // and the largest for one on the right.
            const bool across = c.playerX <= 345 ? s.StainX >= 360 : s.StainX <= 360;
            EXPECT_TRUE(across) << "across the track from the player";
        }
    }
}

} // namespace
