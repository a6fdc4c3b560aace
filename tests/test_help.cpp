/*
 * Drives the help window as a player would, with the mouse and through the main window, and checks
 * its section, captions, text, sounds and place on the screen. A typical test writes the language
 * file and the six help texts, starts the game, opens the window from the HELP label and clicks
 * section labels. The window's timer is stopped, so tests call the tick by hand and decide when
 * the language file is looked at again. Two subclasses replace the frame, and one of them the
 * clock, to play slow or restless window systems. The two-screen test needs a second screen, so
 * the last test runs this program again with a platform that has two.
 */
#include "Fixture.h"
#include "catalogue/Catalogue.h"

#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <optional>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

using Section = TFormHelp::Section;
// Leaves out Section::None, which has no button. The values run from 1 to 3 in this order, and the
// helpers below turn them into array indexes by subtracting 1.
constexpr Section kSections[] = {Section::Content, Section::TechnicalProblems, Section::Information};

// Goes through file() wherever a test removes it or expects its path in an error message, so the
// spelling must stay the same in all of them.
const char* const kLanguageFile = "Language\\Language.sbx";

// Keeps the stored bytes apart from the expected text, so the decoding and the line ends are both
// checked: the byte 0xfc must come out as ü, and a lone carriage return must break the line just
// as CR LF does.
struct HelpFile {
    Section section;
    Language language;
    const char* path;
    // A hex escape takes in all the hex digits that follow it. Here an r, a g and a carriage
    // return end the escapes; a letter from a to f straight after one would become part of the
    // number.
    QByteArray bytes; // on disk, Windows-1252
    // Line breaks are plain \n here, because that is what toPlainText() puts between blocks. A
    // line end at the end of the file stays visible as a last, empty line.
    QString shown;    // in the text area
};

// Each file is told apart by its text; the line ends vary as they may on disk.
const HelpFile kHelpFiles[] = {
    {Section::Content, Language::English, "Help\\Content.sbx", "Content\r\nline two\r\n", "Content\nline two\n"},
    {Section::Content, Language::German, "Help\\Inhalt.sbx", "Inhalt\nZeile zwei f\xfcr dich",
     QString::fromUtf8("Inhalt\nZeile zwei für dich")},
    {Section::TechnicalProblems, Language::English, "Help\\Technical problems.sbx", "Technical\rno sound?",
     "Technical\nno sound?"},
    {Section::TechnicalProblems, Language::German, "Help\\Technisches.sbx", "Technisches\r\n\r\nkein Ton",
     "Technisches\n\nkein Ton"},
    {Section::Information, Language::English, "Help\\Information.sbx", "Information <b>1.0</b>",
     "Information <b>1.0</b>"},
    {Section::Information, Language::German, "Help\\Info.sbx", "Info \x84gut\x93\r\n",
     QString::fromUtf8("Info „gut“\n")},
};

// Searches the table from the top and returns a reference into it, which stays valid because the
// table lives as long as the program.
const HelpFile& FileOf(Section section, Language language) {
    for (const HelpFile& f : kHelpFiles)
        if (f.section == section && f.language == language)
            return f;
    // Reached for Section::None, which has no row. The exception fails the running test, where
    // falling off the end would hand back a reference to nothing.
    throw std::logic_error("no such help file");
}

// The helpers build on one another: open() has to come first, pressHelp() next, and clickSection()
// needs the window that pressHelp() shows. Tests with several cases call open() again for a new
// start, with a help window that has not been shown yet.
class HelpWindow : public GameFixture {
protected:
    // Takes the raw bytes of the language file, "1" for English and "2" for German, and returns
    // the main form after it is on the screen.
    TForm1& open(const QByteArray& languageFile) {
        // Written before start(), so the windows come up with captions in this language. All six
        // help texts are rewritten too, which undoes what an earlier case in the same test changed
        // or removed.
        writeFile(kLanguageFile, languageFile);
        for (const HelpFile& h : kHelpFiles)
            writeFile(h.path, h.bytes);
        TForm1& f = start();
        f.Start.PStart->move(0, 560);
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        // Without this a real tick could fall between two steps and reload the text or report an
        // error before the test expects it.
        help->Timer1->stop(); // its ticks are called by hand: one call is one tick
        // Parks the pointer away from HELP, so the first pressHelp() is a move onto the label and
        // starts the move sound as well as the click.
        MoveOver(f.DXDraw1, {5, 5});
        return f;
    }

