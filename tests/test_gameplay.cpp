/*
 * Plays the table-cleaning game in its window, from the menu click to the name entry or back to
 * the menu, and checks what the player sees and hears. A test calls newGame(), sends keys, steps
 * the movement with tick(), then reads game state, labels, drawn frame, sounds and error boxes.
 * The text in LHinweis doubles as the phase of the game: on the hint an arrow starts TAction, on a
 * life-lost notice the game waits for a character key. Planted values go in after newGame(), which
 * resets many of them, and random draws are queued before the step that uses them.
 */
#include "GameDriver.h"
#include "HighScoreBytes.h"
#include "catalogue/Catalogue.h"
#include "menu/Notices.h"
#include "platform/Keys.h"
#include "shell/SceneFrame.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <deque>
#include <gtest/gtest.h>
#include <utility>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

// The tests compare these with the label to the character, and some write them to the label to put
// the game into that phase, so a new wording in the program has to be repeated here.
const QString LifeLostEn = QStringLiteral("Life lost. Press Enter to start your next life.");
const QString LifeLostDe = QStringLiteral("Leben verloren. Weiter mit der Eingabetaste.");
const QString GameOverEn = QStringLiteral("Game over. Press Enter to continue.");
const QString GameOverDe = QStringLiteral("Game over. Weiter mit der Eingabetaste.");
const QString HintEn =
    QStringLiteral("Clean the table by using your arrow keys \"up\", \"down\", \"left\" and \"right\"!");
const QString HintDe = QStringLiteral("Reinigen Sie den Tisch durch Gebrauch der Pfeiltasten!");
const QColor Yellow(255, 255, 0);

// One differing pixel makes this false, so a false result proves only that something was drawn in
// the box, not what.
bool SameBox(const QImage& a, const QImage& b, QRect box) { return a.copy(box) == b.copy(box); }

class Gameplay : public scrubbix::testing::GameDriver {
protected:
    // The high score file is in place before start(), so the program finds it from the beginning.
    // A test that needs other results rewrites it later.
    void SetUp() override {
        GameFixture::SetUp();
        // Five results of 1000 points: no game here reaches the name entry unless it asks to.
        writeFile(HighScoreFile, HighScores(1000));
        f = &start();
    }

    // A new game whose first stain lies in the right column at (660, 460), picture 1.
    void newGame() {
        // The draws are used as x, y and picture: 30 + 630 = 660, 30 + 430 = 460, and 0 + 1 is
        // picture 1. The stain lies far from the start at (45, 45), so a short run does not wipe
        // it up by accident.
        random.draws = {630, 430, 0};
        f->dispatch([this] { f->LStartGameMouseUp(); });
    }
    // Runs left from the start into the outer edge until the crash.
    void crashLeft() {
        key(VkLeft);
        // At speed 6 the player gets from 45 to 3 in seven ticks, is clamped to 0 in the eighth
        // and crashes in the ninth. The cap of 100 only ends the loop when no crash comes; the
        // slowest run here, at speed 2, needs 24 ticks.
        for (int i = 0; i < 100 && f->TAction->isActive(); ++i)
            tick();
        // A failed ASSERT returns from this helper only; the test that called it runs on.
        ASSERT_FALSE(f->TAction->isActive());
    }
    // Two spare lives take three crashes: Lives goes 2, 1, 0, and then the notice comes. It stops
    // before the last key, so a test can still change the score or the file before character()
    // runs the high score check.
    void gameOver() {
        newGame();
        crashLeft();
        character();
        crashLeft();
        character();
        crashLeft();
        ASSERT_EQ(f->Status.LHinweis->text(), f->Language == Language::German ? GameOverDe : GameOverEn);
    }
    // The stain under the moving player, so the next tick wipes it up.
    void stainUnderPlayer() {
        // The offset (60 - 30) / 2 = 15 centres the 30 pixel stain under the 60 pixel player, so
        // the two still overlap after a step of less than 45 pixels.
        f->S.StainX = f->S.PlayerX + 15;
        f->S.StainY = f->S.PlayerY + 15;
    }
    // Draws on a surface of its own, so the frame under test and its present count stay untouched.
    QImage backgroundFrame() {
        DrawSurface bg;
        DrawBackground(f->DXList1, bg);
        return bg.presented();
    }
    // Four results of 1000 points and the fifth as given.
    static QByteArray HighScores(int fifthPoints) { return Results({1000, 1000, 1000, 1000, fifthPoints}); }
};

