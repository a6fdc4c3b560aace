// A long random game through the rules: random keys, random draws, and after
// every tick the things that must always hold. SCRUBBIX_SOAK_TICKS sets a longer
// run, SCRUBBIX_SOAK_SEED repeats one that failed.
#include "game/Rules.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

using namespace scrubbix;

namespace {

struct SoakRandom : Random {
    std::mt19937 engine;
    explicit SoakRandom(std::uint32_t seed) : engine(seed) {}
    int random(int n) override { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(engine); }
    void reseed() override {} // the draws stay on the seeded sequence
};

// Keeps what the window would have to act on: the crash and the last notice.
// Now and then a picture cannot be loaded, as with a broken file.
struct SoakEvents : GameEvents {
    explicit SoakEvents(std::uint32_t seed) : failures(seed ^ 0xb17u) {}
    std::mt19937 failures;
    bool stopped = false;
    Notice lastNotice = Notice::StartHint;
    void notice(Notice n) override { lastNotice = n; }
    void crashed() override { stopped = true; }
    bool stainPictureWanted(int) override { return loaded(); }
    bool bonusPictureWanted(Bonus) override { return loaded(); }
    bool loaded() { return std::uniform_int_distribution<int>(0, 7)(failures) != 0; }
};

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

bool OnTrack(int x, int y) {
    const bool onSurface = x >= OuterLeft && x <= OuterRight && y >= OuterTop && y <= OuterBottom;
    const bool offTheMiddle = x <= InnerLeft || x >= InnerRight || y <= InnerTop || y >= InnerBottom;
    return onSurface && offTheMiddle;
}

// What went wrong after a tick, or nothing.
std::string Broken(const GameState& s, int pointsBefore) {
    std::ostringstream out;
    if (!OnTrack(s.PlayerX, s.PlayerY))
        out << "the player's box at (" << s.PlayerX << ", " << s.PlayerY << ") is off the track; ";
    if (s.Speed < 2)
        out << "Speed " << s.Speed << "; ";
    int shown = 0;
    for (Bonus b : AllBonuses)
        shown += IsShown(s.bonusY(b)) ? 1 : 0;
    if (shown > 1)
        out << shown << " bonuses shown; ";
    // A tick earns a stain's point, a bonus's twelve, or both.
    const int earned = s.Points - pointsBefore;
    if (earned != 0 && earned != 1 && earned != 12 && earned != 13)
        out << "Points went from " << pointsBefore << " to " << s.Points << "; ";
    if (s.Lives < 0 || s.Lives > 2)
        out << "Lives " << s.Lives << "; ";
    if (s.WallTop != Hidden && s.WallTop != WallTopBand && s.WallTop != WallBottomBand)
        out << "the wall's top at " << s.WallTop << "; ";
    return out.str();
}

const std::string* const Arrows[] = {&Links, &Rechts, &Oben, &Unten};

std::string AnyArrow(std::mt19937& keys) { return *Arrows[std::uniform_int_distribution<int>(0, 3)(keys)]; }

// A player who heads along the track for a spot: within the band or column
// they share, else first to the column or band that leads there.
std::string Towards(const GameState& s, int x, int y) {
    const int ax = std::clamp(x, OuterLeft, OuterRight), ay = std::clamp(y, OuterTop, OuterBottom);
    const int px = s.PlayerX, py = s.PlayerY;
    const int near = s.Speed / 2 + 1; // closer than this is there: one more step would overshoot
    const int dx = std::abs(ax - px) < near ? 0 : ax - px, dy = std::abs(ay - py) < near ? 0 : ay - py;
    const bool top = py <= InnerTop, bottom = py >= InnerBottom, left = px <= InnerLeft, right = px >= InnerRight;
    const bool sameBand = (top && ay <= InnerTop) || (bottom && ay >= InnerBottom);
    const bool sameColumn = (left && ax <= InnerLeft) || (right && ax >= InnerRight);
    auto horizontally = [&] { return dx < 0 ? Links : Rechts; };
    auto vertically = [&] { return dy < 0 ? Oben : Unten; };
    if (sameBand && sameColumn)
        return std::abs(dx) >= std::abs(dy) ? horizontally() : vertically();
    if (sameBand)
        return dx != 0 || dy == 0 ? horizontally() : vertically();
    if (sameColumn)
        return dy != 0 || dx == 0 ? vertically() : horizontally();
    if (top || bottom) {
        const bool toLeft = ax <= InnerLeft || (ax < InnerRight && px + ax < OuterRight);
        if ((toLeft && left) || (!toLeft && right))
            return ay < py ? Oben : Unten;
        return toLeft ? Links : Rechts;
    }
    const bool toTop = ay <= InnerTop || (ay < InnerBottom && py + ay < OuterBottom);
    return toTop ? Oben : Unten;
}

// Mostly the stain or a shown bonus, now and then any arrow.
std::string NextDirection(const GameState& s, std::mt19937& keys, bool chasesBonuses) {
    if (std::uniform_int_distribution<int>(0, 59)(keys) == 0)
        return AnyArrow(keys);
    if (chasesBonuses)
        for (Bonus b : AllBonuses)
            if (IsShown(s.bonusY(b))) {
                const int half = b == Bonus::YellowRisk ? YellowSize / 2 : BonusWidth / 2;
                const int halfHeight = b == Bonus::YellowRisk ? YellowSize / 2 : BonusHeight / 2;
                return Towards(s, s.bonusX(b) + half - PlayerSize / 2, s.bonusY(b) + halfHeight - PlayerSize / 2);
            }
    return Towards(s, s.StainX + StainSize / 2 - PlayerSize / 2, s.StainY + StainSize / 2 - PlayerSize / 2);
}

TEST(RulesSoak, RandomPlayKeepsThePlayerOnTheTrackAndTheCountsInTheirBounds) {
    const long ticks = EnvNumber("SCRUBBIX_SOAK_TICKS", 100000);
    const auto seed = std::uint32_t(EnvNumber("SCRUBBIX_SOAK_SEED", long(std::random_device()())));
    SoakRandom draws(seed);
    std::mt19937 keys(seed ^ 0x5eedu);
    SoakEvents events(seed);
    GameState s;
    int games = 0, mostPoints = 0, wallsRaised = 0, bonusesShown = 0;
    auto newGame = [&] {
        ++games;
        ResetForNewGame(s);
        PlaceFirstStain(s, draws, events);
        s.Direction = NextDirection(s, keys, games % 2 == 0);
    };
    newGame();
    for (long t = 0; t < ticks; ++t) {
        s.Direction = NextDirection(s, keys, games % 2 == 0);
        const int pointsBefore = s.Points;
        const bool wallBefore = s.wallStands();
        bool bonusBefore = false;
        for (Bonus b : AllBonuses)
            bonusBefore |= IsShown(s.bonusY(b));
        RunTick(s, draws, events);
        const std::string broken = Broken(s, pointsBefore);
        ASSERT_TRUE(broken.empty()) << broken << "at tick " << t << "; repeat with SCRUBBIX_SOAK_SEED=" << seed;
        mostPoints = std::max(mostPoints, s.Points);
        wallsRaised += !wallBefore && s.wallStands() ? 1 : 0;
        for (Bonus b : AllBonuses)
            bonusesShown += !bonusBefore && IsShown(s.bonusY(b)) ? 1 : 0;
        if (!events.stopped)
            continue;
        // A crash: the key after the notice starts the next life or, after the last, a new game.
        events.stopped = false;
        if (events.lastNotice == Notice::GameOver) {
            newGame();
        } else {
            ResetForNextLife(s);
            s.Direction = NextDirection(s, keys, games % 2 == 0);
        }
    }
    // The run has to reach what it is meant to check.
    EXPECT_GT(bonusesShown, 0) << "seed " << seed;
    ::testing::Test::RecordProperty("games", games);
    ::testing::Test::RecordProperty("most_points", mostPoints);
    ::testing::Test::RecordProperty("walls_raised", wallsRaised);
    ::testing::Test::RecordProperty("bonuses_shown", bonusesShown);
}

} // namespace
