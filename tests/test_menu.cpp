/*
 * Drives the menu with simulated pointer moves and clicks and checks highlights, sounds, the
 * opened address and the closing of the window. Most tests walk a table of cases, and each round
 * calls open() for a form in a known language with the pointer parked off the menu. What the form
 * does to the outside lands in the fixture's sound and url recorders, which outlive a round, so
 * tests clear them just before the step they measure. Two QUIT tests build their own form instead,
 * to hand it a different sound service.
 */
#include "Fixture.h"
#include "catalogue/Catalogue.h"
#include "platform/PulseSound.h"
#include "platform/QtServices.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

// The main window at rest: the start panel has slid away, the menu is live.
class Menu : public GameFixture {
protected:
    // The language file is written before start(), so that the form comes up in that language. The
    // start panel is as large as the window, 750 by 550, and would take every pointer event; at y
    // = 560 it lies below the bottom edge.
    TForm1& open(const QByteArray& languageFile = "1\r\n") {
        writeFile("Language\\Language.sbx", languageFile);
        TForm1& f = start();
        f.Start.PStart->move(0, 560);
        f.show();
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        help->Timer1->stop();        // the help window's ticks are called by hand
        moveOver(f.DXDraw1, {5, 5}); // a resting place, so the next move is a move
        return f;
    }

    // Each call must land on a new point: Qt drops a move to where the pointer already is.
    static void moveOver(QWidget* control, QPoint at) { MoveOver(control, at); }
    // Two calls in a row for one control give the same centre, so a second move within it needs an
    // explicit point.
    static void moveOver(QWidget* control) { moveOver(control, control->rect().center()); }

    // Opens a page without going through the menu. PHighScore and PHighScoreNew are designed with
    // width 0, so show() alone would leave nothing to point at.
    void showPage(TPanel* page) {
        page->resize(385, 201);
        page->show();
    }

    QStringList movesPlayed() const { return sound.played.filter(QStringLiteral("Menu Move.wav")); }
    QString soundPath(const QString& relative) const { return file(relative); }
};

// Finds hidden pages too; a name that no panel bears gives nullptr.
TPanel* Page(TForm1& f, const char* name) { return f.findChild<TPanel*>(QString::fromLatin1(name)); }

// A button is two sibling controls, a shape and the label lying over it. Either can receive the
// pointer, depending on where it lands.
struct Look {
    TShape* shape;
    TLabel* label;
};

// Includes the two language buttons, but not the web label Lde, which has no shape.
std::vector<Look> AllButtons(TForm1& f) {
    return {{f.Menu.ShStartGame, f.Menu.LStartGame}, {f.Menu.ShHighScore, f.Menu.LHighScore},
            {f.Menu.ShHelp, f.Menu.LHelp},           {f.Menu.ShQuit, f.Menu.LQuit},
            {f.HighScore.ShBack, f.HighScore.LBack}, {f.Entry.ShOK, f.Entry.LOK},
            {f.Menu.ShEnglish, f.Menu.LEnglish},     {f.Menu.ShGerman, f.Menu.LGerman}};
}

// Sets a state that the pointer alone would not produce, so that a test can tell which highlights
// a move takes away. Lde has only a font colour, set here to the yellow it shows under the
// pointer.
void HighlightEverything(TForm1& f) {
    for (const Look& b : AllButtons(f))
        SetHighlighted(b.shape, b.label, true);
    f.Menu.Lde->setFontColor(QColor(253, 230, 96));
}

struct ButtonCase {
    const char* name;
    const char* button;       // Sh<button> and L<button>
    bool shapeCarriesHandler; // false: only the label answers the pointer
    const char* page;         // the page the button lies on; nullptr for the menu
    // The two language buttons are each tried while the other language is current, because the
    // current one's button is highlighted before the pointer gets there.
    const char* languageFile;
};

const ButtonCase kButtons[] = {
    {"START GAME", "StartGame", true, nullptr, "1"},
    {"HIGH SCORE", "HighScore", true, nullptr, "1"},
    {"HELP", "Help", true, nullptr, "1"},
    {"QUIT", "Quit", true, nullptr, "1"},
    {"BACK", "Back", true, "PHighScore", "1"},
    {"OK", "OK", false, "PHighScoreNew", "1"},
    {"GERMAN while English", "German", false, nullptr, "1"},
    {"ENGLISH while German", "English", false, nullptr, "2"},
};