    // HELP released over its label, as a player does it.
    void pressHelp() {
        // The counter gives consecutive calls different points, so the pointer really moves. The
        // first press in a test goes to x = 11, and the remainder keeps x between 10 and 39.
        MoveOver(form->Menu.LHelp, {10 + (++moves % 30), 8});
        QTest::mouseClick(form->Menu.LHelp, Qt::LeftButton, {}, form->Menu.LHelp->rect().center());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(help.get()));
    }

    // The array stands in the order of the section values, so TechnicalProblems, 2, picks index 1.
    // Section::None must not be passed: the index is not checked.
    TLabel* label(Section section) const {
        return std::array{help->LContent, help->LTechnical, help->LInformation}[static_cast<int>(section) - 1];
    }
    // Same order and same precondition as label(). The highlight is read from the shape behind the
    // label, not from the label.
    TShape* shape(Section section) const {
        return std::array{help->ShContent, help->ShTechnical, help->ShInformation}[static_cast<int>(section) - 1];
    }
    // Moves onto the label before clicking, so a section that is not highlighted yet gives a move
    // sound and then a click sound. x stays between 20 and 49, well inside the 195 px label.
    void clickSection(Section section) {
        MoveOver(label(section), {20 + (++moves % 30), 10});
        QTest::mouseClick(label(section), Qt::LeftButton, {}, label(section)->rect().center());
    }
    // The sections whose buttons are highlighted, as digits: "13".
    std::string highlighted() const {
        // Digits are added in the order of kSections, so the result is ascending: CONTENT and
        // TECHNICAL PROBLEMS together read "12", whichever of them is the selected one.
        std::string out;
        for (Section k : kSections)
            if (IsHighlighted(shape(k)))
                out += char('0' + static_cast<int>(k));
        return out;
    }
    // Clicks the language label in the main window, as a player would. 'G' picks German and any
    // other character picks English.
    void chooseLanguage(char which) {
        TLabel* l = which == 'G' ? form->Menu.LGerman : form->Menu.LEnglish;
        MoveOver(l, {10 + (++moves % 20), 8});
        QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center());
    }
    // The frame's centre lies at the screen's centre, within the frame's own thickness.
    void expectCentred() {
        // The window may be placed with a guessed frame at first, so a small offset passes: 4 px
        // across and 15 px down add up to 19, while 4 and 21 add up to 25 and fail. Tests that
        // need the exact centre run the event loop and compare the points themselves.
        const QPoint off = help->frameGeometry().center() - help->screen()->availableGeometry().center();
        EXPECT_LE(off.manhattanLength(), 24) << off.x() << "," << off.y();
    }

    // The sounds started, by file name: "Menu Move.wav, Menu Click.wav".
    std::string played() const {
        QStringList names;
        // "Sounds/" has 7 characters, hence the 7 added to the length of appDir, which has to end
        // with its separator for the prefix to match. A path from elsewhere is kept whole, so it
        // stands out in a failed comparison.
        for (const QString& p : sound.played)
            names << (p.startsWith(appDir + "Sounds/") ? p.mid(appDir.size() + 7) : p);
        return names.join(", ").toStdString();
    }

    // Shared by the three clicking helpers and not reset by open(), so their target points go on
    // changing through a whole test.
    int moves = 0;
};

// The captions stand in section order, so the one for a section is found at its value minus 1.
struct OpenCase {
    QByteArray languageFile;
    Language language;
    const char* captions[3];
};

// One language file ends with a line end and the other does not; both have to be understood.
const OpenCase kOpen[] = {
    {"1\r\n", Language::English, {"CONTENT", "TECHNICAL PROBLEMS", "INFORMATION"}},
    {"2", Language::German, {"INHALT", "TECHNISCHES", "INFO"}},
};

// The language is unset before the first showing: the window reads the file when it is shown, not
// when it is created.
TEST_F(HelpWindow, OpensCentredWithNoSectionAndItsButtonsInTheCurrentLanguage) {
    for (const OpenCase& c : kOpen) {
        SCOPED_TRACE(static_cast<int>(c.language));
        open(c.languageFile);
        EXPECT_FALSE(help->isVisible()) << "created hidden";
        EXPECT_EQ(help->HelpLanguage, std::nullopt);
        // Drops the sounds of the start and of parking the pointer, so the next comparison covers
        // pressHelp() alone.
        sound.played.clear();
        pressHelp();
        EXPECT_EQ(played(), "Menu Move.wav, Menu Click.wav") << "onto HELP, then its click";
        EXPECT_TRUE(help->isVisible());
        // The main window has to stay usable beside the help window, since the language is
        // switched there while help is open.
        EXPECT_FALSE(help->isModal());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(help->HelpSection, Section::None);
        EXPECT_EQ(help->HelpLanguage, c.language);
        EXPECT_EQ(highlighted(), "");
        EXPECT_FALSE(Shown(help->Memo1));
        for (Section k : kSections)
            EXPECT_EQ(label(k)->text(), c.captions[static_cast<int>(k) - 1]);
        expectCentred();
    }
}