TEST_F(Gameplay, ANewGameSetsItsValuesShowsTheHintAndDrawsTheFirstScene) {
    // These leftovers of an earlier game differ from the values expected below. Without them the
    // checks for zero and Hidden could pass although nothing was reset.
    f->S.Points = 33;
    f->S.WallTop = WallTopBand;
    f->PMauer->move(WallLeft, WallTopBand);
    f->S.bonusY(Bonus::YellowRisk) = 520;
    SetHighlighted(f->Menu.ShStartGame, f->Menu.LStartGame, true);
    newGame();

    // The whole list is compared, so a second sound at the start of the game would fail here.
    EXPECT_EQ(sound.played, QStringList{f->path(sounds::MenuClick)});
    EXPECT_EQ(f->S.PlayerX, 45);
    EXPECT_EQ(f->S.PlayerY, 45);
    EXPECT_EQ(f->S.Speed, 6);
    EXPECT_EQ(f->S.Points, 0);
    EXPECT_EQ(f->S.Lives, 2);
    EXPECT_EQ(f->S.BonusCount, 10);
    EXPECT_TRUE(f->S.Direction.empty());
    for (Bonus b : AllBonuses)
        EXPECT_EQ(f->S.bonusY(b), Hidden);
    EXPECT_EQ(f->S.StainX, 660);
    EXPECT_EQ(f->S.StainY, 460);
    EXPECT_EQ(f->S.StainPicture, 1);
    EXPECT_EQ(f->Status.LHinweis->text(), HintEn);
    EXPECT_EQ(f->Status.LHinweis->fontColor(), Yellow);
    EXPECT_EQ(f->Status.LPunkte->text(), "0");
    // The icons stand for the spare lives, not for the one being played.
    EXPECT_TRUE(Shown(f->Status.Leben[0]) && Shown(f->Status.Leben[1]));
    EXPECT_FALSE(Shown(f->Status.Leben[2]) || Shown(f->Status.Leben[3]));
    EXPECT_TRUE(Shown(f->Status.PAction));
    EXPECT_EQ(f->Status.PAction->width(), 385);
    EXPECT_EQ(f->PMauer->y(), Hidden);
    EXPECT_FALSE(f->TAction->isActive());
    EXPECT_FALSE(IsHighlighted(f->Menu.ShStartGame));
    EXPECT_EQ(f->Menu.LStartGame->fontColor(), QColor(Qt::white));

    const QImage frame = f->surface.presented();
    const QImage table = backgroundFrame();
    EXPECT_FALSE(SameBox(frame, table, {45, 45, 60, 60})) << "the player at its start";
    EXPECT_FALSE(SameBox(frame, table, {660, 460, 30, 30})) << "the stain";
    // The box covers x 105 to 659 and y 0 to 459: it begins at the player's right edge, 45 + 60,
    // and ends just before the stain at (660, 460).
    EXPECT_TRUE(SameBox(frame, table, {105, 0, 555, 460})) << "nothing else, no bonus";
}

TEST_F(Gameplay, TheFirstArrowClearsTheHintSetsTheDirectionStartsTheTickAndWritesThePoints) {
    newGame();
    f->S.Points = 7; // shows that the key writes the points
    key(VkRight);
    EXPECT_EQ(f->Status.LHinweis->text(), "");
    EXPECT_EQ(f->S.Direction, Rechts);
    EXPECT_TRUE(f->TAction->isActive());
    EXPECT_EQ(f->Status.LPunkte->text(), "7");

    tick();
    // 45 + 6 = 51 is one step for key and tick together: the key starts the movement but adds no
    // step of its own.
    EXPECT_EQ(f->S.PlayerX, 51);
    f->Status.LHinweis->setText(HintEn); // the hint shown again but the player moving: only the first arrow clears
    key(VkDown);
    EXPECT_EQ(f->Status.LHinweis->text(), HintEn);
    EXPECT_EQ(f->S.Direction, Unten);
}