// A point of the shape that the label over it does not cover.
QPoint RimOutsideLabel(TShape* shape, TLabel* label) {
    // Scans row by row for the first free point, in the parent's coordinates, since the label is
    // the shape's sibling. For START GAME the shape starts at (40, 88) and the label at (45, 95):
    // point (1, 1) maps to (41, 89), outside the label, and is returned.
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
        TShape* shape = f.findChild<TShape*>(QStringLiteral("Sh") + c.button);
        TLabel* label = f.findChild<TLabel*>(QStringLiteral("L") + c.button);
        QWidget* background = f.Menu.Panel1;
        if (c.page) {
            showPage(Page(f, c.page));
            background = Page(f, c.page);
        }
        // Starting from the background leaves the button unlit, and clearing the record afterwards
        // removes whatever the way there has played.
        moveOver(background, {2, 2});
        sound.played.clear();
        const QPoint rim = RimOutsideLabel(shape, label);

        // For OK and the language buttons the rim has to do nothing, so the sound expected below
        // can come only from the label.
        if (!c.shapeCarriesHandler) {
            moveOver(shape, rim);
            EXPECT_TRUE(sound.played.isEmpty()) << "the shape's rim has no handler";
            EXPECT_FALSE(IsHighlighted(shape));
        }
        moveOver(label, {label->width() / 2, label->height() / 2});
        EXPECT_EQ(sound.played, QStringList{soundPath(sounds::MenuMove)});
        EXPECT_TRUE(IsHighlighted(shape));
        EXPECT_EQ(label->fontColor(), QColor(Qt::black));

        // Label, rim, label again: the pointer changes controls twice without leaving the button,
        // so a sound tied to entering a control instead of to the highlight would show up here.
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
    const std::vector<Look> menu = {{f.Menu.ShStartGame, f.Menu.LStartGame},
                                    {f.Menu.ShHighScore, f.Menu.LHighScore},
                                    {f.Menu.ShHelp, f.Menu.LHelp},
                                    {f.Menu.ShQuit, f.Menu.LQuit}};
    // Runs the 12 ordered pairs of different buttons, since leaving A for B and B for A end in
    // different handlers.
    for (size_t a = 0; a < menu.size(); ++a)
        for (size_t b = 0; b < menu.size(); ++b) {
            if (a == b)
                continue;
            SCOPED_TRACE(
                QStringLiteral("from %1 to %2").arg(menu[a].label->text(), menu[b].label->text()).toStdString());
            // The background clears the highlight of the previous pair. The point varies with the
            // pair, (3, 5) for a = 1 and b = 3, to keep each move a real one.
            moveOver(f.Menu.Panel1, {2 + int(a), 2 + int(b)});
            moveOver(menu[a].label);
            sound.played.clear();
            // Off the first label onto the second button's shape, then its label.
            moveOver(menu[b].shape, RimOutsideLabel(menu[b].shape, menu[b].label));
            moveOver(menu[b].label);
            // One sound for two moves: the rim lights the second button and the label then finds
            // it lit.
            EXPECT_EQ(sound.played, QStringList{soundPath(sounds::MenuMove)});
            for (size_t k = 0; k < menu.size(); ++k)
                EXPECT_EQ(IsHighlighted(menu[k].shape), k == b) << menu[k].label->text().toStdString();
            EXPECT_TRUE(IsHighlighted(f.Menu.ShGerman)) << "the language buttons are not touched";
        }
}

struct ClearingCase {
    const char* name;
    // A function and not a pointer to the control, because the table is built before any form
    // exists and each round opens its own.
    QWidget* (*control)(TForm1&);
    const char* page; // nullptr: the menu
};

