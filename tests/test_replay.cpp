#include "GameDriver.h"
#include "HighScoreBytes.h"
#include "catalogue/Catalogue.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

class Replay : public scrubbix::testing::GameDriver {};

TEST_F(Replay, AWholeGameFromStartToGameOverEndsWithItsScoreLivesSpeedAndNotice) {
    // No result of this game qualifies for the table.
    writeFile(HighScoreFile, Results({100, 100, 100, 100, 100}));
    f = &start();

    random.draws = {
        170, 1,   30,  0,  // first stain on the top band at (200, 60), picture 1
        1,   370, 1,   30, // next at (400, 60)
        2,   30,  170,     // in the left column at (60, 200)
        3,   30,  320,     // at (60, 350)
        4,   270, 1,   30, // on the top band at (300, 60)
        5,   630, 430,     // in the right column at (660, 460), never reached
    };
    f->dispatch([this] { f->LStartGameMouseUp(); });
    play({
        Key{VkRight}, Ticks{200},                         // right along the top band: two stains, then the outer edge
        Character{}, Key{VkDown}, Ticks{200},             // down the left column: two stains, then the bottom edge
        Character{}, Key{VkUp}, Key{VkRight}, Ticks{200}, // of two arrows between ticks the later counts: right again
    });

    EXPECT_EQ(f->S.Points, 5);
    EXPECT_EQ(f->Status.LPunkte->text(), "5");
    EXPECT_EQ(f->S.Lives, 0);
    EXPECT_EQ(f->S.Speed, 8) << "the fifth stain sped up the last life";
    EXPECT_EQ(f->S.SpeedUpCount, 0);
    EXPECT_EQ(f->S.PlayerX, 690);
    EXPECT_EQ(f->S.PlayerY, 45);
    EXPECT_EQ(f->S.StainX, 660);
    EXPECT_EQ(f->S.StainY, 460);
    EXPECT_EQ(f->S.StainPicture, 6);
    EXPECT_EQ(f->Status.LHinweis->text(), "Game over. Press Enter to continue.");
    EXPECT_TRUE(f->Status.THinweis->isActive()) << "the speed-up's timer still runs";
    EXPECT_FALSE(f->TAction->isActive());
    for (TImage* icon : f->Status.Leben)
        EXPECT_FALSE(Shown(icon));
    EXPECT_EQ(played(sounds::Point), 4);
    EXPECT_EQ(played(sounds::MoreSpeed), 1);
    EXPECT_EQ(played(sounds::LifeLost), 2);
    EXPECT_EQ(played(sounds::GameOver), 1);
    EXPECT_TRUE(random.draws.empty());
    EXPECT_EQ(random.reseeds, 12);
    EXPECT_TRUE(errors.shown.isEmpty());

    play({Character{}});
    EXPECT_FALSE(Shown(f->Status.PAction));
    EXPECT_FALSE(Shown(f->Entry.PHighScoreNew));
}

} // namespace