struct ControlRow {
    const char* name;
    QRect geometry;
};

// Each label lies 2 px in from the sides of its shape and 3 px in from its top and bottom:
// ShContent at 17, 12 with 199 x 30 holds LContent at 19, 15 with 195 x 24. That leaves a rim of
// the shape that takes the pointer itself.
const ControlRow kHelpLayout[] = {
    {"ShContent", {17, 12, 199, 30}},   {"LContent", {19, 15, 195, 24}},       {"ShTechnical", {226, 12, 199, 30}},
    {"LTechnical", {228, 15, 195, 24}}, {"ShInformation", {125, 52, 199, 30}}, {"LInformation", {127, 55, 195, 24}},
    {"Memo1", {8, 96, 425, 361}},
};

TEST_F(HelpWindow, LayoutColoursAndTheTextArea) {
    open("1");
    EXPECT_EQ(help->windowTitle(), "Scrubbix! - Help");
    // size() leaves out the frame: 450 x 499 less 16 px across and 38 px down gives 434 x 461.
    EXPECT_EQ(help->size(), QSize(434, 461)) << "450 x 499 with the usual frame";
    EXPECT_EQ(help->palette().color(QPalette::Window), QColor(128, 128, 128));
    for (const ControlRow& r : kHelpLayout) {
        SCOPED_TRACE(r.name);
        // Finds the control by its object name, so these names are part of what is tested. The
        // assertion below stops the test before a missing control is used.
        auto* w = help->findChild<QWidget*>(r.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), r.geometry);
        // geometry() counts from the parent widget, so the table's numbers are window coordinates
        // only while the window itself is the parent.
        EXPECT_EQ(w->parentWidget(), help.get());
    }
    for (Section k : kSections) {
        EXPECT_EQ(label(k)->font().pixelSize(), 13);
        EXPECT_TRUE(label(k)->font().bold());
        EXPECT_EQ(label(k)->alignment(), Qt::AlignCenter);
        EXPECT_EQ(label(k)->fontColor(), QColor(Qt::white));
        EXPECT_EQ(shape(k)->brushColor(), QColor(Qt::black));
    }
    QPlainTextEdit* m = help->Memo1;
    EXPECT_TRUE(m->isReadOnly());
    EXPECT_TRUE(m->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(m->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(m->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(m->palette().color(QPalette::Base), QColor(85, 85, 85));
    EXPECT_EQ(m->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(m->font().pixelSize(), 13);
    EXPECT_FALSE(m->font().bold());
    EXPECT_EQ(help->Timer1->interval(), 1000);
    EXPECT_EQ(help->Memo2.lines(), QStringList{"Memo2"}) << "one placeholder line until the first showing";
}

// Every file gets a new start, with the language file chosen to match its row.
TEST_F(HelpWindow, ChoosingASectionShowsItsFileInTheWindowsLanguageAndChoosingItAgainDoesNothing) {
    for (const HelpFile& h : kHelpFiles) {
        SCOPED_TRACE(h.path);
        open(h.language == Language::German ? "2" : "1");
        pressHelp();
        sound.played.clear();
        clickSection(h.section);
        EXPECT_EQ(played(), "Menu Move.wav, Menu Click.wav");
        EXPECT_EQ(help->HelpSection, h.section);
        EXPECT_EQ(highlighted(), std::string(1, char('0' + static_cast<int>(h.section))));
        EXPECT_TRUE(Shown(help->Memo1));
        EXPECT_EQ(help->Memo1->toPlainText(), h.shown);

        // Changes the file behind the window's back, so a second load would show up as different
        // text.
        writeFile(h.path, "changed on disk");
        sound.played.clear();
        // The pointer is still on this label and the section is already selected, so neither a
        // move sound nor a click sound may start.
        clickSection(h.section);
        EXPECT_TRUE(sound.played.isEmpty());
        EXPECT_EQ(help->Memo1->toPlainText(), h.shown) << "no reload";
        EXPECT_TRUE(errors.shown.isEmpty());
    }
}

// The switch sets the captions directly, while the text follows when the tick finds the new
// language in the file. Both ways are tried, English to German and back, with a section and
// without one.
TEST_F(HelpWindow, ASwitchInTheMainWindowChangesTheCaptionsAtOnceAndTheTextOnTheNextTick) {
    for (Section section : {Section::None, Section::TechnicalProblems}) {
        const bool chosen = section != Section::None;
        SCOPED_TRACE(chosen ? "TECHNICAL PROBLEMS selected" : "no section");
        open("1");
        pressHelp();
        if (chosen)
            clickSection(section);
        // Taken before the switch, to show that the switch alone leaves the text as it was.
        const QString before = help->Memo1->toPlainText();

        chooseLanguage('G');
        EXPECT_EQ(help->LTechnical->text(), "TECHNISCHES") << "at once";
        EXPECT_EQ(help->Memo1->toPlainText(), before) << "the text waits for the tick";
        help->Timer1Timer();
        EXPECT_EQ(help->HelpLanguage, Language::German);
        // The tick changes the language but must not choose or drop a section.
        EXPECT_EQ(help->HelpSection, section);
        if (chosen) {
            EXPECT_EQ(help->Memo1->toPlainText(), FileOf(Section::TechnicalProblems, Language::German).shown);
            EXPECT_EQ(highlighted(), "2");
        } else {
            // With no section there is no text to load in the new language, so the area stays
            // hidden and empty.
            EXPECT_FALSE(Shown(help->Memo1));
            EXPECT_EQ(help->Memo1->toPlainText(), "");
        }

        chooseLanguage('E');
        EXPECT_EQ(help->LTechnical->text(), "TECHNICAL PROBLEMS");
        help->Timer1Timer();
        EXPECT_EQ(help->HelpLanguage, Language::English);
        if (chosen) {
            EXPECT_EQ(help->Memo1->toPlainText(), FileOf(Section::TechnicalProblems, Language::English).shown);
        }
        EXPECT_TRUE(errors.shown.isEmpty());
    }
}

TEST_F(HelpWindow, ClosingHidesItAndItReopensCentredWithNoSection) {
    open("2");
    pressHelp();
    clickSection(Section::Information);
    // Puts the window where it cannot pass for centred, so the check after reopening fails if the
    // old place is kept.
    help->move(0, 0); // the player moved it aside
    // Closing hides the window but does not destroy it; the checks that follow and the next
    // showing use the same object.
    help->close();
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(help->HelpSection, Section::None);
    EXPECT_EQ(highlighted(), "");
    EXPECT_FALSE(Shown(help->Memo1));
    EXPECT_EQ(help->HelpLanguage, Language::German) << "the language stays";
    EXPECT_TRUE(form->isVisible());

    pressHelp();
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->HelpSection, Section::None);
    EXPECT_EQ(highlighted(), "");
    EXPECT_FALSE(Shown(help->Memo1));
    expectCentred();
}

// The first showing guesses the frame; once the window system reports the
// real one, the window is centred with it, so every showing lies at one place.
TEST_F(HelpWindow, EveryShowingTheFirstIncludedLiesAtTheSamePlaceCentredWithTheReportedFrame) {
    open("1");
    std::vector<QRect> places;
    for (int showing = 0; showing < 3; ++showing) {
        pressHelp();
        // Lets a frame report that has already arrived be handled before the place is recorded.
        QCoreApplication::processEvents();
        places.push_back(help->frameGeometry());
        // The margins come from the native window, which exists once the window has been shown.
        const QMargins reported = help->windowHandle()->frameMargins();
        EXPECT_EQ(help->frameGeometry(), help->geometry().marginsAdded(reported));
        EXPECT_EQ(help->frameGeometry().center(), help->screen()->availableGeometry().center());
        help->close();
    }
    EXPECT_EQ(places[0], places[1]) << "the first showing lies elsewhere";
    EXPECT_EQ(places[1], places[2]);
}

// A window system that reports a new frame at every look, each one 10 px
// taller at the top than the last.
class RestlessFrames final : public TFormHelp {
public:
    using TFormHelp::TFormHelp;
    int moves = 0;

protected:
    // The first look gives a top margin of 40, the second 50, and so on. A window that went on
    // centring itself after each report would never come to rest.
    QMargins frame() const override { return QMargins(8, 30 + 10 * ++reports_, 8, 8); }
    // Counts the move and then passes it on, because the base class has to see it to notice a new
    // frame.
    void moveEvent(QMoveEvent* e) override {
        ++moves;
        TFormHelp::moveEvent(e);
    }

private:
    // Mutable because frame() is const in the base class and still has to count its calls.
    mutable int reports_ = 0;
};

TEST_F(HelpWindow, AFrameThatKeepsChangingMovesTheWindowOnlyAFewTimesAfterAShowing) {
    open("1");
    // A window of its own, next to the fixture's help window, shown directly because the HELP
    // label opens the other one.
    RestlessFrames restless(services());
    restless.ShowCentred();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&restless));
    // Far more turns of the event loop than corrections; no waiting.
    for (int turn = 0; turn < 300; ++turn)
        QCoreApplication::processEvents();
    EXPECT_LE(restless.moves, 6) << "the first place and a few corrections";
}