const ClearingCase kClearing[] = {
    {"menu background", [](TForm1& f) -> QWidget* { return f.Menu.Panel1; }, nullptr},
    {"title picture", [](TForm1& f) -> QWidget* { return f.Menu.Image2; }, nullptr},
    {"high score page background", [](TForm1& f) -> QWidget* { return f.HighScore.PHighScore; }, "PHighScore"},
    {"name entry page background", [](TForm1& f) -> QWidget* { return f.Entry.PHighScoreNew; }, "PHighScoreNew"},
    {"rank 1", [](TForm1& f) -> QWidget* { return f.HighScore.LNumber[0]; }, "PHighScore"},
    {"name 3", [](TForm1& f) -> QWidget* { return f.HighScore.LName[2]; }, "PHighScore"},
    {"points 5", [](TForm1& f) -> QWidget* { return f.HighScore.LPoints[4]; }, "PHighScore"},
    {"date 2", [](TForm1& f) -> QWidget* { return f.HighScore.LDate[1]; }, "PHighScore"},
};

TEST_F(Menu, TheClearingControlsClearEveryHighlightButTheCurrentLanguagesButton) {
    for (int language : {1, 2})
        for (const ClearingCase& c : kClearing) {
            // The leading :: picks GoogleTest's namespace; a bare testing would also match
            // scrubbix::testing.
            SCOPED_TRACE(::testing::Message() << c.name << ", language " << language);
            TForm1& f = open(QByteArray::number(language));
            if (c.page)
                showPage(Page(f, c.page));
            // Done after open() has parked the pointer, so the one move below is the only thing
            // that can clear the highlights.
            HighlightEverything(f);
            sound.played.clear();
            QWidget* control = c.control(f);
            moveOver(control, {1, 1});
            EXPECT_FALSE(IsHighlighted(f.Menu.ShStartGame));
            EXPECT_FALSE(IsHighlighted(f.Menu.ShHighScore));
            EXPECT_FALSE(IsHighlighted(f.Menu.ShHelp));
            EXPECT_FALSE(IsHighlighted(f.Menu.ShQuit));
            EXPECT_FALSE(IsHighlighted(f.HighScore.ShBack));
            EXPECT_FALSE(IsHighlighted(f.Entry.ShOK));
            // Both language buttons were lit above, so this shows that the other one goes out
            // while the current one stays.
            EXPECT_EQ(IsHighlighted(f.Menu.ShEnglish), language == 1);
            EXPECT_EQ(IsHighlighted(f.Menu.ShGerman), language == 2);
            EXPECT_EQ(f.Menu.LGerman->fontColor(), language == 2 ? QColor(Qt::black) : QColor(Qt::white));
            EXPECT_EQ(f.Menu.Lde->fontColor(), QColor(Qt::white));
            EXPECT_TRUE(sound.played.isEmpty());
        }
}

struct InertCase {
    const char* name;
    QWidget* (*control)(TForm1&);
    QPoint at;        // {-1, -1}: the centre
    const char* page; // nullptr: the menu
};

// Points are chosen to miss neighbouring controls: (36, 1) on ShEnglish is (356, 12) in Panel1,
// just above the label's top at 13, and (1, 15) on ShOK is (118, 167), just left of the label's
// edge at 119.
const InertCase kInert[] = {
    {"drawing surface beside the menu", [](TForm1& f) -> QWidget* { return f.DXDraw1; }, {20, 20}, nullptr},
    {"credit line", [](TForm1& f) -> QWidget* { return f.Menu.Label2; }, {-1, -1}, nullptr},
    {"separator", [](TForm1& f) -> QWidget* { return f.Menu.Label4; }, {-1, -1}, nullptr},
    {"rim of ENGLISH", [](TForm1& f) -> QWidget* { return f.Menu.ShEnglish; }, {36, 1}, nullptr},
    {"rim of GERMAN", [](TForm1& f) -> QWidget* { return f.Menu.ShGerman; }, {36, 1}, nullptr},
    {"heading NAME", [](TForm1& f) -> QWidget* { return f.HighScore.Label5; }, {-1, -1}, "PHighScore"},
    {"heading POINTS", [](TForm1& f) -> QWidget* { return f.HighScore.Label26; }, {-1, -1}, "PHighScore"},
    {"heading DATE", [](TForm1& f) -> QWidget* { return f.HighScore.Label27; }, {-1, -1}, "PHighScore"},
    {"status panel", [](TForm1& f) -> QWidget* { return f.Status.PAction; }, {3, 3}, "PAction"},
    {"points caption", [](TForm1& f) -> QWidget* { return f.Status.Label3; }, {-1, -1}, "PAction"},
    {"points", [](TForm1& f) -> QWidget* { return f.Status.LPunkte; }, {-1, -1}, "PAction"},
    {"notice line", [](TForm1& f) -> QWidget* { return f.Status.LHinweis; }, {-1, -1}, "PAction"},
    {"lives caption", [](TForm1& f) -> QWidget* { return f.Status.Label1; }, {-1, -1}, "PAction"},
    {"life icon", [](TForm1& f) -> QWidget* { return f.Status.Leben[0]; }, {-1, -1}, "PAction"},
    {"name box", [](TForm1& f) -> QWidget* { return f.Entry.Edit1; }, {-1, -1}, "PHighScoreNew"},
    {"rim of OK", [](TForm1& f) -> QWidget* { return f.Entry.ShOK; }, {1, 15}, "PHighScoreNew"},
};

