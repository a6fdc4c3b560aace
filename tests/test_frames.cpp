#include "Fixture.h"
#include "GameDriver.h"
#include "catalogue/Catalogue.h"
#include "platform/Keys.h"
#include "shell/SceneFrame.h"

#include <functional>
#include <gtest/gtest.h>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

QImage Solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A small image list with flat pictures, so every pixel tells what was drawn last.
struct FlatScene {
    static constexpr QRgb TableColour = 0xFFC08040, StainColour = 0xFF102030, PlayerColour = 0xFFE0E0F0,
                          BonusColour = 0xFF00C000;
    static constexpr QRgb Key = 0xFF8C4218;
    ImageList images;
    DrawSurface surface;
    GameState s;
    FlatScene() {
        images.add(ItemOf(SceneItem::Table), Solid(750, 550, TableColour), false, 0);
        QImage stain = Solid(30, 30, StainColour);
        stain.setPixel(0, 0, Key);
        images.add(ItemPunkt, stain, true, Key);
        QImage player = Solid(60, 60, PlayerColour);
        player.setPixel(0, 0, qRgb(0, 0, 0));
        images.add(ItemOf(SceneItem::Player), player, true, 0);
        for (Bonus b : AllBonuses)
            images.add(ItemName(b),
                       Solid(b == Bonus::YellowRisk ? 30 : 100, b == Bonus::YellowRisk ? 30 : 25, BonusColour), true,
                       Key);
        ResetForNewGame(s);
        s.StainX = 300;
        s.StainY = 40;
    }
    QRgb at(int x, int y) const { return surface.presented().pixel(x, y) | 0xFF000000; }
};

TEST(SceneFrame, DrawsTableStainPlayerAndShownBonusesInThatOrder) {
    FlatScene f;
    f.s.PlayerX = 310; // over the stain's right part
    f.s.PlayerY = 30;
    f.s.bonusX(Bonus::Green12) = 320; // a bonus under the player is drawn over it
    f.s.bonusY(Bonus::Green12) = 50;
    f.s.bonusX(Bonus::RedWall) = 500;
    f.s.bonusY(Bonus::RedWall) = Pending; // not shown
    DrawScene(f.images, f.surface, f.s);
    // The bonus was loaded before this frame but is refreshed only after its draw.
    EXPECT_EQ(f.at(330, 60), FlatScene::PlayerColour);
    DrawScene(f.images, f.surface, f.s);
    EXPECT_EQ(f.at(5, 5), FlatScene::TableColour);
    EXPECT_EQ(f.at(300, 40), FlatScene::TableColour) << "the stain's key pixel is transparent";
    EXPECT_EQ(f.at(305, 50), FlatScene::StainColour);
    EXPECT_EQ(f.at(310, 30), FlatScene::TableColour) << "the player's black corner is transparent";
    EXPECT_EQ(f.at(315, 50), FlatScene::PlayerColour) << "the player lies over the stain";
    EXPECT_EQ(f.at(330, 60), FlatScene::BonusColour) << "the bonus lies over the player";
    EXPECT_EQ(f.at(510, 10), FlatScene::TableColour) << "a pending bonus is not drawn";
    EXPECT_EQ(f.surface.presentCount(), 2);
}

TEST(SceneFrame, DrawsABonusFromYMinus999OnAndNeverAHiddenOne) {
    FlatScene f;
    f.s.PlayerX = 45;
    f.s.PlayerY = 45;
    for (Bonus b : AllBonuses)
        f.images.refresh(ItemName(b));
    f.s.bonusX(Bonus::GreenLessSpeed) = 650;
    f.s.bonusY(Bonus::GreenLessSpeed) = 525; // covers the bottom-right corner exactly
    f.s.bonusX(Bonus::YellowRisk) = 100;
    f.s.bonusY(Bonus::YellowRisk) = Hidden;
    DrawScene(f.images, f.surface, f.s);
    EXPECT_EQ(f.at(749, 549), FlatScene::BonusColour);
    EXPECT_EQ(f.at(649, 549), FlatScene::TableColour);
    EXPECT_EQ(f.at(749, 524), FlatScene::TableColour);
}