// A window manager that reports the frame only when the test says so, timed
// by the test's own clock.
class LateFrame final : public TFormHelp {
public:
    using TFormHelp::TFormHelp;
    std::optional<QMargins> reported; // none: no frame known yet
    // Stands still unless a test adds to it, so the real time spent waiting for the window does
    // not count.
    qint64 nowMs = 1000000;
    // The window system telling the window of its frame, as a move.
    void report(QMargins frame) {
        // Set before the event goes out, since the window asks frame() while handling it.
        reported = frame;
        // Old and new position are the same: the event moves nothing and only prompts the window
        // to look at its frame.
        QMoveEvent move(pos(), pos());
        // sendEvent() delivers at once and does not take ownership, so the event may live on the
        // stack; postEvent() would need one from the heap.
        QCoreApplication::sendEvent(this, &move);
    }

protected:
    QMargins frame() const override { return reported.value_or(QMargins()); }
    qint64 clockMs() const override { return nowMs; }
};

// A frame reported late, under a slow window manager or on a loaded machine,
// still ends with the window centred by it; one reported long after the
// showing, when the player may have moved the window, moves it no more.
TEST_F(HelpWindow, AFrameReportedLateStillEndsWithTheWindowCentred) {
    // The cases pin the limit down only to somewhere between 1.4 and 5 seconds after the showing.
    const struct {
        const char* what;
        qint64 afterMs;
        bool followed;
    } cases[] = {
        {"at once", 0, true},        {"after 400 ms", 400, true}, {"after a second", 1000, true},
        {"after 1.4 s", 1400, true}, {"after 5 s", 5000, false},
    };
    open("1");
    // The top is much thicker than the other sides, so centring by this frame differs visibly from
    // centring without one: half of 60 - 5 puts the window about 27 px lower.
    const QMargins reported(5, 60, 5, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each case, so its time counts from its own showing.
        LateFrame late(services());
        late.ShowCentred();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&late));
        QCoreApplication::processEvents();
        // Recorded after the event loop has run, so that a change found later comes from the late
        // report.
        const QRect before = late.geometry();
        late.nowMs += c.afterMs;
        late.report(reported);
        QCoreApplication::processEvents();
        const QPoint centre = late.screen()->availableGeometry().center();
        if (c.followed) {
            // The frame is added by hand because frameGeometry() knows the platform's margins, not
            // the ones this test makes up.
            EXPECT_EQ(late.geometry().marginsAdded(reported).center(), centre);
        } else {
            EXPECT_EQ(late.geometry(), before);
        }
    }
}

