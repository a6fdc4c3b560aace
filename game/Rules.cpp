/*
 * Plays one tick of the game on a shared GameState, taking chance from Random and telling
 * GameEvents what happened. RunTick settles the pickups first, then a crash, then the movement, so
 * pickups and crashes are judged at the position the previous tick left. A wiped-up stain is the
 * game's clock: it moves on the counts that take the wall away, bring and expire bonuses and raise
 * the speed, and then the next stain is placed. A drawn bonus goes from Hidden to Pending, then to
 * its spot once its picture is there, and back to Hidden when collected or expired.
 */
#include "game/Rules.h"

namespace scrubbix {

// The middle itself belongs to the left and upper halves: 345, 245 is UpperLeft, 346, 246 is
// LowerRight.
Quadrant QuadrantOf(int playerX, int playerY) {
    const bool left = playerX <= HalfX;
    const bool upper = playerY <= HalfY;
    if (left)
        return upper ? Quadrant::UpperLeft : Quadrant::LowerLeft;
    return upper ? Quadrant::UpperRight : Quadrant::LowerRight;
}

bool TouchesWall(const GameState& s, int playerX, int playerY) {
    // Edges that just meet count: at X 310 the player's right edge is 370, the wall's left. With
    // WallTop at Hidden the wall would end at -850, above the whole track, so wallStands need not
    // be asked.
    return WallLeft <= playerX + PlayerSize && WallLeft + WallWidth >= playerX && playerY + PlayerSize >= s.WallTop &&
           s.WallTop + WallHeight >= playerY;
}

// Along the way of travel the whole stain must lie inside the player's box, across it only the
// stain's middle. Travelling sideways at 100, 45, a stain counts with X from 100 to 130 and Y from
// 30 to 90. A standing player wipes nothing up.
bool StainWipedUp(const GameState& s) {
    const int px = s.PlayerX, py = s.PlayerY;
    if (s.Direction == Links || s.Direction == Rechts)
        return s.StainX >= px && s.StainX + StainSize <= px + PlayerSize && s.StainY + StainSize / 2 >= py &&
               s.StainY + StainSize / 2 <= py + PlayerSize;
    if (s.Direction == Oben || s.Direction == Unten)
        return s.StainX + StainSize / 2 >= px && s.StainX + StainSize / 2 <= px + PlayerSize && s.StainY >= py &&
               s.StainY + StainSize <= py + PlayerSize;
    return false;
}

bool TouchesBonus(const GameState& s, Bonus b) {
    const int w = b == Bonus::YellowRisk ? YellowSize : BonusWidth;
    const int h = b == Bonus::YellowRisk ? YellowSize : BonusHeight;
    // A bonus that is Hidden or Pending needs no test of its own: its lower edge stays far above
    // the track, at most -500 + 30 = -470.
    const int x = s.bonusX(b), y = s.bonusY(b);
    return s.PlayerX + PlayerSize >= x && x + w >= s.PlayerX && s.PlayerY + PlayerSize >= y && y + h >= s.PlayerY;
}

// The exact comparisons rely on Clamp, which sets an overshooting player precisely on the edge.
// The crash follows in the next tick, and only if the player still heads into that edge, so a turn
// made in between saves them.
bool CrashTest(const GameState& s) {
    const int x = s.PlayerX, y = s.PlayerY;
    const std::string& d = s.Direction;
    const bool betweenInnerRows = InnerTop < y && y < InnerBottom;
    const bool betweenInnerColumns = InnerLeft < x && x < InnerRight;
    // The wall counts in whatever direction the player travels, unlike the edges below.
    bool crashed = TouchesWall(s, x, y);
    crashed |= x == OuterLeft && d == Links;
    crashed |= x == OuterRight && d == Rechts;
    crashed |= x == InnerLeft && betweenInnerRows && d == Rechts;
    crashed |= x == InnerRight && betweenInnerRows && d == Links;
    crashed |= y == OuterTop && d == Oben;
    crashed |= y == OuterBottom && d == Unten;
    crashed |= y == InnerTop && betweenInnerColumns && d == Unten;
    crashed |= y == InnerBottom && betweenInnerColumns && d == Oben;
    return crashed;
}

void HandleCrash(GameState& s, GameEvents& e) {
    e.crashed();
    s.Direction.clear(); // this tick moves nothing, so its frame shows the crash position
    // The last spare life is still played out: starting with 2, two crashes leave 1 and 0, and the
    // third ends the game.
    if (s.Lives == 0) {
        e.sound(GameSound::GameOver);
        e.notice(Notice::GameOver);
    } else {
        e.sound(GameSound::LifeLost);
        e.notice(Notice::LifeLost);
        --s.Lives;
        e.lifeLost(s.Lives);
    }
}

// May overshoot an edge or the wall, so Clamp and PushBackFromWall have to follow. With an empty
// Direction all three leave the player in place, which is how a crash stops the tick.
void Move(GameState& s) {
    if (s.Direction == Oben)
        s.PlayerY -= s.Speed;
    else if (s.Direction == Unten)
        s.PlayerY += s.Speed;
    else if (s.Direction == Links)
        s.PlayerX -= s.Speed;
    else if (s.Direction == Rechts)
        s.PlayerX += s.Speed;
}

void Clamp(GameState& s) {
    int& x = s.PlayerX;
    int& y = s.PlayerY;
    const std::string& d = s.Direction;
    if (x < OuterLeft && d == Links)
        x = OuterLeft;
    if (x > OuterRight && d == Rechts)
        x = OuterRight;
    // Entering the middle box puts the player back on the side they came from; the half bounds
    // tell the sides apart. At Y 200, X 87 and speed 6 going right gives 93, which becomes 90. The
    // bounds are strict, so a player exactly on Y 90 or 400 runs freely along the box.
    if (InnerLeft < x && x < HalfX && InnerTop < y && y < InnerBottom && d == Rechts)
        x = InnerLeft;
    if (HalfX < x && x < InnerRight && InnerTop < y && y < InnerBottom && d == Links)
        x = InnerRight;
    if (y < OuterTop && d == Oben)
        y = OuterTop;
    if (y > OuterBottom && d == Unten)
        y = OuterBottom;
    if (InnerTop < y && y < HalfY && InnerLeft < x && x < InnerRight && d == Unten)
        y = InnerTop;
    if (HalfY < y && y < InnerBottom && InnerLeft < x && x < InnerRight && d == Oben)
        y = InnerBottom;
}

void PushBackFromWall(GameState& s) {
    if (!TouchesWall(s, s.PlayerX, s.PlayerY))
        return;
    // The player ends edge to edge with the wall, at X 310 or 380. That still counts as touching,
    // so CrashTest reports the crash in the next tick.
    if (s.Direction == Rechts)
        s.PlayerX = WallLeft - PlayerSize;
    else if (s.Direction == Links)
        s.PlayerX = WallLeft + WallWidth;
}

// At most one of the steps applies, because each result lies below the ranges tested after it: 8
// gives 6, 9 gives 5, 12 gives 6.
int SpeedAfterGreenLessSpeed(int speed) {
    if (speed < 9)
        speed -= 2;
    if (speed >= 9 && speed <= 11)
        speed -= 4;
    if (speed >= 12)
        speed -= 6;
    // Below 2 the player would stand still or run backwards past the clamping.
    return speed < 2 ? 2 : speed;
}

// The twelve points move the speed-up count on by two stains. Where that reaches
// or passes the fifth, the count wraps (5 to 0, 6 to 1) without a speed-up: the
// bonus never speeds the player up itself.
int SpeedUpCountAfterGreen12(int count) {
    // SpeedUpStep leaves the count between 0 and 4, and the wrap keeps it there: 3 becomes 5 and
    // then 0, 4 becomes 6 and then 1.
    count += 2;
    if (count == 6)
        count = 1;
    if (count == 5)
        count = 0;
    return count;
}

// Each colour comes once in a cycle of three. The flag of the returned colour is set by DrawBonus;
// here the flags are only cleared.
BonusColour DrawBonusColour(GameState& s, Random& r) {
    auto ofThree = [&r] {
        switch (r.random(3) + 1) {
        case 1: return BonusColour::Green;
        case 2: return BonusColour::Red;
        default: return BonusColour::Yellow;
        }
    };
    // Of the two colours not yet offered, a draw of 0 takes the first.
    auto ofTwo = [&r](BonusColour first, BonusColour second) { return r.random(2) == 0 ? first : second; };
    // One bit per offered colour: green and yellow offered give 4 + 1 = 0b101, which leaves red
    // and needs no draw.
    const int flags = (s.GreenOffered ? 4 : 0) | (s.RedOffered ? 2 : 0) | (s.YellowOffered ? 1 : 0);
    switch (flags) {
    case 0b000: return ofThree();
    case 0b100: return ofTwo(BonusColour::Red, BonusColour::Yellow);
    case 0b010: return ofTwo(BonusColour::Green, BonusColour::Yellow);
    case 0b001: return ofTwo(BonusColour::Green, BonusColour::Red);
    case 0b110: return BonusColour::Yellow;
    case 0b101: return BonusColour::Red;
    case 0b011: return BonusColour::Green;
    default: break;
    }
    s.GreenOffered = s.RedOffered = s.YellowOffered = 0; // a new cycle of three
    return ofThree();
}

// Most draws reseed from the time of day first, on purpose: the game's chance is
// the clock's, so draws within one millisecond repeat.
void DrawBonus(GameState& s, Random& r) {
    r.reseed();
    switch (DrawBonusColour(s, r)) {
    case BonusColour::Green: {
        s.GreenOffered = 1;
        r.reseed();
        const int k = r.random(4);
        s.bonusY(k == 0 || k == 2 ? Bonus::Green12 : Bonus::GreenLessSpeed) = Pending;
        break;
    }
    case BonusColour::Red: {
        s.RedOffered = 1;
        r.reseed();
        const int k = r.random(4);
        s.bonusY(k == 0 || k == 2 ? Bonus::RedWall : Bonus::RedMoreSpeed) = Pending;
        break;
    }
    case BonusColour::Yellow:
        s.YellowOffered = 1;
        s.bonusY(Bonus::YellowRisk) = Pending;
        break;
    }
}

Spot BonusSpot(Bonus b, Quadrant q) {
    // Columns: upper-left, lower-left, upper-right, lower-right.
    static constexpr Spot green[] = {{650, 525}, {650, 0}, {0, 525}, {0, 0}};
    static constexpr Spot red[] = {{480, 435}, {480, 90}, {180, 435}, {180, 90}};
    static constexpr Spot yellow[] = {{675, 520}, {675, 0}, {45, 520}, {45, 0}};
    // The tables are indexed by the value of Quadrant, so their columns must keep its declaration
    // order. Each spot lies diagonally across from the player: UpperLeft is 0 and puts a green
    // bonus at 650, 525.
    const int i = static_cast<int>(q);
    switch (b) {
    case Bonus::GreenLessSpeed:
    case Bonus::Green12: return green[i];
    case Bonus::RedMoreSpeed:
    case Bonus::RedWall: return red[i];
    case Bonus::YellowRisk: break;
    }
    return yellow[i];
}

namespace {

// A draw from low to high, both included.
int DrawBetween(Random& r, int low, int high) { return r.random(high - low + 1) + low; }

// A band's Y: the bottom band in the lower half, else the top band.
int DrawBandY(Random& r, bool bottom) {
    return bottom ? DrawBetween(r, StainBottomBandMin, StainMaxY) : DrawBetween(r, StainMin, StainTopBandMax);
}

// The stain lies within 70 pixels of the player on every side (the stain is 30
// wide, the player 60), near enough to be wiped up at once.
bool NearPlayer(const GameState& s) {
    constexpr int Margin = 70;
    const int dx = s.PlayerX - s.StainX, dy = s.PlayerY - s.StainY;
    // The differences run between left or top edges, so the size of whichever box comes first is
    // added. With the player at X 45, a stain at 174 is near and one at 175 is not.
    constexpr int before = StainSize + Margin, after = PlayerSize + Margin;
    return dx < before && dx > -after && dy < before && dy > -after;
}

} // namespace

void PlaceStainAwayFromPlayer(GameState& s, Random& r) {
    r.reseed();
    s.StainX = DrawBetween(r, StainMin, StainMaxX);
    // In a side column any height is on the track; between the columns only the top and bottom
    // bands are, as the middle is closed to the player.
    if (s.StainX <= StainColumnLeft || s.StainX >= StainColumnRight)
        s.StainY = DrawBetween(r, StainMin, StainMaxY);
    else
        s.StainY = DrawBandY(r, r.random(2) != 1);

    if (!NearPlayer(s))
        return;
    // Once more, without a reseed, diagonally across from the player.
    const Quadrant q = QuadrantOf(s.PlayerX, s.PlayerY);
    // The second place needs no check: a column stain is at least 256 pixels from the player in X,
    // and a band stain at least 156 in Y.
    const bool playerLeft = q == Quadrant::UpperLeft || q == Quadrant::LowerLeft;
    const bool playerUpper = q == Quadrant::UpperLeft || q == Quadrant::UpperRight;
    s.StainX = playerLeft ? DrawBetween(r, StainMidX, StainMaxX) : DrawBetween(r, StainMin, StainMidX);
    const bool inColumn = playerLeft ? s.StainX >= StainColumnRight : s.StainX <= StainColumnLeft;
    if (inColumn)
        s.StainY = playerUpper ? DrawBetween(r, StainMidY, StainMaxY) : DrawBetween(r, StainMin, StainMidY);
    else
        s.StainY = DrawBandY(r, playerUpper);
}

void KeepStainClearOfWall(GameState& s, Random& r) {
    if (!s.wallStands())
        return;
    // With the wall at 370 to 380 this holds for StainX 321 to 399. The new places, 400 and 320,
    // lie just outside it, and a player stopped at the wall still covers them.
    const bool nearWall = WallLeft < s.StainX + 50 && WallLeft + WallWidth > s.StainX - 20 &&
                          s.StainY + StainSize > s.WallTop && s.WallTop + WallHeight > s.StainY;
    if (!nearWall)
        return;
    r.reseed();
    s.StainX = r.random(2) == 1 ? WallLeft + 30 : WallLeft - 50;
}

namespace {

void NextStainPicture(GameState& s, Random& r, GameEvents& e) {
    r.reseed();
    s.StainPicture = r.random(7) + 1;
    // A broken picture does not hold the stain back: it is placed as usual, with
    // the last good picture, so a stain wiped up once scores once.
    e.stainPictureWanted(s.StainPicture);
}

void CountWall(GameState& s, GameEvents& e) {
    if (!s.wallStands())
        return;
    // The count runs only while the wall stands, and the sixth stain removes it.
    if (++s.WallCount == 6) {
        s.WallCount = 0;
        s.WallTop = Hidden;
        e.wallMoved(s.WallTop);
    }
}

void CountBonus(GameState& s, Random& r) {
    if (++s.BonusCount == 17) {
        s.BonusCount = 0;
        DrawBonus(s, r);
    }
}

void ExpireBonuses(GameState& s) {
    // The draw sets the count to 0, so this is the fifth stain after it. A bonus still Pending for
    // want of a picture is dropped too.
    if (s.BonusCount == 5)
        for (Bonus b : AllBonuses)
            s.bonusY(b) = Hidden;
}

void PlacePendingBonuses(GameState& s, GameEvents& e) {
    for (Bonus b : AllBonuses) {
        if (s.bonusY(b) != Pending)
            continue;
        // Without its picture it stays Pending and is tried again at the next stain.
        if (!e.bonusPictureWanted(b))
            continue;
        const Spot spot = BonusSpot(b, QuadrantOf(s.PlayerX, s.PlayerY));
        s.bonusX(b) = spot.x;
        s.bonusY(b) = spot.y;
    }
}

void SpeedUpStep(GameState& s, GameEvents& e) {
    ++s.SpeedUpCount;
    // The fifth stain sounds as a speed-up instead, unless the speed is already at its limit.
    if (s.SpeedUpCount < 5 || s.Speed >= MaxAutoSpeed)
        e.sound(GameSound::Point);
    if (s.SpeedUpCount == 5 && s.Speed < MaxAutoSpeed) {
        s.SpeedUpCount = 0;
        // MaxAutoSpeed bounds only this step; the RedMoreSpeed bonus can carry the speed beyond
        // it.
        s.Speed += 2;
        e.notice(Notice::MoreSpeed);
        e.sound(GameSound::MoreSpeed);
    } else if (s.SpeedUpCount == 5) {
        // At top speed the count starts again, so later speed-ups still come.
        s.SpeedUpCount = 0;
    }
}

struct BonusEffect {
    Bonus bonus;
    GameSound sound;
    Notice notice;
};

void Collect(GameState& s, GameEvents& e, const BonusEffect& effect) {
    e.sound(effect.sound);
    e.notice(effect.notice);
    s.bonusY(effect.bonus) = Hidden;
    switch (effect.bonus) {
    case Bonus::GreenLessSpeed: s.Speed = SpeedAfterGreenLessSpeed(s.Speed); break;
    case Bonus::Green12:
        s.Points += 12;
        e.pointsChanged(s.Points);
        s.SpeedUpCount = SpeedUpCountAfterGreen12(s.SpeedUpCount);
        break;
    case Bonus::RedMoreSpeed: s.Speed += 4; break;
    case Bonus::RedWall:
        e.wallRenewed();
        // Raising it cannot crash the player at once: at Y 245 they end at 305, above the wall's
        // 400, and from 246 on they are below its end at 150.
        if (!s.wallStands()) {
            // Raised in the half of the track away from the player.
            s.WallTop = s.PlayerY > HalfY ? WallTopBand : WallBottomBand;
            e.wallMoved(s.WallTop);
        }
        // A wall that already stands gets its full six stains again.
        s.WallCount = 0;
        break;
    case Bonus::YellowRisk: break;
    }
}

} // namespace

void PlaceFirstStain(GameState& s, Random& r, GameEvents& e) {
    PlaceStainAwayFromPlayer(s, r);
    NextStainPicture(s, r, e);
}

void BonusPickups(GameState& s, Random& r, GameEvents& e) {
    if (TouchesBonus(s, Bonus::YellowRisk)) {
        r.reseed();
        // Drawing from 0 to 3 leaves out YellowRisk, which must therefore stay last in AllBonuses.
        // The drawn bonus is put on the player, so the loop below collects it in this same tick.
        const Bonus k = AllBonuses[static_cast<std::size_t>(r.random(4))];
        s.bonusX(k) = s.PlayerX;
        s.bonusY(k) = s.PlayerY;
        s.bonusY(Bonus::YellowRisk) = Hidden;
    }
    const BonusEffect effects[] = {
        {Bonus::GreenLessSpeed, GameSound::BonusSlow, Notice::LessSpeed},
        {Bonus::Green12, GameSound::Bonus12, Notice::NewPoints},
        {Bonus::RedMoreSpeed, GameSound::BonusFast, Notice::ALotMoreSpeed},
        {Bonus::RedWall, GameSound::BonusWall, Notice::AvoidTheWall},
    };
    for (const BonusEffect& effect : effects)
        if (TouchesBonus(s, effect.bonus))
            Collect(s, e, effect);
}

void StainPickup(GameState& s, Random& r, GameEvents& e) {
    if (!StainWipedUp(s))
        return;
    ++s.Points;
    e.pointsChanged(s.Points);
    CountWall(s, e);
    // A bonus drawn here is placed two steps later, for the same stain. CountWall has to come
    // before KeepStainClearOfWall, so that a wall just removed no longer shifts the new stain.
    CountBonus(s, r);
    ExpireBonuses(s);
    PlacePendingBonuses(s, e);
    SpeedUpStep(s, e);
    // Here the picture is drawn before the place, in PlaceFirstStain after it; a scripted Random
    // has to follow both orders.
    NextStainPicture(s, r, e);
    PlaceStainAwayFromPlayer(s, r);
    KeepStainClearOfWall(s, r);
}

void RunTick(GameState& s, Random& r, GameEvents& e) {
    BonusPickups(s, r, e);
    StainPickup(s, r, e);
    if (CrashTest(s))
        HandleCrash(s, e);
    Move(s);
    Clamp(s);
    PushBackFromWall(s);
}

} // namespace scrubbix
