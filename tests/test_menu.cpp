#include "Fixture.h"
#include "shell/Catalogue.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace scrubbix;
using scrubbix::testing::GameFixture;
using scrubbix::testing::MoveOver;

namespace {

// The main window at rest: the start panel has slid away, the menu is live.
class Menu : public GameFixture {
protected:
    TForm1& open(const QByteArray& languageFile = "1\r\n") {
        writeFile("Language\\Language.sbx", languageFile);
        TForm1& f = start();
        f.PStart->move(0, 560);
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        help->Timer1->stop();        // the help window's ticks are called by hand
        moveOver(f.DXDraw1, {5, 5}); // a resting place, so the next move is a move
        return f;
    }

    // Each call must land on a new point: Qt drops a move to where the pointer already is.
    static void moveOver(QWidget* control, QPoint at) { MoveOver(control, at); }
    static void moveOver(QWidget* control) { moveOver(control, control->rect().center()); }

    void showPage(TPanel* page) {
        page->resize(385, 201);
        page->show();
    }

    QStringList movesPlayed() const { return sound.played.filter(QStringLiteral("Menu Move.wav")); }
    QString soundPath(const QString& relative) const { return file(relative); }
};

struct Look {
    TShape* shape;
    TLabel* label;
};

std::vector<Look> AllButtons(TForm1& f) {
    return {{f.ShStartGame, f.LStartGame}, {f.ShHighScore, f.LHighScore}, {f.ShHelp, f.LHelp},
            {f.ShQuit, f.LQuit},           {f.ShBack, f.LBack},           {f.ShOK, f.LOK},
            {f.ShEnglish, f.LEnglish},     {f.ShGerman, f.LGerman}};
}

void HighlightEverything(TForm1& f) {
    for (const Look& b : AllButtons(f))
        SetHighlighted(b.shape, b.label, true);
    f.Lde->setFontColor(QColor(253, 230, 96));
}

struct ButtonCase {
    const char* name;
    TShape* TForm1::*shape;
    TLabel* TForm1::*label;
    bool shapeCarriesHandler; // false: only the label answers the pointer
    TPanel* TForm1::*page;    // the page the button lies on; nullptr for the menu
    const char* languageFile;
};

const ButtonCase kButtons[] = {
    {"START GAME", &TForm1::ShStartGame, &TForm1::LStartGame, true, nullptr, "1"},
    {"HIGH SCORE", &TForm1::ShHighScore, &TForm1::LHighScore, true, nullptr, "1"},
    {"HELP", &TForm1::ShHelp, &TForm1::LHelp, true, nullptr, "1"},
    {"QUIT", &TForm1::ShQuit, &TForm1::LQuit, true, nullptr, "1"},
    {"BACK", &TForm1::ShBack, &TForm1::LBack, true, &TForm1::PHighScore, "1"},
    {"OK", &TForm1::ShOK, &TForm1::LOK, false, &TForm1::PHighScoreNew, "1"},
    {"GERMAN while English", &TForm1::ShGerman, &TForm1::LGerman, false, nullptr, "1"},
    {"ENGLISH while German", &TForm1::ShEnglish, &TForm1::LEnglish, false, nullptr, "2"},
};

// A point of the shape that the label over it does not cover.
QPoint RimOutsideLabel(TShape* shape, TLabel* label) {
    for (int y = 1; y < shape->height(); ++y)
        for (int x = 1; x < shape->width(); ++x) {
            const QPoint p(x, y);
            if (!label->geometry().contains(shape->mapToParent(p)))
                return p;
        }
    ADD_FAILURE() << "the label covers the whole shape";
    return {};
}

TEST_F(Menu, EnteringAButtonPlaysTheMoveSoundOnceAndMovingWithinItPlaysNothingMore) {
    for (const ButtonCase& c : kButtons) {
        SCOPED_TRACE(c.name);
        TForm1& f = open(c.languageFile);
        TShape* shape = f.*c.shape;
        TLabel* label = f.*c.label;
        QWidget* background = f.Panel1;
        if (c.page) {
            showPage(f.*c.page);
            background = f.*c.page;
        }
        moveOver(background, {2, 2});
        sound.played.clear();
        const QPoint rim = RimOutsideLabel(shape, label);

        if (!c.shapeCarriesHandler) {
            moveOver(shape, rim);
            EXPECT_TRUE(sound.played.isEmpty()) << "the shape's rim has no handler";
            EXPECT_FALSE(IsHighlighted(shape));
        }
        moveOver(label, {label->width() / 2, label->height() / 2});
        EXPECT_EQ(sound.played, QStringList{soundPath(sounds::MenuMove)});
        EXPECT_TRUE(IsHighlighted(shape));
        EXPECT_EQ(label->fontColor(), QColor(Qt::black));

        moveOver(label, {label->width() / 2 + 3, label->height() / 2 + 1});
        moveOver(shape, rim);
        moveOver(label, {3, 3});
        EXPECT_EQ(sound.played.size(), 1) << "moves within the button play nothing more";
        EXPECT_TRUE(IsHighlighted(shape));

        moveOver(background, {3, 3});
        EXPECT_FALSE(IsHighlighted(shape));
        EXPECT_EQ(label->fontColor(), QColor(Qt::white));
        moveOver(label, {4, 4});
        EXPECT_EQ(sound.played.size(), 2) << "back on after the background: the sound again";
    }
}

TEST_F(Menu, MovingStraightFromOneMenuButtonToAnotherLeavesOnlyTheSecondHighlighted) {
    TForm1& f = open("2");
    const std::vector<Look> menu = {
        {f.ShStartGame, f.LStartGame}, {f.ShHighScore, f.LHighScore}, {f.ShHelp, f.LHelp}, {f.ShQuit, f.LQuit}};
    for (size_t a = 0; a < menu.size(); ++a)
        for (size_t b = 0; b < menu.size(); ++b) {
            if (a == b)
                continue;
            SCOPED_TRACE(
                QStringLiteral("from %1 to %2").arg(menu[a].label->text(), menu[b].label->text()).toStdString());
            moveOver(f.Panel1, {2 + int(a), 2 + int(b)});
            moveOver(menu[a].label);
            sound.played.clear();
            // Off the first label onto the second button's shape, then its label.
            moveOver(menu[b].shape, RimOutsideLabel(menu[b].shape, menu[b].label));
            moveOver(menu[b].label);
            EXPECT_EQ(sound.played, QStringList{soundPath(sounds::MenuMove)});
            for (size_t k = 0; k < menu.size(); ++k)
                EXPECT_EQ(IsHighlighted(menu[k].shape), k == b) << menu[k].label->text().toStdString();
            EXPECT_TRUE(IsHighlighted(f.ShGerman)) << "the language buttons are not touched";
        }
}

struct ClearingCase {
    const char* name;
    QWidget* (*control)(TForm1&);
    TPanel* TForm1::*page;
};

const ClearingCase kClearing[] = {
    {"menu background", [](TForm1& f) -> QWidget* { return f.Panel1; }, nullptr},
    {"title picture", [](TForm1& f) -> QWidget* { return f.Image2; }, nullptr},
    {"high score page background", [](TForm1& f) -> QWidget* { return f.PHighScore; }, &TForm1::PHighScore},
    {"name entry page background", [](TForm1& f) -> QWidget* { return f.PHighScoreNew; }, &TForm1::PHighScoreNew},
    {"rank 1", [](TForm1& f) -> QWidget* { return f.LNumber[0]; }, &TForm1::PHighScore},
    {"name 3", [](TForm1& f) -> QWidget* { return f.LName[2]; }, &TForm1::PHighScore},
    {"points 5", [](TForm1& f) -> QWidget* { return f.LPoints[4]; }, &TForm1::PHighScore},
    {"date 2", [](TForm1& f) -> QWidget* { return f.LDate[1]; }, &TForm1::PHighScore},
};

TEST_F(Menu, TheClearingControlsClearEveryHighlightButTheCurrentLanguagesButton) {
    for (int language : {1, 2})
        for (const ClearingCase& c : kClearing) {
            SCOPED_TRACE(::testing::Message() << c.name << ", language " << language);
            TForm1& f = open(QByteArray::number(language));
            if (c.page)
                showPage(f.*c.page);
            HighlightEverything(f);
            sound.played.clear();
            QWidget* control = c.control(f);
            moveOver(control, {1, 1});
            EXPECT_FALSE(IsHighlighted(f.ShStartGame));
            EXPECT_FALSE(IsHighlighted(f.ShHighScore));
            EXPECT_FALSE(IsHighlighted(f.ShHelp));
            EXPECT_FALSE(IsHighlighted(f.ShQuit));
            EXPECT_FALSE(IsHighlighted(f.ShBack));
            EXPECT_FALSE(IsHighlighted(f.ShOK));
            EXPECT_EQ(IsHighlighted(f.ShEnglish), language == 1);
            EXPECT_EQ(IsHighlighted(f.ShGerman), language == 2);
            EXPECT_EQ(f.LGerman->fontColor(), language == 2 ? QColor(Qt::black) : QColor(Qt::white));
            EXPECT_EQ(f.Lde->fontColor(), QColor(Qt::white));
            EXPECT_TRUE(sound.played.isEmpty());
        }
}

struct InertCase {
    const char* name;
    QWidget* (*control)(TForm1&);
    QPoint at; // {-1, -1}: the centre
    TPanel* TForm1::*page;
};

const InertCase kInert[] = {
    {"drawing surface beside the menu", [](TForm1& f) -> QWidget* { return f.DXDraw1; }, {20, 20}, nullptr},
    {"credit line", [](TForm1& f) -> QWidget* { return f.Label2; }, {-1, -1}, nullptr},
    {"separator", [](TForm1& f) -> QWidget* { return f.Label4; }, {-1, -1}, nullptr},
    {"rim of ENGLISH", [](TForm1& f) -> QWidget* { return f.ShEnglish; }, {36, 1}, nullptr},
    {"rim of GERMAN", [](TForm1& f) -> QWidget* { return f.ShGerman; }, {36, 1}, nullptr},
    {"heading NAME", [](TForm1& f) -> QWidget* { return f.Label5; }, {-1, -1}, &TForm1::PHighScore},
    {"heading POINTS", [](TForm1& f) -> QWidget* { return f.Label26; }, {-1, -1}, &TForm1::PHighScore},
    {"heading DATE", [](TForm1& f) -> QWidget* { return f.Label27; }, {-1, -1}, &TForm1::PHighScore},
    {"status panel", [](TForm1& f) -> QWidget* { return f.PAction; }, {3, 3}, &TForm1::PAction},
    {"points caption", [](TForm1& f) -> QWidget* { return f.Label3; }, {-1, -1}, &TForm1::PAction},
    {"points", [](TForm1& f) -> QWidget* { return f.LPunkte; }, {-1, -1}, &TForm1::PAction},
    {"notice line", [](TForm1& f) -> QWidget* { return f.LHinweis; }, {-1, -1}, &TForm1::PAction},
    {"lives caption", [](TForm1& f) -> QWidget* { return f.Label1; }, {-1, -1}, &TForm1::PAction},
    {"life icon", [](TForm1& f) -> QWidget* { return f.Leben[0]; }, {-1, -1}, &TForm1::PAction},
    {"name box", [](TForm1& f) -> QWidget* { return f.Edit1; }, {-1, -1}, &TForm1::PHighScoreNew},
    {"rim of OK", [](TForm1& f) -> QWidget* { return f.ShOK; }, {1, 15}, &TForm1::PHighScoreNew},
};

TEST_F(Menu, ControlsWithoutAPointerHandlerNeitherHighlightNorClear) {
    for (const InertCase& c : kInert) {
        SCOPED_TRACE(c.name);
        TForm1& f = open("1");
        if (c.page)
            showPage(f.*c.page);
        HighlightEverything(f);
        SetHighlighted(f.ShGerman, f.LGerman, false);
        sound.played.clear();
        QWidget* control = c.control(f);
        moveOver(control, c.at.x() < 0 ? control->rect().center() : c.at);
        moveOver(control, (c.at.x() < 0 ? control->rect().center() : c.at) + QPoint(1, 0));
        for (const Look& b : AllButtons(f))
            EXPECT_EQ(IsHighlighted(b.shape), b.shape != f.ShGerman) << b.shape->objectName().toStdString();
        EXPECT_EQ(f.Lde->fontColor(), QColor(253, 230, 96));
        EXPECT_TRUE(sound.played.isEmpty());
    }
}

TEST_F(Menu, TheWebLabelTurnsYellowUnderThePointerAndHandsItsAddressToTheDesktop) {
    TForm1& f = open("1");
    moveOver(f.LHelp);
    sound.played.clear();
    moveOver(f.Lde);
    EXPECT_EQ(f.Lde->fontColor(), QColor(253, 230, 96));
    EXPECT_TRUE(IsHighlighted(f.ShHelp)) << "the web label touches no button";
    EXPECT_TRUE(sound.played.isEmpty());

    QTest::mouseClick(f.Lde, Qt::LeftButton, {}, f.Lde->rect().center());
    EXPECT_EQ(url.opened, QStringList{SCRUBBIX_WEB_ADDRESS});
    EXPECT_EQ(f.Lde->text(), SCRUBBIX_WEB_ADDRESS);
    EXPECT_TRUE(sound.played.isEmpty()) << "the web label plays no click";

    moveOver(f.Panel1, {5, 5});
    EXPECT_EQ(f.Lde->fontColor(), QColor(Qt::white));
}

struct ReleaseCase {
    const char* name;
    bool quit; // false: HELP
    bool onShape;
    Qt::MouseButton button;
};

const ReleaseCase kReleases[] = {
    {"HELP label, left", false, false, Qt::LeftButton},    {"HELP label, right", false, false, Qt::RightButton},
    {"HELP shape, middle", false, true, Qt::MiddleButton}, {"QUIT label, left", true, false, Qt::LeftButton},
    {"QUIT shape, right", true, true, Qt::RightButton},    {"QUIT label, middle", true, false, Qt::MiddleButton},
};

TEST_F(Menu, EveryMouseButtonsReleaseOverHelpOrQuitRunsItsAction) {
    for (const ReleaseCase& c : kReleases) {
        SCOPED_TRACE(c.name);
        TForm1& f = open("1");
        const QByteArray language = readFile("Language\\Language.sbx");
        const QByteArray scores = readFile("High Score\\High Score.sbx");
        TShape* shape = c.quit ? f.ShQuit : f.ShHelp;
        TLabel* label = c.quit ? f.LQuit : f.LHelp;
        const QPoint at = c.onShape ? RimOutsideLabel(shape, label) : label->rect().center();
        QWidget* target = c.onShape ? static_cast<QWidget*>(shape) : label;
        moveOver(target, at);
        sound.played.clear();
        QTest::mouseClick(target, c.button, {}, at);
        const QString click = soundPath(sounds::MenuClick);
        if (c.quit) {
            EXPECT_EQ(sound.playedToEnd, QStringList{click});
            EXPECT_FALSE(f.isVisible()) << "the main window is closed";
            EXPECT_EQ(readFile("Language\\Language.sbx"), language);
            EXPECT_EQ(readFile("High Score\\High Score.sbx"), scores);
        } else {
            EXPECT_EQ(sound.played, QStringList{click});
            EXPECT_TRUE(sound.playedToEnd.isEmpty()) << "HELP does not wait for its click";
            EXPECT_TRUE(help->isVisible());
            EXPECT_TRUE(f.isVisible());
            EXPECT_FALSE(help->isModal());
        }
        sound.playedToEnd.clear();
    }
}

// Records whether the main window was still open while the click played.
struct ClickWatcher : Sound {
    TForm1* form = nullptr;
    bool openDuringClick = false;
    void play(const QString&) override {}
    void playToEnd(const QString&) override { openDuringClick = form && form->isVisible(); }
};

TEST_F(Menu, QuitClosesTheWindowOnlyAfterItsClickHasPlayedToTheEnd) {
    ClickWatcher watcher;
    Services s = services();
    s.sound = &watcher;
    TForm1 f(s);
    watcher.form = &f;
    f.PStart->move(0, 560);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTest::mouseClick(f.LQuit, Qt::LeftButton, {}, f.LQuit->rect().center());
    EXPECT_TRUE(watcher.openDuringClick);
    EXPECT_FALSE(f.isVisible());
}

} // namespace