TEST_F(Menu, ControlsWithoutAPointerHandlerNeitherHighlightNorClear) {
    for (const InertCase& c : kInert) {
        SCOPED_TRACE(c.name);
        TForm1& f = open("1");
        if (c.page)
            showPage(Page(f, c.page));
        HighlightEverything(f);
        // One button off among the lit ones makes both failures visible: a control that clears
        // would put the others out, and one that highlights could light this one.
        SetHighlighted(f.Menu.ShGerman, f.Menu.LGerman, false);
        sound.played.clear();
        QWidget* control = c.control(f);
        moveOver(control, c.at.x() < 0 ? control->rect().center() : c.at);
        // A second move one pixel on, so that a move inside the control is tried as well as the
        // one that enters it.
        moveOver(control, (c.at.x() < 0 ? control->rect().center() : c.at) + QPoint(1, 0));
        for (const Look& b : AllButtons(f))
            EXPECT_EQ(IsHighlighted(b.shape), b.shape != f.Menu.ShGerman) << b.shape->objectName().toStdString();
        EXPECT_EQ(f.Menu.Lde->fontColor(), QColor(253, 230, 96));
        EXPECT_TRUE(sound.played.isEmpty());
    }
}

TEST_F(Menu, TheWebLabelTurnsYellowUnderThePointerAndHandsItsAddressToTheDesktop) {
    TForm1& f = open("1");
    // Lights HELP first, so that the jump to the web label can show that it leaves other
    // highlights alone.
    moveOver(f.Menu.LHelp);
    sound.played.clear();
    moveOver(f.Menu.Lde);
    EXPECT_EQ(f.Menu.Lde->fontColor(), QColor(253, 230, 96));
    EXPECT_TRUE(IsHighlighted(f.Menu.ShHelp)) << "the web label touches no button";
    EXPECT_TRUE(sound.played.isEmpty());

    QTest::mouseClick(f.Menu.Lde, Qt::LeftButton, {}, f.Menu.Lde->rect().center());
    EXPECT_EQ(url.opened, QStringList{SCRUBBIX_WEB_ADDRESS});
    EXPECT_EQ(f.Menu.Lde->text(), SCRUBBIX_WEB_ADDRESS);
    EXPECT_TRUE(sound.played.isEmpty()) << "the web label plays no click";

    // The label does not reset its own colour when left; the menu background does it.
    moveOver(f.Menu.Panel1, {5, 5});
    EXPECT_EQ(f.Menu.Lde->fontColor(), QColor(Qt::white));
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
        // Read before the click, to prove below that quitting rewrites neither file.
        const QByteArray language = readFile("Language\\Language.sbx");
        const QByteArray scores = readFile("High Score\\High Score.sbx");
        TShape* shape = c.quit ? f.Menu.ShQuit : f.Menu.ShHelp;
        TLabel* label = c.quit ? f.Menu.LQuit : f.Menu.LHelp;
        const QPoint at = c.onShape ? RimOutsideLabel(shape, label) : label->rect().center();
        QWidget* target = c.onShape ? static_cast<QWidget*>(shape) : label;
        // Moving there first gets the hover sound out of the way; after the clear only the click's
        // sound is recorded.
        moveOver(target, at);
        sound.played.clear();
        QTest::mouseClick(target, c.button, {}, at);
        const QString click = soundPath(sounds::MenuClick);
        if (c.quit) {
            // QUIT uses the call that waits for the end of the sound, HELP the one that returns at
            // once, hence the two separate records.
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
        // The other record is cleared in each round before its click; this one has to be emptied
        // for the next round.
        sound.playedToEnd.clear();
    }
}