TEST(BackgroundFrame, ShowsTheTableAlone) {
    FlatScene f;
    DrawScene(f.images, f.surface, f.s);
    DrawBackground(f.images, f.surface);
    EXPECT_EQ(f.surface.presented(), Solid(750, 550, FlatScene::TableColour));
}

// A played game: every frame the surface widget shows, painted only where the
// frame changed, must equal the same frame drawn whole from black.
class PlayedFrames : public scrubbix::testing::GameDriver {
protected:
    // What the window shows: the widget paints all of itself once, then, after
    // each present, just the part the present says changed.
    void watch() {
        shown = QImage(SurfaceWidth, SurfaceHeight, QImage::Format_RGB32);
        f->DXDraw1->render(&shown, QPoint(), QRegion(), {});
        // render() puts the region's bounding box at the offset given.
        f->surface.setOnPresent([this](const QRegion& changed) {
            f->DXDraw1->render(&shown, changed.boundingRect().topLeft(), changed, {});
        });
    }
    void step(const std::function<void()>& handler) {
        const int before = f->surface.presentCount();
        handler();
        ASSERT_LE(f->surface.presentCount(), before + 1);
        if (f->surface.presentCount() == before)
            return;
        ++frames;
        for (Bonus b : AllBonuses)
            bonusFrames += IsShown(f->S.bonusY(b)) ? 1 : 0;
        ASSERT_EQ(shown, f->surface.presented()) << "frame " << frames;
    }
    void key(int vk) {
        step([&] { GameDriver::key(vk); });
    }
    void character() {
        step([&] { GameDriver::character(); });
    }
    void blink() {
        step([&] { f->dispatchTimer([&] { f->TSchriftTimer(); }); });
    }
    void tick() {
        step([&] { GameDriver::tick(); });
    }
    // Round the track clockwise, turning early enough for the highest speeds.
    void steer() {
        const GameState& s = f->S;
        if (s.Direction == Rechts && s.PlayerX >= 610)
            key(VkDown);
        else if (s.Direction == Unten && s.PlayerY >= 420)
            key(VkLeft);
        else if (s.Direction == Links && s.PlayerX <= 40)
            key(VkUp);
        else if (s.Direction == Oben && s.PlayerY <= 40)
            key(VkRight);
    }
    QImage shown;
    int frames = 0, bonusFrames = 0;
};

TEST_F(PlayedFrames, EveryPresentedFrameEqualsTheFrameDrawnWhole) {
    f = &start();
    watch();
    step([&] { f->TStartTimer(); }); // the table over the black window
    step([&] { f->dispatch([&] { f->LStartGameMouseUp(); }); });
    blink(); // standing before the first key
    key(VkRight);
    bool wallStood = false;
    int crashes = 0, games = 1;
    for (int i = 1; i <= 3000 && !HasFatalFailure(); ++i) {
        GameState& s = f->S;
        if (!f->TAction->isActive()) { // crashed: stand a while, then the next life or game
            ++crashes;
            blink();
            blink();
            character();
            if (f->Status.PAction->isHidden()) {
                if (games == 3)
                    break;
                ++games;
                step([&] { f->dispatch([&] { f->LStartGameMouseUp(); }); });
            }
            key(VkRight);
            continue;
        }
        if (i % 20 == 0) { // wipe a stain up next tick: speed-ups, bonus draws
            s.StainX = s.PlayerX + 15;
            s.StainY = s.PlayerY + 15;
        }
        if (i % 90 == 0) // take a shown bonus, leaving the others to blink
            for (Bonus b : AllBonuses)
                if (IsShown(s.bonusY(b))) {
                    s.bonusX(b) = s.PlayerX + 10;
                    s.bonusY(b) = s.PlayerY + 10;
                    break;
                }
        if (i % 31 == 0)
            blink();
        // Stop steering now and then: a run into the edge or the wall.
        if (i % 400 > 40)
            steer();
        tick();
        wallStood = wallStood || s.wallStands();
    }
    EXPECT_GT(frames, 500);
    EXPECT_GT(bonusFrames, 50);
    EXPECT_TRUE(wallStood);
    EXPECT_GE(crashes, 3);
    EXPECT_GE(games, 2) << "a game over and a new game";
}