TEST_F(Gameplay, ArrowsThroughRealKeyEventsSteerThePlayer) {
    newGame();
    // QTest::keyClick sends a Qt press and release through the event system, so this covers the
    // way from a Qt key with its modifiers to the direction.
    QTest::keyClick(f, Qt::Key_Down);
    EXPECT_EQ(f->S.Direction, Unten);
    EXPECT_TRUE(f->TAction->isActive());
    tick();
    QTest::keyClick(f, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(f->S.Direction, Rechts) << "a modified arrow acts like the plain one";
    tick();
    // One tick down and one tick right, each of 6 pixels, lead from (45, 45) to (51, 51).
    EXPECT_EQ(f->S.PlayerX, 51);
    EXPECT_EQ(f->S.PlayerY, 51);
}

TEST_F(Gameplay, RunningIntoTheOuterEdgeCrashesOneTickAfterTheClamp) {
    newGame();
    key(VkLeft);
    int n = 0;
    while (f->S.PlayerX > 0 && n++ < 20)
        tick();
    EXPECT_EQ(f->S.PlayerX, 0);
    EXPECT_TRUE(f->TAction->isActive()) << "the clamping tick does not crash";
    EXPECT_EQ(f->Status.LHinweis->text(), "");

    tick();
    EXPECT_FALSE(f->TAction->isActive());
    EXPECT_EQ(f->Status.LHinweis->text(), LifeLostEn);
    EXPECT_EQ(f->Status.LHinweis->fontColor(), Yellow);
    EXPECT_EQ(f->S.Lives, 1);
    EXPECT_FALSE(Shown(f->Status.Leben[1]));
    EXPECT_TRUE(Shown(f->Status.Leben[0]));
    EXPECT_EQ(played(sounds::LifeLost), 1);
    EXPECT_EQ(f->S.PlayerX, 0);
    // The crash clears the direction, so the Down checked below can only come from the arrow
    // pressed on the notice.
    EXPECT_TRUE(f->S.Direction.empty());

    key(VkDown); // an arrow on the crash notice changes the direction only
    EXPECT_EQ(f->S.Direction, Unten);
    EXPECT_FALSE(f->TAction->isActive());
    EXPECT_EQ(f->Status.LHinweis->text(), LifeLostEn);
}

TEST_F(Gameplay, ADirectionChangeBetweenClampAndCrashTurnsThePlayerAway) {
    newGame();
    key(VkLeft);
    for (int n = 0; f->S.PlayerX > 0 && n < 20; ++n)
        tick();
    // The direction held at the next tick decides about the crash. From x 0 a turn down moves the
    // player to 45 + 6 = 51 and costs no life; a crash decided in the clamping tick would leave no
    // time for this.
    key(VkDown);
    tick();
    EXPECT_TRUE(f->TAction->isActive());
    EXPECT_EQ(f->S.PlayerX, 0);
    EXPECT_EQ(f->S.PlayerY, 51);
    EXPECT_EQ(f->S.Lives, 2);
}

TEST_F(Gameplay, ThreeCrashesFromTwoSpareLivesHideLeben2ThenLeben1ThenEndTheGame) {
    newGame();
    crashLeft();
    EXPECT_FALSE(Shown(f->Status.Leben[1]));
    EXPECT_TRUE(Shown(f->Status.Leben[0]));

    QTest::keyClick(f, Qt::Key_Return); // the next life
    EXPECT_EQ(f->Status.LHinweis->text(), HintEn);
    EXPECT_EQ(f->S.PlayerX, 45);
    EXPECT_EQ(f->S.Speed, 6);
    EXPECT_FALSE(f->TAction->isActive());
    crashLeft();
    EXPECT_FALSE(Shown(f->Status.Leben[0]));
    EXPECT_EQ(f->S.Lives, 0);

    QTest::keyClick(f, Qt::Key_Return);
    crashLeft();
    EXPECT_EQ(f->Status.LHinweis->text(), GameOverEn);
    EXPECT_EQ(f->Status.LHinweis->fontColor(), Yellow);
    // Lives stays at 0 on the third crash instead of going below it, and that crash plays GameOver
    // in place of LifeLost, hence two and one sounds.
    EXPECT_EQ(f->S.Lives, 0);
    EXPECT_EQ(played(sounds::LifeLost), 2);
    EXPECT_EQ(played(sounds::GameOver), 1);
    EXPECT_TRUE(Shown(f->Status.PAction)) << "the final scene stays until a key";
    for (TImage* icon : f->Status.Leben)
        EXPECT_FALSE(Shown(icon));
}

TEST_F(Gameplay, ANextLifeKeepsScoreStainBonusesAndWall) {
    newGame();
    f->S.Points = 9;
    f->S.SpeedUpCount = 3;
    f->S.WallTop = WallBottomBand;
    f->S.WallCount = 2;
    // At (650, 525) the bonus lies far from the run along y 45, so the crash cannot pick it up and
    // change the score.
    f->S.bonusX(Bonus::Green12) = 650;
    f->S.bonusY(Bonus::Green12) = 525;
    crashLeft();
    character();
    EXPECT_EQ(f->S.Points, 9);
    EXPECT_EQ(f->S.SpeedUpCount, 3);
    EXPECT_EQ(f->S.WallTop, WallBottomBand);
    EXPECT_EQ(f->S.WallCount, 2);
    EXPECT_EQ(f->S.bonusY(Bonus::Green12), 525);
    EXPECT_EQ(f->S.StainX, 660);
    EXPECT_EQ(f->S.Lives, 1);
    EXPECT_TRUE(f->S.Direction.empty());
}

TEST_F(Gameplay, ALetterOrTheSpaceBarOnGameOverDoesWhatEnterDoes) {
    const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_A, Qt::Key_Space, Qt::Key_7};
    for (Qt::Key k : keys) {
        SCOPED_TRACE(k);
        // Each round plays a new game in the same window, so the wall has to be planted again
        // after it.
        gameOver();
        f->S.WallTop = WallTopBand;
        f->PMauer->move(WallLeft, WallTopBand);
        QTest::keyClick(f, k);
        EXPECT_FALSE(Shown(f->Status.PAction));
        EXPECT_FALSE(Shown(f->Entry.PHighScoreNew));
        EXPECT_EQ(f->S.WallTop, Hidden);
        EXPECT_EQ(f->PMauer->y(), Hidden);
        EXPECT_EQ(f->surface.presented(), backgroundFrame());
        EXPECT_EQ(f->focusWidget(), f) << "the window keeps the keyboard";
        EXPECT_TRUE(errors.shown.isEmpty());
    }
}