// With two screens the help window opens on the screen of the main window,
// centred there, whichever of the two that is. Offscreen there is one screen
// unless its configuration gives two: TwoScreens below runs this test so.
TEST_F(HelpWindow, OpensCentredOnTheScreenOfTheMainWindow) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        GTEST_SKIP() << "needs two screens";
    // Goes to the second screen, the first and the second again, so the window has to change
    // screens between showings in both directions.
    for (QScreen* target : {screens[1], screens[0], screens[1]}) {
        SCOPED_TRACE(target->name().toStdString());
        open("1");
        form->setScreen(target);
        form->move(target->availableGeometry().topLeft() + QPoint(20, 20));
        QCoreApplication::processEvents();
        // Makes sure of the starting point: if the main window did not get there, the checks on
        // the help window would mean nothing.
        ASSERT_EQ(form->screen(), target);
        pressHelp();
        QCoreApplication::processEvents();
        EXPECT_EQ(help->screen(), target);
        EXPECT_EQ(help->frameGeometry().center(), target->availableGeometry().center());
        help->close();
    }
}

// Pressing HELP again runs the show step on a visible window: it centres and reads the language,
// but leaves the section and its text alone.
TEST_F(HelpWindow, HelpWhileItIsOpenCentresItAgainAndRunsItsShowStepKeepingTheSection) {
    open("1");
    pressHelp();
    clickSection(Section::Content);
    help->move(0, 0);
    // The timer is stopped, so only the show step can pick this change up.
    writeFile(kLanguageFile, "2"); // changed by hand while open
    sound.played.clear();
    pressHelp();
    EXPECT_EQ(played(), "Menu Click.wav") << "HELP is still highlighted: only its click";
    EXPECT_EQ(help->HelpLanguage, Language::German) << "the show step read the file again";
    EXPECT_EQ(help->LContent->text(), "INHALT");
    EXPECT_EQ(help->HelpSection, Section::Content);
    EXPECT_EQ(highlighted(), "1");
    EXPECT_EQ(help->Memo1->toPlainText(), FileOf(Section::Content, Language::English).shown)
        << "the show step loads no text";
    expectCentred();
}

