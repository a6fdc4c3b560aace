/*
 * Starts the main window against prepared files and checks what the player meets first: captions,
 * highlighted button, colours, timers and the start panel sliding away. Every test calls start(),
 * and whatever a test changes in the files or the working directory is in place before that call.
 * The opening sequence is then driven by hand in its fixed order: FormShow, TStartTimer once, then
 * TAusblendenTimer step by step. Calling the handlers directly keeps the tests independent of real
 * time. Errors the program would report are collected in errors.shown and compared there.
 */
#include "Fixture.h"
#include "catalogue/Catalogue.h"
#include "platform/Jpeg.h"

#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace scrubbix;

namespace {

class StartUp : public scrubbix::testing::GameFixture {};

// One content of the language file and what the window has to make of it.
struct LanguageCase {
    const char* name;
    QByteArray file;
    Language language;
    // Kept apart from language because the fallback is English with neither button highlighted,
    // which differs from a file that chooses English.
    bool englishHighlighted, germanHighlighted;
    const char* startCaption;
    const char* credit;
};

TEST_F(StartUp, TheLanguageFileChoosesTheCaptionsAndTheHighlightedButton) {
    // Only the first character counts: "2" followed by further lines is still German, while " 1"
    // is not trimmed and ends in the fallback, just like "3".
    const LanguageCase cases[] = {
        {"English", "1\r\n", Language::English, true, false, "START GAME", "by Vostrand"},
        {"German without line end", "2", Language::German, false, true, "STARTEN", "von Vostrand"},
        {"German with further lines", "2\r\nanything\r\n", Language::German, false, true, "STARTEN", "von Vostrand"},
        {"blank before the digit", " 1", Language::English, false, false, "START GAME", "by Vostrand"},
        {"another digit", "3\r\n", Language::English, false, false, "START GAME", "by Vostrand"},
        {"empty file", "", Language::English, false, false, "START GAME", "by Vostrand"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("Language\\Language.sbx", c.file);
        TForm1& form = start();
        EXPECT_EQ(form.Language, c.language);
        EXPECT_EQ(IsHighlighted(form.Menu.ShEnglish), c.englishHighlighted);
        EXPECT_EQ(IsHighlighted(form.Menu.ShGerman), c.germanHighlighted);
        // The highlighted button has a black caption, the other a white one; both fallback
        // captions stay white.
        EXPECT_EQ(form.Menu.LEnglish->fontColor(), c.englishHighlighted ? QColor(Qt::black) : QColor(Qt::white));
        EXPECT_EQ(form.Menu.LStartGame->text(), c.startCaption);
        EXPECT_EQ(form.Menu.Label2->text(), c.credit);
        EXPECT_EQ(form.Menu.LHighScore->text(), "HIGH SCORE");
        EXPECT_EQ(form.windowTitle(), "Scrubbix!");
        // Unusable content falls back silently; only a file that cannot be opened is reported.
        EXPECT_TRUE(errors.shown.isEmpty());
        EXPECT_EQ(form.Start.PStart->size(), QSize(750, 550));
    }
}

TEST_F(StartUp, AMissingLanguageFileIsReportedAndTheGameStartsEnglishWithTheDesignedColours) {
    QFile::remove(file("Language\\Language.sbx"));
    TForm1& form = start();
    // Comparing the whole list also proves that the message appears just once.
    EXPECT_EQ(errors.shown, QStringList{"Cannot open file " + appDir + "Language/Language.sbx."});
    EXPECT_EQ(form.Language, Language::English);
    EXPECT_FALSE(IsHighlighted(form.Menu.ShEnglish));
    EXPECT_FALSE(IsHighlighted(form.Menu.ShGerman));
    EXPECT_EQ(form.Menu.LStartGame->text(), "START GAME");
    EXPECT_EQ(form.Start.PStart->width(), 0) << "the start panel is never seen";
    EXPECT_EQ(form.Menu.Panel1->color(), QColor(0, 0, 128));
    EXPECT_EQ(form.Status.PAction->color(), QColor(128, 0, 0));
    EXPECT_EQ(form.HighScore.PHighScore->color(), QColor(98, 0, 98));
    EXPECT_EQ(form.Entry.PHighScoreNew->color(), QColor(0, 79, 0));
    // The holder keeps its placeholder line.
    EXPECT_EQ(form.Menu.Memo3.lines(), QStringList{"Memo3"});
}

TEST_F(StartUp, AppDirIsTheProgramsFolderWhateverTheWorkingDirectory) {
    const QString before = QDir::currentPath();
    // Leaves the program's folder, so a path taken from the working directory would give a
    // different AppDir.
    QDir::setCurrent(QDir::rootPath());
    TForm1& form = start();
    // Restored before the checks, so that a failing one cannot leave the process in the root
    // directory for later tests.
    QDir::setCurrent(before);
    EXPECT_EQ(form.AppDir, appDir);
    EXPECT_TRUE(errors.shown.isEmpty());
}

TEST_F(StartUp, WhitePanelForASecondThenTheTableAndATwentyEightStepSlide) {
    TForm1& form = start();
    EXPECT_FALSE(form.Start.TStart->isActive());
    form.FormShow();
    EXPECT_TRUE(form.Start.TStart->isActive());
    EXPECT_EQ(form.Start.TStart->interval(), 1000);
    EXPECT_EQ(form.surface.presentCount(), 0) << "nothing drawn under the start panel yet";

    form.TStartTimer();
    EXPECT_FALSE(form.Start.TStart->isActive());
    EXPECT_TRUE(form.Start.TAusblenden->isActive());
    EXPECT_EQ(form.surface.presentCount(), 1);
    // Images of different formats compare as unequal, so the loaded picture is brought to RGB32
    // first.
    const QImage table = LoadResourcePicture(":/Hintergrund.jpg").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(form.surface.presented(), table);

    int steps = 0;
    // At 20 pixels a step, 27 steps reach 540, still above the lower edge at 550; the 28th ends at
    // 560.
    while (form.Start.PStart->y() < 550) {
        const int before = form.Start.PStart->y();
        form.TAusblendenTimer();
        EXPECT_EQ(form.Start.PStart->y(), before + 20);
        // Also ends the loop if the panel never gets to the edge.
        ASSERT_LE(++steps, 28);
    }
    EXPECT_EQ(steps, 28);
    EXPECT_EQ(form.Start.PStart->y(), 560);
    EXPECT_FALSE(Shown(form.Start.PStart)) << "out of the client area, the panel is hidden";
    // Ticks arriving after the end must neither move the panel on nor show it again.
    for (int i = 0; i < 3; ++i)
        form.TAusblendenTimer();
    EXPECT_EQ(form.Start.PStart->y(), 560);
    EXPECT_FALSE(Shown(form.Start.PStart));
}

// The frame is resizable: a window made larger, before or after the slide,
// shows black beside and below the table, never the start panel.
TEST_F(StartUp, AnEnlargedWindowShowsBlackWhereTheStartPanelWent) {
    // Both orders are needed: the slide has to end at 560 even when the window is already taller
    // than that.
    for (bool enlargeFirst : {false, true}) {
        SCOPED_TRACE(enlargeFirst ? "enlarged before the slide" : "enlarged after the slide");
        TForm1& form = start();
        form.show();
        if (enlargeFirst)
            form.resize(1000, 900);
        form.FormShow();
        form.TStartTimer();
        int steps = 0;
        // Runs until the slide stops its own timer, not until a position is reached, so a timer
        // left running fails at the 29th step.
        while (form.Start.TAusblenden->isActive()) {
            form.TAusblendenTimer();
            ASSERT_LE(++steps, 28);
        }
        EXPECT_EQ(steps, 28);
        EXPECT_EQ(form.Start.PStart->y(), 560);
        EXPECT_FALSE(Shown(form.Start.PStart));
        if (!enlargeFirst)
            form.resize(1000, 900);
        const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(1000, 900));
        // A panel left visible at y 560, 750 wide and 550 high, would cover the first three
        // points; the last two lie to the right of it.
        for (QPoint p : {QPoint(375, 560), QPoint(375, 700), QPoint(200, 899), QPoint(760, 100), QPoint(999, 899)})
            EXPECT_EQ(shown.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
        // The table itself is still there, at the top left.
        EXPECT_NE(shown.pixel(75, 75), qRgb(0, 0, 0));
        form.close();
    }
}

TEST_F(StartUp, ClosingTheMainWindowWritesNothing) {
    TForm1& form = start();
    // Read after start(), so the comparison covers showing and closing the window, not the start
    // itself.
    const QByteArray language = readFile("Language\\Language.sbx");
    const QByteArray scores = readFile("High Score\\High Score.sbx");
    form.show();
    form.close();
    EXPECT_EQ(readFile("Language\\Language.sbx"), language);
    EXPECT_EQ(readFile("High Score\\High Score.sbx"), scores);
}

TEST_F(StartUp, TheTimersHaveTheirPeriodsAndOnlyTheBlinkAndTheHelpWindowsRunFromTheStart) {
    // The returned form is not needed here, as the table below reaches both windows through the
    // fixture.
    start();
    const struct {
        QWidget* window;
        const char* name;
        int interval;
        bool running;
    } cases[] = {
        {form.get(), "TStart", 1000, false},
        // The slide: window timers deliver about 10 ms at best, so that is its step.
        {form.get(), "TAusblenden", 10, false},
        {form.get(), "TSchrift", 500, true},
        {form.get(), "THinweis", 1500, false},
        {form.get(), "THinweisBonus", 1500, false},
        {help.get(), "Timer1", 1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Timers are looked up by object name, so renaming one breaks its row; the null check has
        // to come before the pointer is used.
        const auto* timer = c.window->findChild<QTimer*>(QString::fromLatin1(c.name));
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), c.interval);
        EXPECT_EQ(timer->isActive(), c.running);
    }
    // Checked apart from the table because only its being stopped matters here, not its interval.
    EXPECT_FALSE(form->TAction->isActive());
}

} // namespace