TEST_F(Gameplay, ACharacterWhileTheHintShowsOrWhileThePlayerMovesDoesNothing) {
    newGame();
    QTest::keyClick(f, Qt::Key_Return);
    EXPECT_EQ(f->Status.LHinweis->text(), HintEn);
    key(VkRight);
    tick();
    // An unchanged count shows that the ignored key does not even redraw the same picture.
    const int presents = f->surface.presentCount();
    QTest::keyClick(f, Qt::Key_A);
    EXPECT_TRUE(Shown(f->Status.PAction));
    EXPECT_EQ(f->S.PlayerX, 51);
    EXPECT_EQ(f->surface.presentCount(), presents);
}

TEST_F(Gameplay, AQualifyingResultLeavesTheGameForTheNameEntry) {
    // Rewritten after start(), so the test passes only if the results are read later than at the
    // start.
    writeFile(HighScoreFile, HighScores(0));
    gameOver();
    // Set after gameOver(), because the new game in it starts from zero. One point is enough
    // against a fifth result of 0.
    f->S.Points = 1;
    character();
    EXPECT_FALSE(Shown(f->Status.PAction));
    EXPECT_TRUE(Shown(f->Entry.PHighScoreNew));
    EXPECT_EQ(f->focusWidget(), f->Entry.Edit1)
        << (f->focusWidget() ? f->focusWidget()->objectName().toStdString() : "none");
}

TEST_F(Gameplay, AnUnreadableHighScoreFileKeepsTheGameOverNoticeUntilTheNextKey) {
    gameOver();
    QFile::remove(file(HighScoreFile));
    QDir().mkpath(file(HighScoreFile)); // a folder in its place: there, but no file to read
    f->S.WallTop = WallTopBand;
    // The failed read stops the step before the wall and the notice change. As the notice marks
    // the phase, the next key runs the same step again.
    character();
    EXPECT_EQ(errors.shown, QStringList{"Cannot open file " + f->path(HighScoreFile) + "."});
    EXPECT_TRUE(Shown(f->Status.PAction));
    EXPECT_EQ(f->Status.LHinweis->text(), GameOverEn);
    EXPECT_EQ(f->S.WallTop, WallTopBand) << "the rest of the step is skipped";

    // The folder has to go first, since no file can be written under its name while it exists.
    QDir(file(HighScoreFile)).removeRecursively();
    writeFile(HighScoreFile, HighScores(1000));
    character();
    EXPECT_FALSE(Shown(f->Status.PAction));
}

TEST_F(Gameplay, EscapeDuringPlayShowsOnlyTheTableWithTheMenuOverIt) {
    newGame();
    key(VkRight);
    ticks(3);
    f->S.WallTop = WallBottomBand;
    f->PMauer->move(WallLeft, WallBottomBand);
    f->S.bonusX(Bonus::Green12) = 650;
    f->S.bonusY(Bonus::Green12) = 525;
    f->S.Points = 4;
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->TAction->isActive());
    EXPECT_TRUE(f->S.Direction.empty());
    EXPECT_FALSE(Shown(f->Status.PAction));
    EXPECT_TRUE(Shown(f->Menu.Panel1));
    EXPECT_EQ(f->PMauer->y(), Hidden);
    // The bonus is still in the state at (650, 525), so equal frames show that the picture behind
    // the menu comes from the background alone.
    EXPECT_EQ(f->surface.presented(), backgroundFrame());
    EXPECT_EQ(f->S.Points, 4);
    EXPECT_EQ(f->S.bonusY(Bonus::Green12), 525) << "the bonus stays until the next new game";

    // Leaving the game a second time would draw the table again and raise this count.
    const int presents = f->surface.presentCount();
    QTest::keyClick(f, Qt::Key_Escape); // in the menu
    EXPECT_EQ(f->surface.presentCount(), presents);
}