struct MissingCase {
    const char* name;
    Language language;
    Section before; // the section chosen first
};

// In the first case the text area is still empty when the load fails; in the second it holds the
// text of CONTENT, which has to survive.
const MissingCase kMissing[] = {
    {"first choice, English", Language::English, Section::None},
    {"after CONTENT, German", Language::German, Section::Content},
};

TEST_F(HelpWindow, AMissingHelpFileIsReportedAndTheSectionCountsAsChosen) {
    for (const MissingCase& c : kMissing) {
        SCOPED_TRACE(c.name);
        open(c.language == Language::German ? "2" : "1");
        const HelpFile& missing = FileOf(Section::Information, c.language);
        // Removed after open(), which has just written it, and before the click that tries to load
        // it.
        QFile::remove(file(missing.path));
        pressHelp();
        if (c.before != Section::None)
            clickSection(c.before);
        const QString held = help->Memo1->toPlainText();
        clickSection(Section::Information);
        EXPECT_EQ(errors.shown, QStringList{"Cannot open file " + file(missing.path) + "."});
        // The failed load does not undo the choice: the section is selected and highlighted, and
        // the area is shown with whatever it held before.
        EXPECT_EQ(help->HelpSection, Section::Information);
        EXPECT_TRUE(IsHighlighted(help->ShInformation));
        EXPECT_TRUE(Shown(help->Memo1));
        EXPECT_EQ(help->Memo1->toPlainText(), held);
        errors.shown.clear();
    }
}

// Each step is one pointer move, with a click if asked for, and what must hold right after it. The
// target is a function because the table is built before there is a window to point into.
struct HoverStep {
    const char* what;
    QWidget* (*target)(TFormHelp&);
    QPoint at;
    bool click;
    const char* highlighted; // the sections highlighted afterwards
    const char* sounds;      // the sounds the step started
};

QWidget* Background(TFormHelp& h) { return &h; }
QWidget* Content(TFormHelp& h) { return h.LContent; }
QWidget* Technical(TFormHelp& h) { return h.LTechnical; }
QWidget* Information(TFormHelp& h) { return h.LInformation; }
QWidget* ContentRim(TFormHelp& h) { return h.ShContent; }
// A scroll area receives the mouse on its viewport, so moves have to go there and not to Memo1
// itself.
QWidget* TextArea(TFormHelp& h) { return h.Memo1->viewport(); }

// TECHNICAL PROBLEMS is selected when the walk begins.
const HoverStep kWalk[] = {
    {"background", Background, {5, 90}, false, "2", ""},
    {"the selected section's label", Technical, {30, 10}, false, "2", ""},
    {"onto CONTENT", Content, {30, 10}, false, "12", "Menu Move.wav"},
    {"within CONTENT", Content, {60, 12}, false, "12", ""},
    {"CONTENT's rim", ContentRim, {1, 15}, false, "12", ""},
    {"straight onto INFORMATION", Information, {5, 5}, false, "23", "Menu Move.wav"},
    {"the text area", TextArea, {50, 50}, false, "23", ""},
    {"background again", Background, {6, 91}, false, "2", ""},
    {"a click on CONTENT", Content, {40, 12}, true, "12", "Menu Move.wav, Menu Click.wav"},
    {"on CONTENT again, now selected", Content, {41, 13}, false, "1", ""},
    {"INFORMATION's label", Information, {8, 8}, false, "13", "Menu Move.wav"},
    {"background", Background, {7, 92}, false, "1", ""},
};

// The hover highlight outlasts the rim and the text area and goes when the pointer reaches the
// background or another section. After the click on CONTENT the result is still "12": the former
// selection, 2, loses its highlight with the next move.
TEST_F(HelpWindow, PointerMovesHighlightOneHoveredSectionBesideTheSelectedOne) {
    open("1");
    pressHelp();
    clickSection(Section::TechnicalProblems);
    // clickSection() left the pointer on TECHNICAL PROBLEMS; the walk has to begin off the labels.
    MoveOver(help.get(), {3, 3});
    // The steps run in one window and each starts from the state the last one left, so adding or
    // moving a row changes what the later rows must expect.
    for (const HoverStep& s : kWalk) {
        SCOPED_TRACE(s.what);
        sound.played.clear();
        QWidget* target = s.target(*help);
        MoveOver(target, s.at);
        if (s.click)
            QTest::mouseClick(target, Qt::LeftButton, {}, s.at);
        EXPECT_EQ(highlighted(), s.highlighted);
        EXPECT_EQ(played(), s.sounds);
    }
}