// A new game's first frame is sent whole, after a game whose last frame,
// menus over it, showed another scene: the table, its stain and player anew.
TEST_F(PlayedFrames, ANewGamesFirstFrameRepaintsTheWholeTable) {
    f = &start();
    f->TStartTimer();
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        QList<QRegion> told;
        f->surface.setOnPresent([&](const QRegion& changed) { told << changed; });
        f->dispatch([&] { f->LStartGameMouseUp(); });
        EXPECT_EQ(told, QList<QRegion>{QRegion(0, 0, SurfaceWidth, SurfaceHeight)});
        GameDriver::key(VkRight);
        GameDriver::ticks(5);
        GameDriver::key(VkEscape); // back to the menu over the table alone
    }
}

class Blink : public scrubbix::testing::GameFixture {};

TEST_F(Blink, DoesNothingWhileNoGameIsShown) {
    TForm1& form = start();
    form.BlinkPhase = 0;
    form.S.bonusY(Bonus::Green12) = 0; // would be shown if a game were
    form.TSchriftTimer();
    EXPECT_EQ(form.BlinkPhase, 0);
    EXPECT_EQ(form.surface.presentCount(), 0);
}

TEST_F(Blink, AlternatesAShownBonusBetweenItsPicturesAndRedrawsAStandingScene) {
    TForm1& form = start();
    ResetForNewGame(form.S);
    form.Status.PAction->show();
    form.S.StainX = 300;
    form.S.StainY = 40;
    form.S.bonusX(Bonus::RedMoreSpeed) = 480;
    form.S.bonusY(Bonus::RedMoreSpeed) = 435;
    const QImage labelled = ReadBitmapFile(form.path(LabelledPicture(Bonus::RedMoreSpeed)), nullptr);
    const QImage plain = ReadBitmapFile(form.path(PlainPicture(Bonus::RedMoreSpeed)), nullptr);
    ASSERT_NE(labelled, plain);
    const QString item = ItemName(Bonus::RedMoreSpeed);

    form.BlinkPhase = 0;
    form.TSchriftTimer();
    EXPECT_EQ(form.BlinkPhase, 1);
    EXPECT_EQ(form.DXList1.find(item).picture, plain);
    EXPECT_EQ(form.surface.presentCount(), 1) << "the tick stands, so the blink draws";
    form.TSchriftTimer();
    EXPECT_EQ(form.BlinkPhase, 0);
    EXPECT_EQ(form.DXList1.find(item).picture, labelled);

    form.TAction->start();
    form.TSchriftTimer();
    form.TAction->stop();
    EXPECT_EQ(form.DXList1.find(item).picture, plain);
    EXPECT_EQ(form.surface.presentCount(), 2) << "while the tick runs its frames show the swap";
}