TEST_F(Gameplay, EscapeOnTheGameOverNoticeSkipsTheHighScoreCheck) {
    writeFile(HighScoreFile, HighScores(0));
    gameOver();
    // With this file a single point leads to the name entry on a character key, so 50 would too;
    // Escape leaves without asking.
    f->S.Points = 50;
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(Shown(f->Status.PAction));
    EXPECT_FALSE(Shown(f->Entry.PHighScoreNew));
}

TEST_F(Gameplay, TheSeventhStainDrawsTheFirstBonusAndTheFifthStainAfterItTakesItAway) {
    newGame();
    key(VkRight);
    // One round is one tick and one stain, so the stain number is also the score. BonusCount
    // starts at 10 and a bonus is drawn when a stain brings it to 17, which is the seventh.
    for (int stain = 1; stain <= 12; ++stain) {
        SCOPED_TRACE(stain);
        // Queued only now, because the stains before it would use the draws up for their own
        // successors.
        if (stain == 7)
            random.draws = {0, 1}; // green, GreenLessSpeed
        stainUnderPlayer();
        tick();
        EXPECT_EQ(f->S.Points, stain);
        EXPECT_EQ(f->Status.LPunkte->text(), QString::number(stain));
        // Every fifth stain adds 2 to the speed: 6 to 8 here, 8 to 10 at the tenth.
        if (stain == 5) {
            EXPECT_EQ(f->S.Speed, 8);
            EXPECT_EQ(f->Status.LHinweis->text(), "More speed!");
            EXPECT_TRUE(f->Status.THinweis->isActive());
            EXPECT_EQ(played(sounds::MoreSpeed), 1);
        }
        if (stain < 7) {
            EXPECT_EQ(f->S.bonusY(Bonus::GreenLessSpeed), Hidden);
        } else if (stain < 12) {
            EXPECT_EQ(f->S.bonusX(Bonus::GreenLessSpeed), 650);
            EXPECT_EQ(f->S.bonusY(Bonus::GreenLessSpeed), 525);
        } else {
            EXPECT_EQ(f->S.bonusY(Bonus::GreenLessSpeed), Hidden);
        }
    }
    // Of the 12 stains the fifth and the tenth play MoreSpeed instead, which leaves 10.
    EXPECT_EQ(played(sounds::Point), 10) << "one sound for every stain";
    // The count starts again at the tenth stain, and stains 11 and 12 bring it to 2.
    EXPECT_EQ(f->S.SpeedUpCount, 2) << "the tenth stain sped up again";
    EXPECT_EQ(f->S.Speed, 10);
}

TEST_F(Gameplay, TheTwelvePointsBonusShowsTheNewScoreAtOnce) {
    newGame();
    key(VkRight);
    stainUnderPlayer();
    tick();
    ASSERT_EQ(f->Status.LPunkte->text(), "1");
    // Placed right on the player, so the next tick picks it up: 1 + 12 = 13.
    f->S.bonusX(Bonus::Green12) = f->S.PlayerX;
    f->S.bonusY(Bonus::Green12) = f->S.PlayerY;
    tick();
    EXPECT_EQ(f->S.Points, 13);
    EXPECT_EQ(f->Status.LPunkte->text(), "13") << "not only at the next stain or arrow key";
}