TEST_F(HelpWindow, AnUnreadableLanguageFileIsReportedOnceWhileItLastsAndChangesNothing) {
    open("1");
    pressHelp();
    clickSection(Section::Content);
    QFile::remove(file(kLanguageFile));
    // Three failing ticks in a row, yet one report: the window remembers that it has already told
    // the player.
    for (int tick = 0; tick < 3; ++tick)
        help->Timer1Timer();
    const QString report = "Cannot open file " + file(kLanguageFile) + ".";
    EXPECT_EQ(errors.shown, QStringList{report});
    EXPECT_EQ(help->HelpLanguage, Language::English);
    EXPECT_EQ(help->Memo1->toPlainText(), FileOf(Section::Content, Language::English).shown);

    // A successful read ends the failure, so the next one counts as new and is reported once more.
    writeFile(kLanguageFile, "2");
    help->Timer1Timer();
    EXPECT_EQ(help->HelpLanguage, Language::German);
    EXPECT_EQ(help->Memo1->toPlainText(), FileOf(Section::Content, Language::German).shown);
    QFile::remove(file(kLanguageFile));
    help->Timer1Timer();
    help->Timer1Timer();
    EXPECT_EQ(errors.shown, (QStringList{report, report})) << "a new failure is reported again";
}

TEST_F(HelpWindow, AnUnreadableLanguageFileOnShowingIsReportedAndTheWindowOpensAsItStands) {
    open("1");
    // Sets German captions while the help window is still hidden and has read no language of its
    // own.
    chooseLanguage('G');
    QFile::remove(file(kLanguageFile));
    pressHelp();
    EXPECT_EQ(errors.shown, QStringList{"Cannot open file " + file(kLanguageFile) + "."});
    EXPECT_TRUE(help->isVisible());
    // With nothing read yet and no file to read, the window takes English, although its captions
    // are already German.
    EXPECT_EQ(help->HelpLanguage, Language::English);
    EXPECT_EQ(help->LContent->text(), "INHALT") << "the captions the last switch set";
    // The failure at the showing counts as reported, so the tick that meets the same failure adds
    // nothing.
    help->Timer1Timer();
    EXPECT_EQ(errors.shown.size(), 1) << "the tick after it stays quiet";
}

TEST_F(HelpWindow, WhileHiddenOrNeverShownTheTicksIgnoreTheLanguageFile) {
    open("1");
    writeFile(kLanguageFile, "2");
    help->Timer1Timer();
    EXPECT_EQ(help->HelpLanguage, std::nullopt) << "never shown";
    EXPECT_EQ(help->LContent->text(), "CONTENT");

    // Goes back to English so that the first showing reads it, and the German written after
    // closing is a change made while hidden.
    writeFile(kLanguageFile, "1");
    pressHelp();
    help->close();
    writeFile(kLanguageFile, "2"); // edited by hand while hidden
    help->Timer1Timer();
    EXPECT_EQ(help->HelpLanguage, Language::English);
    EXPECT_EQ(help->LContent->text(), "CONTENT");
    pressHelp();
    EXPECT_EQ(help->HelpLanguage, Language::German);
    EXPECT_EQ(help->LContent->text(), "INHALT");
}

TEST_F(HelpWindow, ALongTextScrollsAndALongLineWraps) {
    QByteArray longText;
    for (int i = 0; i < 80; ++i)
        longText += "line " + QByteArray::number(i) + "\r\n";
    // 1000 characters without a line end, far wider than the 425 px area, so the text is a single
    // block that has to wrap.
    const QByteArray longLine = QByteArray("word ").repeated(200);
    open("1");
    // Has to come after open(), which writes the short texts to the same paths.
    writeFile("Help\\Content.sbx", longText);
    writeFile("Help\\Information.sbx", longLine);
    pressHelp();
    clickSection(Section::Content);
    QCoreApplication::processEvents();
    EXPECT_GT(help->Memo1->verticalScrollBar()->maximum(), 0);
    clickSection(Section::Information);
    QCoreApplication::processEvents();
    const QTextBlock block = help->Memo1->document()->firstBlock();
    ASSERT_NE(block.layout(), nullptr);
    // Counts the lines the single block was wrapped into; more than one proves the wrapping.
    EXPECT_GT(block.layout()->lineCount(), 1);
    // No way to scroll sideways means that no text runs out past the right edge.
    EXPECT_EQ(help->Memo1->horizontalScrollBar()->maximum(), 0);
}