// Records whether the main window was still open while the click played.
struct ClickWatcher : Sound {
    // Set after construction, because the form needs the sound service before it exists itself.
    // While it is null a click records false.
    TForm1* form = nullptr;
    bool openDuringClick = false;
    void play(const QString&) override {}
    void playToEnd(const QString&) override { openDuringClick = form && form->isVisible(); }
};

TEST_F(Menu, QuitClosesTheWindowOnlyAfterItsClickHasPlayedToTheEnd) {
    // Declared before the form, so that it is destroyed after it: the form's services hold a
    // pointer to this object.
    ClickWatcher watcher;
    Services s = services();
    s.sound = &watcher;
    TForm1 f(s);
    watcher.form = &f;
    f.Start.PStart->move(0, 560);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTest::mouseClick(f.Menu.LQuit, Qt::LeftButton, {}, f.Menu.LQuit->rect().center());
    EXPECT_TRUE(watcher.openDuringClick);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Menu, APressOnALabelAndAReleaseOutsideItIsNoClick) {
    const struct {
        const char* name;
        // A pointer to member, so that the table can name a label before any form exists;
        // f.Menu.*c.label then picks it from this round's form.
        TLabel* TForm1::MenuPage::*label;
        QPoint outside; // from the label's bottom-right corner
    } cases[] = {
        {"GERMAN, released to the right", &TForm1::MenuPage::LGerman, {5, -5}},
        {"GERMAN, released below", &TForm1::MenuPage::LGerman, {-5, 3}},
        {"the web address, released to the right", &TForm1::MenuPage::Lde, {5, -5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1& f = open("1");
        TLabel* label = f.Menu.*c.label;
        QTest::mousePress(label, Qt::LeftButton, {}, label->rect().center());
        // bottomRight() is still the last pixel inside: (72, 15) for the 73 by 16 GERMAN label.
        // Adding (5, -5) gives (77, 10), to its right, and (-5, 3) gives (67, 18), below it. Qt
        // sends a release to the widget that was pressed even when the pointer has left it, so the
        // label has to check the position itself.
        QTest::mouseRelease(label, Qt::LeftButton, {}, label->rect().bottomRight() + c.outside);
        EXPECT_EQ(f.Language, Language::English);
        // Still without a line end, exactly as open() wrote it, so the aborted click has not saved
        // the language.
        EXPECT_EQ(readFile("Language\\Language.sbx"), "1");
        EXPECT_TRUE(url.opened.isEmpty());

        // Pressed and released on it, it is a click.
        QTest::mousePress(label, Qt::LeftButton, {}, label->rect().center());
        QTest::mouseRelease(label, Qt::LeftButton, {}, label->rect().bottomRight() - QPoint(1, 1));
        // Which half holds depends on the case: GERMAN switches the language, the web label opens
        // one address.
        EXPECT_TRUE(f.Language == Language::German || url.opened.size() == 1);
        url.opened.clear();
    }
}

TEST_F(Menu, QuitWithoutAnAudioDeviceClosesAtOnce) {
    PulseSound real;
    // The outcome depends on the machine, so the sound service is asked first and the test applies
    // only where it finds no output.
    if (real.waitForOutput(2000))
        GTEST_SKIP() << "an audio device is present: QUIT waits for its click";
    Services s = services();
    s.sound = &real;
    TForm1 f(s);
    f.Start.PStart->move(0, 560);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QElapsedTimer clock;
    // Started once the window is exposed, so that only the click is timed. mouseClick returns
    // after the handlers have run, so a wait inside QUIT would be part of the measured time.
    clock.start();
    QTest::mouseClick(f.Menu.LQuit, Qt::LeftButton, {}, f.Menu.LQuit->rect().center());
    EXPECT_FALSE(f.isVisible());
    EXPECT_LT(clock.elapsed(), 1000) << "no wait of the sound's 2 s cap";
}

} // namespace