TEST_F(Gameplay, TheTwoNoticeTimersLeaveEachOthersMessagesAlone) {
    newGame();
    key(VkRight);
    // One short of five, so the next stain speeds the game up at once.
    f->S.SpeedUpCount = 4;
    stainUnderPlayer();
    tick();
    ASSERT_EQ(f->Status.LHinweis->text(), "More speed!");
    f->S.bonusX(Bonus::Green12) = f->S.PlayerX;
    f->S.bonusY(Bonus::Green12) = f->S.PlayerY;
    tick();
    EXPECT_EQ(f->Status.LHinweis->text(), "12 new points!");
    EXPECT_EQ(f->Status.LHinweis->fontColor(), QColor(0, 255, 0));
    EXPECT_TRUE(f->Status.THinweis->isActive());
    EXPECT_TRUE(f->Status.THinweisBonus->isActive());

    // The handlers are called by hand instead of waiting for the timers. Each stops its own timer
    // but clears the label only if the text is one of its own messages; otherwise an older timer
    // would cut a newer message short.
    f->THinweisTimer();
    EXPECT_EQ(f->Status.LHinweis->text(), "12 new points!");
    EXPECT_FALSE(f->Status.THinweis->isActive());
    f->THinweisBonusTimer();
    EXPECT_EQ(f->Status.LHinweis->text(), "");
    EXPECT_FALSE(f->Status.THinweisBonus->isActive());

    // The other way round: the bonus timer finds the speed-up message and keeps it.
    f->S.bonusX(Bonus::RedMoreSpeed) = f->S.PlayerX;
    f->S.bonusY(Bonus::RedMoreSpeed) = f->S.PlayerY;
    tick();
    f->S.SpeedUpCount = 4;
    stainUnderPlayer();
    tick();
    EXPECT_EQ(f->Status.LHinweis->text(), "More speed!");
    f->THinweisBonusTimer();
    EXPECT_EQ(f->Status.LHinweis->text(), "More speed!");
    f->THinweisTimer();
    EXPECT_EQ(f->Status.LHinweis->text(), "");

    // Neither clears the start hint or a crash notice.
    for (const QString& text : {HintEn, LifeLostEn, GameOverDe}) {
        // These texts mark the phase, so a timer that cleared one would lose it. The German notice
        // is spared although the language is English.
        f->Status.LHinweis->setText(text);
        f->THinweisTimer();
        f->THinweisBonusTimer();
        EXPECT_EQ(f->Status.LHinweis->text(), text);
    }
}

// The precise type matters because Qt's default coarse timer may be off by 5 percent, 75 ms of
// 1500, which is more than the 50 ms this test measures.
TEST_F(Gameplay, ASecondMessageDoesNotRestartARunningNoticeTimer) {
    newGame();
    key(VkRight);
    // Read on the timer's own countdown, to the millisecond: a restart would set
    // it back to 1500.
    f->Status.THinweisBonus->setTimerType(Qt::PreciseTimer);
    f->S.bonusX(Bonus::Green12) = f->S.PlayerX;
    f->S.bonusY(Bonus::Green12) = f->S.PlayerY;
    tick();
    ASSERT_TRUE(f->Status.THinweisBonus->isActive());
    QElapsedTimer bound; // against a hang only
    bound.start();
    // Sleeping runs no event loop, so the timer counts down but cannot fire here. The loop ends
    // when 50 ms have passed.
    while (f->Status.THinweisBonus->remainingTime() > 1450 && bound.elapsed() < 5000)
        QThread::msleep(5);
    f->S.bonusX(Bonus::RedMoreSpeed) = f->S.PlayerX;
    f->S.bonusY(Bonus::RedMoreSpeed) = f->S.PlayerY;
    tick();
    EXPECT_EQ(f->Status.LHinweis->text(), "A lot more speed!");
    // A restart by the second bonus would put the countdown back near 1500, above this limit.
    EXPECT_LE(f->Status.THinweisBonus->remainingTime(), 1450);
}

TEST_F(Gameplay, GermanNoticesDriveThePhasesAsTheEnglishOnesDo) {
    // Set before newGame(), so that the hint is already written in German.
    f->Language = Language::German;
    newGame();
    EXPECT_EQ(f->Status.LHinweis->text(), HintDe);
    key(VkLeft);
    EXPECT_EQ(f->Status.LHinweis->text(), "");
    for (int n = 0; f->TAction->isActive() && n < 20; ++n)
        tick();
    EXPECT_EQ(f->Status.LHinweis->text(), LifeLostDe);
    key(VkRight);
    EXPECT_FALSE(f->TAction->isActive()) << "the German crash notice also holds the tick";
    character();
    EXPECT_EQ(f->Status.LHinweis->text(), HintDe);
    crashLeft();
    character();
    crashLeft();
    EXPECT_EQ(f->Status.LHinweis->text(), GameOverDe);
    character();
    EXPECT_FALSE(Shown(f->Status.PAction));
}