// Each bonus blinks between its own labelled picture and the plain picture of
// its own colour, named here by their files.
TEST_F(Blink, EachBonusAlternatesBetweenItsLabelledPictureAndThePlainOneOfItsColour) {
    const struct {
        Bonus bonus;
        const char* labelled;
        const char* plain;
    } cases[] = {
        {Bonus::GreenLessSpeed, "Pictures/BonusGreenLessSpeed.bmp", "Pictures/BonusGreen.bmp"},
        {Bonus::Green12, "Pictures/BonusGreen12.bmp", "Pictures/BonusGreen.bmp"},
        {Bonus::RedMoreSpeed, "Pictures/BonusRedMoreSpeed.bmp", "Pictures/BonusRed.bmp"},
        {Bonus::RedWall, "Pictures/BonusRedWall.bmp", "Pictures/BonusRed.bmp"},
        {Bonus::YellowRisk, "Pictures/BonusYellowRisk.bmp", "Pictures/BonusYellow.bmp"},
    };
    const QImage green = ReadBitmapFile(appDir + "Pictures/BonusGreen.bmp", nullptr);
    const QImage red = ReadBitmapFile(appDir + "Pictures/BonusRed.bmp", nullptr);
    const QImage yellow = ReadBitmapFile(appDir + "Pictures/BonusYellow.bmp", nullptr);
    ASSERT_TRUE(green != red && green != yellow && red != yellow) << "the colours' plain pictures tell apart";
    TForm1& form = start();
    ResetForNewGame(form.S);
    form.Status.PAction->show();
    for (const auto& c : cases) {
        form.S.bonusX(c.bonus) = 100;
        form.S.bonusY(c.bonus) = 100;
    }
    form.BlinkPhase = 0;
    for (const bool plain : {true, false, true}) {
        form.TSchriftTimer();
        for (const auto& c : cases) {
            SCOPED_TRACE(plain ? c.plain : c.labelled);
            EXPECT_EQ(form.DXList1.find(ItemName(c.bonus)).picture,
                      ReadBitmapFile(appDir + QLatin1String(plain ? c.plain : c.labelled), nullptr));
        }
    }
    EXPECT_TRUE(errors.shown.isEmpty());
}