// The once-a-second look at the language file changes nothing while the
// language stays, even with the section's file changed on disk: a reader
// scrolled down the shown section stays where they are.
TEST_F(HelpWindow, TheTicksLeaveTheShownSectionAsItIsWhileTheLanguageStays) {
    QByteArray longText;
    for (int i = 0; i < 80; ++i)
        longText += "line " + QByteArray::number(i) + "\r\n";
    for (Language language : {Language::English, Language::German}) {
        SCOPED_TRACE(language == Language::German ? "German" : "English");
        // The value of the language is also the digit in its file, 1 for English and 2 for German.
        open(QByteArray::number(static_cast<int>(language)));
        const HelpFile& shownFile = FileOf(Section::Content, language);
        writeFile(shownFile.path, longText);
        pressHelp();
        clickSection(Section::Content);
        QCoreApplication::processEvents();
        const QString shown = help->Memo1->toPlainText();
        QScrollBar* bar = help->Memo1->verticalScrollBar();
        // With a smaller maximum setValue(40) would be cut down to it, and the check on the
        // position would not test what it says.
        ASSERT_GT(bar->maximum(), 40);
        bar->setValue(40);
        // Now a reload would show in the text as well as in the scroll position.
        writeFile(shownFile.path, "changed on disk");
        for (int tick = 0; tick < 3; ++tick)
            help->Timer1Timer();
        QCoreApplication::processEvents();
        EXPECT_EQ(help->HelpLanguage, language);
        EXPECT_EQ(help->Memo1->toPlainText(), shown) << "no reload";
        EXPECT_EQ(bar->value(), 40) << "the reader stays where they were";
        EXPECT_TRUE(errors.shown.isEmpty());
    }
}

// The window follows a frame the window system reports anew, a few times at
// most; a move by the player soon after opening, in one step or in many,
// stays where the player put it.
TEST_F(HelpWindow, APlayersMoveSoonAfterOpeningIsNotUndone) {
    // The long drag has seven steps, more than the few corrections a showing may make, so it also
    // catches a window that fights back until its corrections run out.
    const struct {
        const char* name;
        std::vector<QPoint> steps; // where the frame's top left corner goes
    } drags[] = {
        {"one step", {{40, 30}}},
        {"a drag of many steps", {{300, 150}, {290, 140}, {270, 120}, {240, 100}, {200, 80}, {160, 60}, {120, 40}}},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.name);
        open("1");
        pressHelp();
        QCoreApplication::processEvents();
        expectCentred();
        for (QPoint step : d.steps) {
            help->move(step);
            QCoreApplication::processEvents();
            // Checked after each step, since a correction could pull the window back in the middle
            // of a drag.
            EXPECT_EQ(help->pos(), step);
        }
        // Activation brings new window events, which must not set off another centring.
        help->activateWindow();
        QCoreApplication::processEvents();
        EXPECT_EQ(help->pos(), d.steps.back()) << "still where the player left it";
    }
}

// The help window on two screens: this test program run again on an offscreen
// platform configured with two screens side by side.
TEST(TwoScreens, TheHelpWindowOpensOnTheScreenOfTheMainWindow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath("two-screens.json");
    // The screens touch at x = 1024 and differ in size, so a window centred on the wrong one is
    // off in both directions: the centres lie near 512, 384 and 1664, 512.
    WriteBytes(config, R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1024, "height": 768},
        {"name": "right", "x": 1024, "y": 0, "width": 1280, "height": 1024}]})");
    QProcess run;
    // Starts from the full environment, so the second run finds its libraries and settings as this
    // one did; only the platform is replaced.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // The filter names one test by its full name and so keeps the second run from starting this
    // test again. Renaming that test means changing the filter too.
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=HelpWindow.OpensCentredOnTheScreenOfTheMainWindow"});
    ASSERT_TRUE(run.waitForFinished(120000)) << "still running after two minutes";
    const std::string said = run.readAll().toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << said;
    EXPECT_EQ(run.exitCode(), 0) << said;
    // A skipped test still ends with exit code 0, so the output has to show that the test really
    // ran with two screens.
    EXPECT_EQ(said.find("[  SKIPPED ]"), std::string::npos) << said;
    // Catches a filter that matches nothing: such a run has no failures either, but reports 0
    // tests.
    EXPECT_NE(said.find("[  PASSED  ] 1 test"), std::string::npos) << said;
}

} // namespace