TEST_F(Gameplay, GermanSpeedUpAndBonusMessagesAreClearedByTheirTimers) {
    f->Language = Language::German;
    newGame();
    key(VkRight);
    f->S.SpeedUpCount = 4;
    stainUnderPlayer();
    tick();
    EXPECT_EQ(f->Status.LHinweis->text(), "Schneller!");
    f->THinweisTimer();
    EXPECT_EQ(f->Status.LHinweis->text(), "");
    f->S.bonusX(Bonus::RedWall) = f->S.PlayerX;
    f->S.bonusY(Bonus::RedWall) = f->S.PlayerY;
    tick();
    EXPECT_EQ(f->Status.LHinweis->text(), "Meiden Sie die Mauer!");
    // The pickup moves the wall panel itself, not only the value in the state.
    EXPECT_EQ(f->PMauer->y(), WallBottomBand);
    f->THinweisBonusTimer();
    EXPECT_EQ(f->Status.LHinweis->text(), "");
}

// No crash happens in this test: the text on the label alone makes the life-lost phase, and it
// counts in either language.
TEST_F(Gameplay, PhaseTextsOfTheOtherLanguageCountButOnlyTheCurrentHintIsCleared) {
    newGame();
    f->Status.LHinweis->setText(LifeLostDe); // the language was switched while the notice stood
    key(VkRight);
    EXPECT_FALSE(f->TAction->isActive());
    character();
    EXPECT_EQ(f->Status.LHinweis->text(), HintEn);

    // The label now holds the English hint under German. The arrow still starts the game but
    // leaves the text, since only the hint of the current language is cleared.
    f->Language = Language::German;
    f->Status.LHinweis->setText(HintEn);
    key(VkRight);
    EXPECT_EQ(f->Status.LHinweis->text(), HintEn);
    EXPECT_TRUE(f->TAction->isActive());
}

// A picture that cannot be loaded is reported once while it keeps failing; the
// stain is placed as usual with the last good picture, so it scores nothing more.
TEST_F(Gameplay, ABrokenStainPictureIsReportedOnceAndTheGameGoesOnScoringOnlyRealPickups) {
    const QString stain1 = f->path("Pictures\\Stain1.bmp");
    const QByteArray good = ReadBytes(stain1);
    // All seven are emptied, so no stain drawn later can load by chance and arm a report again.
    for (int n = 1; n <= 7; ++n)
        writeFile(QStringLiteral("Pictures\\Stain%1.bmp").arg(n), ""); // emptied
    const QStringList oneBox{"Bitmap image is not valid: " + stain1 + "."};

    newGame(); // the first stain is Stain1
    EXPECT_EQ(errors.shown, oneBox);
    EXPECT_TRUE(Shown(f->Status.PAction));
    EXPECT_EQ(f->S.StainX, 660) << "placed as usual";
    key(VkRight);
    ticks(2);

    // Wipes up one stain and chooses the picture of the next. The draw counts from 0, so wipe(4)
    // queues 3 and loads Stain4.bmp.
    auto wipe = [&](int picture) {
        stainUnderPlayer();
        const int x = f->S.StainX, y = f->S.StainY;
        random.draws = {picture - 1};
        tick();
        EXPECT_NE(std::pair(f->S.StainX, f->S.StainY), std::pair(x, y)) << "the next stain takes its place";
        // Far ahead of the player, so the ticks that follow wipe nothing up.
        f->S.StainX = 660;
        f->S.StainY = 460;
    };
    wipe(1);
    EXPECT_EQ(f->S.Points, 1);
    ticks(10);
    EXPECT_EQ(f->S.Points, 1) << "a point only for the stain wiped up";
    EXPECT_EQ(f->Status.LPunkte->text(), "1");
    EXPECT_TRUE(f->TAction->isActive()) << "the game goes on";
    EXPECT_EQ(errors.shown, oneBox) << "still failing, reported once";

    // Another broken file is reported once of its own.
    wipe(4);
    // The second failure of the same file adds a point but no box.
    wipe(4);
    EXPECT_EQ(f->S.Points, 3);
    EXPECT_EQ(errors.shown,
              oneBox + QStringList{"Bitmap image is not valid: " + f->path("Pictures\\Stain4.bmp") + "."});

    // A good load of the file arms its report again; a failure keeps the last good picture.
    WriteBytes(stain1, good);
    wipe(1);
    // Taken after the good load, as the picture that the next failure must leave in place.
    const QImage lastGood = f->DXList1.find(ItemPunkt).picture;
    ASSERT_FALSE(lastGood.isNull());
    writeFile("Pictures\\Stain1.bmp", "");
    wipe(1);
    // One wipe, two with Stain4 and two more with Stain1 make five points. The three boxes are
    // Stain1, Stain4 and Stain1 again after its good load.
    EXPECT_EQ(f->S.Points, 5);
    EXPECT_EQ(errors.shown.size(), 3);
    EXPECT_EQ(errors.shown.back(), oneBox.front());
    EXPECT_EQ(f->DXList1.find(ItemPunkt).picture, lastGood);
}