// Blinking every 500 ms, a broken plain picture is reported once; the bonus keeps
// its last good picture and the standing scene is still drawn.
TEST_F(Blink, ABrokenBonusPictureIsReportedOnceWhileItKeepsFailing) {
    const struct {
        const char* what;
        QByteArray bytes; // empty: the file removed
        QString message;
    } cases[] = {
        {"removed", {}, "Cannot open file %1."},
        {"no bitmap", "not a bitmap", "Bitmap image is not valid: %1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.shown.clear();
        TForm1& form = start();
        ResetForNewGame(form.S);
        form.Status.PAction->show();
        form.S.bonusX(Bonus::Green12) = 650;
        form.S.bonusY(Bonus::Green12) = 525;
        const QString plain = form.path(PlainPicture(Bonus::Green12));
        const QByteArray good = ReadBytes(plain);
        const QImage labelled = ReadBitmapFile(form.path(LabelledPicture(Bonus::Green12)), nullptr);
        if (c.bytes.isEmpty())
            QFile::remove(plain);
        else
            WriteBytes(plain, c.bytes);
        form.BlinkPhase = 0;
        for (int blink = 0; blink < 6; ++blink)
            form.dispatchTimer([&] { form.TSchriftTimer(); });
        EXPECT_EQ(errors.shown, QStringList{c.message.arg(plain)});
        EXPECT_EQ(form.DXList1.find(ItemName(Bonus::Green12)).picture, labelled);
        EXPECT_EQ(form.surface.presentCount(), 6) << "the standing scene is drawn at every blink";

        // A good load arms the report again.
        WriteBytes(plain, good);
        form.dispatchTimer([&] { form.TSchriftTimer(); }); // plain, loaded
        EXPECT_EQ(form.DXList1.find(ItemName(Bonus::Green12)).picture, ReadBitmapFile(plain, nullptr));
        if (c.bytes.isEmpty())
            QFile::remove(plain);
        else
            WriteBytes(plain, c.bytes);
        form.dispatchTimer([&] { form.TSchriftTimer(); });
        form.dispatchTimer([&] { form.TSchriftTimer(); });
        EXPECT_EQ(errors.shown, QStringList(2, c.message.arg(plain)));
        WriteBytes(plain, good);
    }
}

// A picture loaded again into the same item reaches the presented frame: the
// frames are checked against a scene drawn from a fresh image list that holds
// only the pictures expected.
class Reloaded : public scrubbix::testing::GameFixture {
protected:
    QImage expectedScene(const TForm1& form, Bonus bonus, const QString& bonusPicture) const {
        ImageList images;
        AddCatalogueItems(images);
        images.loadBitmap(ItemPunkt, form.path(StainPicturePath(form.S.StainPicture)));
        if (!bonusPicture.isEmpty()) {
            images.loadBitmap(ItemName(bonus), form.path(bonusPicture));
            images.refresh(ItemName(bonus));
        }
        DrawSurface surface;
        DrawScene(images, surface, form.S);
        return surface.presented();
    }
};

TEST_F(Reloaded, TheNextStainsPictureShowsInTheFrameOfItsTick) {
    TForm1& form = start();
    random.draws = {630, 430, 0}; // the first stain, Stain1, at (660, 460)
    form.LStartGameMouseUp();
    EXPECT_EQ(form.surface.presented(), expectedScene(form, Bonus::Green12, {}));
    form.FormKeyDown(VkRight);
    form.S.StainX = form.S.PlayerX + 15;
    form.S.StainY = form.S.PlayerY + 15;
    random.draws = {2, 600, 0}; // Stain3, in the right column at (630, 30)
    form.TActionTimer();
    ASSERT_EQ(form.S.StainPicture, 3);
    ASSERT_EQ(form.S.StainX, 630);
    EXPECT_EQ(form.surface.presented(), expectedScene(form, Bonus::Green12, {}));
}

TEST_F(Reloaded, EachBlinkPictureShowsFromTheFrameAfterItsLoad) {
    TForm1& form = start();
    random.draws = {630, 430, 0};
    form.LStartGameMouseUp();
    const Bonus bonus = Bonus::RedMoreSpeed;
    form.S.bonusX(bonus) = 480; // placed as a stain pickup places it, with its labelled picture
    form.S.bonusY(bonus) = 435;
    form.DXList1.loadBitmap(ItemName(bonus), form.path(LabelledPicture(bonus)));
    form.BlinkPhase = 0;
    form.TSchriftTimer(); // loads the plain picture; the bonus, never refreshed, is not seen yet
    EXPECT_EQ(form.surface.presented(), expectedScene(form, bonus, {}));
    for (const QString& shown : {PlainPicture(bonus), LabelledPicture(bonus), PlainPicture(bonus)}) {
        SCOPED_TRACE(shown.toStdString());
        form.TSchriftTimer();
        EXPECT_EQ(form.surface.presented(), expectedScene(form, bonus, shown));
    }
    EXPECT_NE(expectedScene(form, bonus, PlainPicture(bonus)), expectedScene(form, bonus, LabelledPicture(bonus)));
}

// A bonus that appears is drawn with its labelled picture from the first frame
// it is seen in, whatever the blink's phase; in the frame of the tick that
// places it, a bonus never shown before is not seen yet.
TEST_F(Reloaded, ABonusThatAppearsShowsItsLabelledPictureFromItsFirstFrame) {
    for (const int phase : {0, 1}) {
        SCOPED_TRACE(phase);
        TForm1& form = start();
        random.draws = {630, 430, 0};
        form.LStartGameMouseUp();
        form.FormKeyDown(VkRight);
        form.BlinkPhase = phase;
        const Bonus bonus = Bonus::Green12;
        form.S.bonusY(bonus) = Pending;
        form.S.StainX = form.S.PlayerX + 15;
        form.S.StainY = form.S.PlayerY + 15;
        random.draws = {2, 600, 0};
        form.TActionTimer(); // the pickup places the bonus
        ASSERT_TRUE(IsShown(form.S.bonusY(bonus)));
        EXPECT_EQ(form.surface.presented(), expectedScene(form, bonus, {}));
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            form.TActionTimer();
            EXPECT_EQ(form.surface.presented(), expectedScene(form, bonus, "Pictures\\BonusGreen12.bmp"));
        }
        EXPECT_NE(expectedScene(form, bonus, {}), expectedScene(form, bonus, "Pictures\\BonusGreen12.bmp"))
            << "the bonus is in sight";
        EXPECT_TRUE(errors.shown.isEmpty());
        form.TAction->stop();
    }
}

} // namespace