TEST_F(Gameplay, ABrokenBonusPictureIsReportedOnceAndTheBonusWaitsForAGoodLoad) {
    const QString yellow = f->path("Pictures\\BonusYellowRisk.bmp");
    const QByteArray good = ReadBytes(yellow);
    // Removed rather than emptied, so the report is that the file cannot be opened, not that the
    // bitmap is not valid.
    QFile::remove(yellow);
    newGame();
    key(VkRight);
    ticks(2);
    // Takes the whole queue, because a stain that draws a bonus uses a draw for its colour before
    // the one for the next stain's picture.
    auto wipe = [&](std::deque<int> draws) {
        stainUnderPlayer();
        random.draws = std::move(draws);
        tick();
        f->S.StainX = 660;
        f->S.StainY = 460;
    };
    // One stain short of the bonus draw at 17.
    f->S.BonusCount = 16;
    wipe({2, 0}); // yellow; then Stain1
    EXPECT_EQ(errors.shown, QStringList{"Cannot open file " + yellow + "."});
    // Pending is not Hidden: the bonus is already chosen and only waits for its picture, so the
    // stains that follow queue no new colour.
    EXPECT_EQ(f->S.bonusY(Bonus::YellowRisk), Pending) << "not placed without its picture";
    EXPECT_EQ(played(sounds::Point), 1) << "the rest of the pickup goes on";
    ticks(10);
    EXPECT_EQ(f->S.Points, 1);

    wipe({0});
    EXPECT_EQ(f->S.bonusY(Bonus::YellowRisk), Pending) << "tried again at the next stain";
    EXPECT_EQ(errors.shown.size(), 1);
    WriteBytes(yellow, good);
    wipe({0});
    EXPECT_EQ(f->S.bonusY(Bonus::YellowRisk), 520);
    EXPECT_EQ(f->S.Points, 3);
    EXPECT_EQ(errors.shown.size(), 1);
    EXPECT_TRUE(f->TAction->isActive());
}

TEST_F(Gameplay, OnALifeLostNoticeARealArrowKeyWaitsAndACharacterBringsTheNextLifeAndItsFrame) {
    newGame();
    crashLeft(); // the cloth stops at (0, 45)
    const QImage crashFrame = f->surface.presented();
    QTest::keyClick(f, Qt::Key_Right);
    EXPECT_FALSE(f->TAction->isActive());
    EXPECT_EQ(f->Status.LHinweis->text(), LifeLostEn);
    EXPECT_EQ(f->S.PlayerX, 0);
    EXPECT_EQ(f->surface.presented(), crashFrame);

    QTest::keyClick(f, Qt::Key_Return);
    EXPECT_EQ(f->Status.LHinweis->text(), HintEn);
    EXPECT_FALSE(f->TAction->isActive());
    const QImage frame = f->surface.presented();
    const QImage table = backgroundFrame();
    // The box ends at x 44, because the cloth at its start covers 45 to 104 and would overlap the
    // crash place, 0 to 59.
    EXPECT_TRUE(SameBox(frame, table, {0, 45, 45, 60})) << "no cloth where it crashed";
    EXPECT_FALSE(SameBox(frame, table, {45, 45, 60, 60})) << "the cloth at its start place";
    DrawSurface expected;
    // Drawn afresh from the current state on a separate surface, this reference also catches
    // differences outside the two boxes.
    DrawScene(f->DXList1, expected, f->S);
    EXPECT_EQ(frame, expected.presented());
}

// Whatever speed the crash came at, the next life starts at 6 pixels a tick.
TEST_F(Gameplay, ANextLifeStartsAtSpeedSixWhateverTheSpeedOfTheCrash) {
    for (int crashSpeed : {2, 8, 20, 38}) {
        SCOPED_TRACE(crashSpeed);
        newGame();
        // Set after newGame(), which puts the speed at 6. At 38 the player goes 45, 7, 0 and
        // crashes in the third tick; at 2 it takes 24.
        f->S.Speed = crashSpeed;
        crashLeft();
        ASSERT_EQ(f->Status.LHinweis->text(), LifeLostEn);
        EXPECT_EQ(f->S.Speed, crashSpeed) << "the crash leaves the speed";
        character();
        EXPECT_EQ(f->S.Speed, 6);
        // 37 is the Windows virtual-key code of the left arrow, so the first step leads to 39.
        key(37);
        tick();
        EXPECT_EQ(f->S.PlayerX, 45 - 6) << "the first tick of the new life";
    }
}

} // namespace
