#include "Fixture.h"
#include "HighScoreBytes.h"
#include "InChild.h"
#include "RealWindow.h"
#include "catalogue/Catalogue.h"
#include "platform/Cp1252.h"
#include "platform/Keys.h"
#include "platform/SystemClock.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sys/file.h>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);

// Key presses that carry any character, as a keyboard layout other than US sends them.
void TypeCharacters(QWidget* w, const QString& text) {
    // Each UTF-16 unit goes out as its own press and release, so a character outside the basic
    // plane would arrive in two halves. The events are sent straight to the widget, whether or not
    // it has the focus.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QCoreApplication::sendEvent(w, &release);
    }
}

class HighScoreEntry : public GameFixture {
protected:
    // The window on screen and active, so that the keyboard focus is real.
    TForm1& startShown() {
        TForm1& form = start();
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        return form;
    }
    void gameOver(TForm1& form, int points) {
        form.S.Points = points;
        form.dispatch([&] { form.HighScoreQualificationTest(); });
    }
    // A game over with 9 points into an empty table: the name page, the box
    // holding the focus.
    TForm1& atNameEntry() {
        writeFile(HighScoreFile, CrLfLines(Hyphens(15)));
        TForm1& form = startShown();
        gameOver(form, 9);
        return form;
    }
    // Types into whatever holds the keyboard focus, then Enter.
    void typeAndEnter(const QString& name) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (!name.isEmpty())
            QTest::keyClicks(focus, name);
        QTest::keyClick(focus, Qt::Key_Return);
    }
    QString hsPath() const { return file(HighScoreFile); }
};

TEST_F(HighScoreEntry, TheWorkedExampleFillsTheFileByteForByte) {
    const struct {
        int points;
        const char* name;
        QDateTime confirmed;
        int rank;
    } games[] = {
        {23, "Anna", QDateTime(QDate(2023, 12, 15), QTime(7, 17, 42)), 1},
        {31, "Tom", QDateTime(QDate(2023, 12, 15), QTime(20, 5, 11)), 1},
        {23, "Lisa", QDateTime(QDate(2023, 12, 16), QTime(9, 30, 5)), 3},
    };
    // Fifteen hyphens are five empty slots, so the first result above 0 qualifies.
    writeFile(HighScoreFile, CrLfLines(Hyphens(15)));
    TForm1& form = startShown();
    for (const auto& g : games) {
        SCOPED_TRACE(g.name);
        clock.moment = g.confirmed.addSecs(-600); // the game ended earlier; the date is the confirmation's
        gameOver(form, g.points);
        ASSERT_TRUE(Shown(form.Entry.PHighScoreNew));
        EXPECT_EQ(QApplication::focusWidget(), form.Entry.Edit1);
        clock.moment = g.confirmed;
        typeAndEnter(g.name);
        EXPECT_TRUE(Shown(form.HighScore.PHighScore));
        EXPECT_EQ(form.NewEntryRank, g.rank);
        // Only this entry's row is yellow; an earlier entry's row is white again.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(form.HighScore.LDate[k]->fontColor(), k + 1 == g.rank ? Yellow : White) << k + 1;
        // Closes the table page, so that its being shown in the next pass is the work of that
        // pass.
        QTest::mouseClick(form.HighScore.LBack, Qt::LeftButton);
    }
    EXPECT_TRUE(errors.shown.isEmpty());
    // Three entries fill 9 of the 15 lines; the other 6 stay hyphens.
    EXPECT_EQ(readFile(HighScoreFile),
              CrLfLines(QStringList{"Tom", "31", "15.12.2023 20:05:11", "Anna", "23", "15.12.2023 07:17:42", "Lisa",
                                    "23", "16.12.2023 09:30:05"} +
                        Hyphens(6)));
    const char* shownNames[] = {"Tom", "Anna", "Lisa", "-", "-"};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(form.HighScore.LName[k]->text(), shownNames[k]);
    for (TLabel* l : {form.HighScore.LName[4], form.HighScore.LPoints[4], form.HighScore.LDate[4]})
        EXPECT_EQ(l->text(), "-");
}

// The real regional patterns at a set moment.
struct RegionalClock : Clock {
    explicit RegionalClock(const char* locale) : regional(locale) {}
    SystemClock regional;
    QDateTime moment = QDateTime(QDate(2023, 12, 15), QTime(20, 5, 11));
    QDateTime now() const override { return moment; }
    QString dateText(const QDateTime& m) const override { return regional.dateText(m); }
};

// Where the region's patterns hold letters the file cannot, the date line is
// stored in digits: the table shows what the file holds, now and when read again.
TEST_F(HighScoreEntry, TheDateLineReadsRightOnThePageAndInTheFileInEveryRegion) {
    const struct {
        const char* locale;
        // The American line keeps its PM because those letters fit the file. The last four regions
        // are expected in plain digits with a 24-hour time, and keep their own order: day first
        // for ar_EG, year first for the other three.
        const char* dateLine;
    } cases[] = {
        {"de_DE.UTF-8", "15.12.2023 20:05:11"}, {"en_US.UTF-8", "12/15/2023 08:05:11 PM"},
        {"ar_EG.UTF-8", "15/12/2023 20:05:11"}, {"ja_JP.UTF-8", "2023/12/15 20:05:11"},
        {"zh_CN.UTF-8", "2023/12/15 20:05:11"}, {"ko_KR.UTF-8", "2023/12/15 20:05:11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        RegionalClock regional(c.locale);
        if (!regional.regional.localeFound()) {
            // A region that is not installed counts as a failure here, not as a skip, and the
            // remaining regions are still run.
            ADD_FAILURE() << c.locale << " is not installed: tools/install-deps.sh generates it";
            continue;
        }
        writeFile(HighScoreFile, CrLfLines(Hyphens(15)));
        TForm1& form = startShown();
        form.services.clock = &regional;
        gameOver(form, 9);
        typeAndEnter("Ann");
        EXPECT_TRUE(errors.shown.isEmpty());
        const QByteArray written = readFile(HighScoreFile);
        // The lines up to the date are compared as bytes: the expected text is plain ASCII, so a
        // replaced or foreign character in the file would show.
        EXPECT_TRUE(written.startsWith(QByteArray("Ann\r\n9\r\n") + c.dateLine + "\r\n"))
            << written.left(40).toStdString();
        EXPECT_EQ(form.HighScore.LDate[0]->text().toStdString(), c.dateLine);
        QTest::mouseClick(form.HighScore.LBack, Qt::LeftButton);
        // The first check saw the label right after the store. Closing and opening the page makes
        // it read the file, so a label that differed from the stored bytes would change now.
        form.LHighScoreMouseUp();
        EXPECT_EQ(form.HighScore.LDate[0]->text().toStdString(), c.dateLine) << "read again from the file";
    }
}

TEST_F(HighScoreEntry, ConfirmingByEnterOrOkStoresTheResultAndShowsTheTableWithItsRowInYellow) {
    const struct {
        const char* way;
        bool byOk;
    } ways[] = {{"Enter", false}, {"OK", true}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // A result of 23 goes below both stored 23s to rank 4; name4 moves down to rank 5 and
        // name5 drops out of the table.
        writeFile(HighScoreFile, Ranks({"31", "23", "23", "10", "5"}));
        TForm1& form = startShown();
        form.Language = Language::German;
        gameOver(form, 23);
        // Cleared after the end of the game, so that just the sound of the confirmation is
        // counted.
        sound.played.clear();
        QTest::keyClicks(QApplication::focusWidget(), "Ann");
        if (w.byOk)
            QTest::mouseClick(form.Entry.LOK, Qt::LeftButton);
        else
            QTest::keyClick(form.Entry.Edit1, Qt::Key_Enter); // the keypad's Enter counts as well

        EXPECT_TRUE(errors.shown.isEmpty());
        EXPECT_EQ(sound.played, QStringList{file(sounds::MenuClick)});
        EXPECT_EQ(form.NewEntryRank, 4);
        EXPECT_FALSE(Shown(form.Entry.PHighScoreNew));
        EXPECT_TRUE(Shown(form.HighScore.PHighScore));
        EXPECT_EQ(form.HighScore.PHighScore->width(), 385);
        // After an entry the button says "OK" even in German; the translated caption belongs to
        // the page opened from the menu.
        EXPECT_EQ(form.HighScore.LBack->text(), "OK");
        EXPECT_EQ(form.Entry.Edit1->text(), "");
        EXPECT_EQ(form.HighScore.LName[3]->text(), "Ann");
        EXPECT_EQ(form.HighScore.LName[4]->text(), "name4");
        // The row index counts from 0, so rank 4 is k == 3. The other rows must be white in all
        // four columns.
        for (int k = 0; k < 5; ++k)
            for (TLabel* l : {form.HighScore.LNumber[k], form.HighScore.LName[k], form.HighScore.LPoints[k],
                              form.HighScore.LDate[k]})
                EXPECT_EQ(l->fontColor(), k == 3 ? Yellow : White) << l->objectName().toStdString();
        // The keyboard is the window's again: the arrows reach the game.
        EXPECT_NE(QApplication::focusWidget(), form.Entry.Edit1);
        EXPECT_EQ(QApplication::focusWidget(), &form);
        EXPECT_EQ(readFile(HighScoreFile),
                  CrLfLines({"name1", "31", "date1", "name2", "23", "date2", "name3", "23", "date3", "Ann", "23",
                             "15.12.2023 07:17:42", "name4", "10", "date4"}));
    }
}

// The road from the game-over notice through the keyboard, as a player takes it.
TEST_F(HighScoreEntry, EnterOnTheGameOverNoticeLeadsToTheNameBoxAndBackToTheWindowsKeys) {
    const struct {
        // Six points beat the fifth rank's 5 and open the name box; 5 points are a tie and do not.
        const char* notice;
        int points;
        bool qualifies;
    } cases[] = {
        {"Game over. Press Enter to continue.", 6, true},
        {"Game over. Weiter mit der Eingabetaste.", 6, true},
        {"Game over. Press Enter to continue.", 5, false}, // equal to the fifth
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        writeFile(HighScoreFile, Ranks({"31", "23", "23", "10", "5"}));
        TForm1& form = startShown();
        form.S.Points = c.points;
        form.Status.PAction->show();
        form.Status.LHinweis->setText(c.notice);
        form.setFocus();

        // Only the press is sent here. The press closes the notice and may move the focus to the
        // name box, so the release has to be sent separately, to whatever then holds the focus, as
        // a real keyboard would do.
        QTest::keyPress(&form, Qt::Key_Return);
        EXPECT_FALSE(Shown(form.Status.PAction));
        EXPECT_EQ(Shown(form.Entry.PHighScoreNew), c.qualifies);
        if (c.qualifies) {
            EXPECT_EQ(form.Entry.PHighScoreNew->width(), 385);
            ASSERT_EQ(QApplication::focusWidget(), form.Entry.Edit1);
            // The release of the same Enter finds the box empty and is ignored.
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(Shown(form.Entry.PHighScoreNew));
            typeAndEnter("Ann");
            EXPECT_TRUE(Shown(form.HighScore.PHighScore));
            EXPECT_EQ(form.HighScore.LName[4]->text(), "Ann");
        } else {
            QTest::keyRelease(&form, Qt::Key_Return);
        }
        EXPECT_TRUE(errors.shown.isEmpty());
        // Emptied first, so that "links" can only come from the key sent next. The key goes to the
        // focused widget and not straight to the form, which is the point of the check.
        form.S.Direction.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        EXPECT_EQ(form.S.Direction, "links") << "the arrow keys reach the window again";
    }
}

TEST_F(HighScoreEntry, EnterStoresOnlyANonEmptyNameWhileTheEntryPageIsUp) {
    TForm1& form = startShown();
    gameOver(form, 4);
    ASSERT_TRUE(Shown(form.Entry.PHighScoreNew));
    // Kept for comparison: the presses below must leave the file as it is, not merely keep the
    // table page closed.
    const QByteArray before = readFile(HighScoreFile);

    typeAndEnter(""); // also the release of the Enter that closed the game
    EXPECT_TRUE(Shown(form.Entry.PHighScoreNew));
    EXPECT_FALSE(Shown(form.HighScore.PHighScore));
    EXPECT_TRUE(sound.played.isEmpty());
    EXPECT_EQ(readFile(HighScoreFile), before);

    // The box now holds a name, so an empty box can no longer be what stops the two calls below:
    // the first is stopped by its key, the second by the hidden page.
    QTest::keyClicks(form.Entry.Edit1, "Bo");
    form.dispatch([&] { form.Edit1KeyUp(65); }); // another key
    form.Entry.PHighScoreNew->hide();
    form.dispatch([&] { form.Edit1KeyUp(VkReturn); }); // the page no longer up
    EXPECT_TRUE(sound.played.isEmpty());
    EXPECT_EQ(readFile(HighScoreFile), before);
}

TEST_F(HighScoreEntry, OkStoresAnEmptyName) {
    TForm1& form = startShown();
    gameOver(form, 4);
    // Unlike Enter, OK does not ask for a name. Enter has to, because the release of the key that
    // closed the notice arrives in the empty box.
    QTest::mouseClick(form.Entry.LOK, Qt::LeftButton);
    EXPECT_TRUE(errors.shown.isEmpty());
    // The empty name still takes up its line; leaving it out would shift the points and the date
    // up into the wrong lines.
    EXPECT_EQ(readFile(HighScoreFile), CrLfLines(QStringList{"", "4", "15.12.2023 07:17:42"} + Hyphens(12)));
    EXPECT_EQ(form.HighScore.LName[0]->text(), "");
    EXPECT_EQ(form.HighScore.LPoints[0]->text(), "4");
}

// What a player pastes from a web page: letters, blanks, line breaks, and
// characters the file cannot hold, repeated to about `units` UTF-16 units.
QString MixedPaste(int units) {
    // One piece is 11 units long, as the emoji takes two. Six of its characters can be kept: A, b,
    // the euro sign, the blank, Z and the ellipsis.
    const QString piece = QString::fromUtf8("Ab€ 😀漢\r\nZ…");
    // The division rounds down, so one more piece makes the result at least as long as asked:
    // 1048576 / 11 gives 95325, and 95326 pieces have 1048586 units.
    return piece.repeated(units / piece.size() + 1);
}

// The ways text comes into the name box from outside.
enum class Way { CtrlV, ShiftInsert, Menu, MiddleButton, Drop, InputMethod };

// Brings `text` into the box at its cursor by `way`, as the window system
// delivers it. False where this platform has no such way (no X11 selection).
bool BringIn(TEdit* edit, Way way, const QString& text) {
    const QPoint atCursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    switch (way) {
    case Way::CtrlV:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        return true;
    case Way::ShiftInsert:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        return true;
    case Way::Menu: {
        QGuiApplication::clipboard()->setText(text);
        QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, atCursor, edit->mapToGlobal(atCursor));
        QCoreApplication::sendEvent(edit, &menuAsked);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            ADD_FAILURE() << "no menu";
            return true;
        }
        const QList<QAction*> actions = menu->actions();
        const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction* a) {
            return a->shortcut() == QKeySequence(QKeySequence::Paste) || a->text().contains("Paste");
        });
        if (paste == actions.end())
            ADD_FAILURE() << "no Paste in the menu";
        else
            (*paste)->trigger();
        menu->close();
        return true;
    }
    case Way::MiddleButton: {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection())
            return false;
        clipboard->setText(text, QClipboard::Selection);
        QTest::mouseClick(edit, Qt::MiddleButton, Qt::NoModifier, atCursor);
        return true;
    }
    case Way::Drop: {
        QMimeData dragged;
        dragged.setText(text);
        // A drop reaches only the widget that took the drag's entry.
        QDragEnterEvent enter(atCursor, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
        QDropEvent drop(atCursor, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &drop);
        return true;
    }
    case Way::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
        return true;
    }
    }
    return false;
}

// The name box keeps every name on its one line of the file.
TEST_F(HighScoreEntry, TheNameBoxTakesOnlyWhatTheFileCanHoldTypedOrPasted) {
    const struct {
        const char* what;
        QString typed;
        QString pasted;
        QString stored;
        QString composed = {}; // committed by an input method
    } cases[] = {
        {"13 characters stored whole, a 14th refused", "ABCDEFGHIJKLMN", "", "ABCDEFGHIJKLM"},
        {"blanks kept as typed", "  a b  ", "", "  a b  "},
        {"Windows-1252 letters", QString::fromUtf8("Zoë €ß"), "", QString::fromUtf8("Zoë €ß")},
        {"a letter outside Windows-1252", QString::fromUtf8("ĀBC"), "", "BC"},
        {"a pasted line break", "", "Ann\r\nBob\n", "AnnBob"},
        {"a pasted lone CR and tab", "", "x\ry\tz", "xyz"},
        {"pasted control characters", "", QString("a") + QChar(0x01) + QChar(0x85) + QChar(0x2028) + "b", "ab"},
        {"pasted controls that the file could hold", "",
         QString("a") + QChar(0x81) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D) + "b", "ab"},
        {"pasted into typed text", "Jo", QString::fromUtf8("\nhn→"), "John"},
        {"composed by an input method", "", "", QString::fromUtf8("Ré"), QString::fromUtf8("R\né中")},
        {"a megabyte pasted keeps its first 13 kept characters", "", MixedPaste(1 << 20),
         QString::fromUtf8("Ab€ Z…Ab€ Z…A")},
        {"refused characters do not count towards the 13", "", QString(20, QChar(0x4E2D)) + "ABCDEFGHIJKLMNOP",
         "ABCDEFGHIJKLM"},
        {"a paste into a name of 11 takes two more", "ABCDEFGHIJK", QString::fromUtf8("x😀\nyz"), "ABCDEFGHIJKxy"},
        {"a composed text beyond the 13", "ABCDEFGHIJKL", "", "ABCDEFGHIJKLa", QString::fromUtf8("中ab")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = atNameEntry();
        ASSERT_EQ(QApplication::focusWidget(), form.Entry.Edit1);
        TypeCharacters(form.Entry.Edit1, c.typed);
        if (!c.pasted.isEmpty())
            BringIn(form.Entry.Edit1, Way::CtrlV, c.pasted);
        if (!c.composed.isEmpty())
            BringIn(form.Entry.Edit1, Way::InputMethod, c.composed);
        EXPECT_EQ(form.Entry.Edit1->text(), c.stored);
        QTest::mouseClick(form.Entry.LOK, Qt::LeftButton);
        const QByteArray written = readFile(HighScoreFile);
        EXPECT_EQ(written.count("\r\n"), 15);
        EXPECT_EQ(written.count('\r'), 15);
        EXPECT_EQ(written.count('\n'), 15);
        EXPECT_TRUE(written.startsWith(cp1252::encode(c.stored) + "\r\n9\r\n"));
    }
}

// Every way in keeps only what the file can hold, before the 13 count.
TEST_F(HighScoreEntry, EveryWayIntoTheNameBoxGoesThroughTheOneFilter) {
    const struct {
        const char* what;
        Way way;
    } ways[] = {
        {"Ctrl+V", Way::CtrlV},
        {"Shift+Insert", Way::ShiftInsert},
        {"the box's own menu", Way::Menu},
        {"the middle button", Way::MiddleButton},
        {"a drop", Way::Drop},
        {"an input method", Way::InputMethod},
    };
    const struct {
        const char* what;
        QString typed;
        QString brought;
        QString text;
        int cursorAfter;
    } cases[] = {
        {"a megabyte into an empty box", "", MixedPaste(1 << 20), QString::fromUtf8("Ab€ Z…Ab€ Z…A"), 13},
        {"after typed letters", "Jo", QString::fromUtf8("\nhn→"), "John", 4},
        {"refused characters do not count towards the 13", "ABCDEFGHIJK",
         QString(20, QChar(0x4E2D)) + QString::fromUtf8("x😀\nyz"), "ABCDEFGHIJKxy", 13},
    };
    for (const auto& w : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.what) + ": " + c.what);
            TForm1& form = atNameEntry();
            ASSERT_EQ(QApplication::focusWidget(), form.Entry.Edit1);
            TypeCharacters(form.Entry.Edit1, c.typed);
            if (!BringIn(form.Entry.Edit1, w.way, c.brought)) {
                std::cout << "[ NOTE     ] no X11 selection on this platform: " << w.what << " not tried\n";
                break;
            }
            EXPECT_EQ(form.Entry.Edit1->text(), c.text);
            EXPECT_EQ(form.Entry.Edit1->cursorPosition(), c.cursorAfter);
        }
    }
}

// The player goes on typing where the paste ended.
TEST_F(HighScoreEntry, AfterAPartlyRefusedPasteTheCursorStandsAfterTheLastCharacterKept) {
    const struct {
        const char* what;
        QString typed;
        int cursor; // where the paste goes
        QString pasted;
        QString text;
        int cursorAfter;
        Way way = Way::CtrlV;
    } cases[] = {
        {"into an empty box", "", 0, "Ann\r\nBob\n", "AnnBob", 6},
        {"between typed letters", "Jn", 1, QString::fromUtf8("→o\th"), "John", 3},
        {"at the start", "nn", 0, QString::fromUtf8("\n😀A"), "Ann", 1},
        {"beyond the 13, between typed letters", "ABCDEFGHIJK", 5, QString::fromUtf8("x😀\nyz"), "ABCDExyFGHIJK", 7},
        {"a megabyte into an empty box", "", 0, MixedPaste(1 << 20), QString::fromUtf8("Ab€ Z…Ab€ Z…A"), 13},
        {"a megabyte between typed letters", "AZ", 1, MixedPaste(1 << 20), QString::fromUtf8("AAb€ Z…Ab€ ZZ"), 12},
        {"a megabyte through the menu", "", 0, MixedPaste(1 << 20), QString::fromUtf8("Ab€ Z…Ab€ Z…A"), 13, Way::Menu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = atNameEntry();
        ASSERT_EQ(QApplication::focusWidget(), form.Entry.Edit1);
        TypeCharacters(form.Entry.Edit1, c.typed);
        form.Entry.Edit1->setCursorPosition(c.cursor);
        BringIn(form.Entry.Edit1, c.way, c.pasted);
        EXPECT_EQ(form.Entry.Edit1->text(), c.text);
        EXPECT_EQ(form.Entry.Edit1->cursorPosition(), c.cursorAfter);
        TypeCharacters(form.Entry.Edit1, "!");
        EXPECT_EQ(form.Entry.Edit1->text(),
                  c.text.size() < 13 ? c.text.left(c.cursorAfter) + "!" + c.text.mid(c.cursorAfter) : c.text)
            << "typing goes on after the paste; a full box takes no more";
    }
}
// Editing inside a name: what a refused paste or key does to the selection
// and the cursor.
class NameBoxEditing : public HighScoreEntry {};

TEST_F(NameBoxEditing, ARefusedPasteOrKeyChangesOnlyWhatItReplacesAndLeavesTheCursorInPlace) {
    const struct {
        const char* what;
        int selectFrom, selectLength; // the cursor alone where the length is 0
        QString pasted;               // otherwise typed
        QString typed;
        QString text;
        int cursorAfter;
    } cases[] = {
        {"only refused characters pasted over a selection delete it", 1, 3, QString::fromUtf8("\n中\t"), "", "A Bel",
         1},
        {"a kept paste over a selection replaces it", 1, 3, QString::fromUtf8("\nx中"), "", "Ax Bel", 2},
        {"only refused characters pasted at the cursor change nothing", 4, 0, QString::fromUtf8("\r\n"), "", "Anna Bel",
         4},
        {"a refused character typed in the middle", 2, 0, "", QString::fromUtf8("中"), "Anna Bel", 2},
        {"a refused character typed at the start", 0, 0, "", QString::fromUtf8("Ā"), "Anna Bel", 0},
        {"a refused character typed after a kept one", 2, 0, "", QString::fromUtf8("x中"), "Anxna Bel", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = atNameEntry();
        TEdit* box = form.Entry.Edit1;
        ASSERT_EQ(QApplication::focusWidget(), box);
        TypeCharacters(box, "Anna Bel");
        if (c.selectLength > 0)
            box->setSelection(c.selectFrom, c.selectLength);
        else
            box->setCursorPosition(c.selectFrom);
        if (!c.pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        TypeCharacters(box, c.typed);
        EXPECT_EQ(box->text(), c.text);
        EXPECT_EQ(box->cursorPosition(), c.cursorAfter);
        EXPECT_FALSE(box->hasSelectedText());
    }
}

// The box's own menu, asked for by the pointer at `at` (in the box).
QMenu* OpenMenu(TEdit* box, QPoint at) {
    QContextMenuEvent asked(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QCoreApplication::sendEvent(box, &asked);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Whether the menu's entry of that name ("Undo") is enabled: its text without
// the mnemonic and the shortcut.
std::optional<bool> Enabled(const QMenu* menu, const QString& name) {
    for (const QAction* a : menu->actions())
        if (a->text().section(u'\t', 0, 0).remove(u'&') == name)
            return a->isEnabled();
    return std::nullopt;
}

// Undo and Redo are each enabled by what there is to undo or redo.
TEST_F(NameBoxEditing, TheMenusUndoAndRedoAreEachEnabledByTheirOwnAvailability) {
    const struct {
        const char* what;
        std::function<void(TEdit*)> edit;
        bool undo, redo;
    } cases[] = {
        {"nothing typed", [](TEdit*) {}, false, false},
        {"typed", [](TEdit* b) { TypeCharacters(b, "Anna"); }, true, false},
        {"typed and undone",
         [](TEdit* b) {
             TypeCharacters(b, "Anna");
             b->undo();
         },
         false, true},
        {"typed, undone and redone",
         [](TEdit* b) {
             TypeCharacters(b, "Anna");
             b->undo();
             b->redo();
         },
         true, false},
        {"typed, undone and typed again",
         [](TEdit* b) {
             TypeCharacters(b, "Anna");
             b->undo();
             TypeCharacters(b, "Bo");
         },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = atNameEntry();
        TEdit* box = form.Entry.Edit1;
        c.edit(box);
        QMenu* menu = OpenMenu(box, box->rect().center());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Enabled(menu, "Undo"), c.undo);
        EXPECT_EQ(Enabled(menu, "Redo"), c.redo);
        menu->close();
    }
}

// The menu opens where the pointer asked for it, wherever in the box that is.
TEST_F(NameBoxEditing, TheMenuOpensAtThePointer) {
    TForm1& form = atNameEntry();
    TEdit* box = form.Entry.Edit1;
    ASSERT_NE(box->mapToGlobal(QPoint()), box->mapTo(&form, QPoint())) << "the box's place tells the two apart";
    for (const QPoint at : {QPoint(3, 4), box->rect().center(), QPoint(box->width() - 5, box->height() - 3)}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(at.x()).arg(at.y()).toStdString());
        QMenu* menu = OpenMenu(box, at);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->pos(), box->mapToGlobal(at));
        menu->close();
    }
}

// The middle button pastes the X11 selection where it is clicked, through the
// box's filter, and replaces no selected text, whatever the press selected
// (Shift extends the selection to the click). Only an X server has that
// selection: RealWindow.TheNameBoxPastesTheSelectionAtAMiddleClick runs this
// test program under Xvfb for it.
TEST_F(NameBoxEditing, AMiddleClickPastesTheSelectionAtTheClickAndReplacesNoSelectedText) {
    if (!QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "needs the selection of an X server";
    for (const Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        SCOPED_TRACE(held == Qt::ShiftModifier ? "with Shift" : "alone");
        TForm1& form = atNameEntry();
        TEdit* box = form.Entry.Edit1;
        ASSERT_EQ(QApplication::focusWidget(), box);
        TypeCharacters(box, "ABCDEFGHIJK"); // two more fit
        box->setCursorPosition(5);
        const QPoint click(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), box->height() / 2);
        box->setSelection(0, 4);
        QGuiApplication::clipboard()->setText(QString::fromUtf8("\n中xyz"), QClipboard::Selection);
        QTest::mouseClick(box, Qt::MiddleButton, held, click);
        EXPECT_EQ(box->text(), "ABCDExyFGHIJK");
        EXPECT_EQ(box->cursorPosition(), 7);
    }
}

// Another program that holds the clipboard and the selection and is stopped
// (Ctrl+Z on its terminal, a debugger): Qt's X11 clipboard asks it for 5 s a
// question, three questions for a text, with the game frozen meanwhile. The
// box's menu opens with Paste on it without asking, and a paste by key, menu
// or middle button gives up after the box's short wait and pastes nothing;
// once the program goes on, a paste takes its text. Needs an X server:
// RealWindow.AStoppedClipboardOwnerNeverFreezesTheNameBox runs it under Xvfb.
TEST_F(NameBoxEditing, AStoppedClipboardOwnerFreezesNeitherTheMenuNorAPaste) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the clipboard of an X server";
    ASSERT_FALSE(QStandardPaths::findExecutable("xclip").isEmpty()) << "xclip is installed by make test";
    // Any question to the stopped owner would take at least this long.
    constexpr qint64 QtAnswerWaitMs = 5000;
    TForm1& form = atNameEntry();
    TEdit* box = form.Entry.Edit1;
    ASSERT_EQ(QApplication::focusWidget(), box);
    TypeCharacters(box, "Ann");

    QProcess owners[2];
    const QClipboard::Mode modes[2] = {QClipboard::Clipboard, QClipboard::Selection};
    for (int i = 0; i < 2; ++i) {
        owners[i].start("xclip", {"-quiet", "-i", "-selection", i == 0 ? "clipboard" : "primary"});
        ASSERT_TRUE(owners[i].waitForStarted(5000));
        owners[i].write(i == 0 ? "Zed" : "Bo");
        owners[i].waitForBytesWritten(5000); // no event loop runs to write it later
        owners[i].closeWriteChannel();       // xclip takes hold once its input ends
        const QString held = i == 0 ? "Zed" : "Bo";
        ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::clipboard()->text(modes[i]) == held; }))
            << "xclip took no hold of the " << (i == 0 ? "clipboard" : "selection");
        ::kill(pid_t(owners[i].processId()), SIGSTOP);
    }
    const auto goOn = [&] {
        for (QProcess& owner : owners)
            ::kill(pid_t(owner.processId()), SIGCONT);
    };

    QElapsedTimer clock;
    clock.start();
    const QPoint atCursor = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, atCursor, box->mapToGlobal(atCursor));
    QCoreApplication::sendEvent(box, &menuAsked);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_LT(clock.elapsed(), QtAnswerWaitMs) << "the menu asked the stopped owner";
    if (menu == nullptr) {
        goOn();
        FAIL() << "no menu";
    }
    const QList<QAction*> actions = menu->actions();
    const auto paste =
        std::find_if(actions.begin(), actions.end(), [](QAction* a) { return a->text().contains("Paste"); });
    ASSERT_NE(paste, actions.end());
    EXPECT_TRUE((*paste)->isEnabled());
    clock.restart();
    (*paste)->trigger();
    menu->close();
    EXPECT_LT(clock.elapsed(), QtAnswerWaitMs) << "the menu's Paste waited for the stopped owner";

    clock.restart();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_LT(clock.elapsed(), QtAnswerWaitMs) << "Ctrl+V waited for the stopped owner";
    clock.restart();
    QTest::mouseClick(box, Qt::MiddleButton, Qt::NoModifier, QPoint(box->width() - 4, box->height() / 2));
    EXPECT_LT(clock.elapsed(), QtAnswerWaitMs) << "the middle button waited for the stopped owner";
    EXPECT_EQ(box->text(), "Ann");

    goOn();
    box->setCursorPosition(3);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(box, Qt::MiddleButton, Qt::NoModifier, QPoint(box->width() - 4, box->height() / 2));
    EXPECT_EQ(box->text(), "AnnZedBo");
    for (QProcess& owner : owners) {
        owner.kill();
        owner.waitForFinished(5000);
    }
}

TEST_F(HighScoreEntry, AFailedQualificationTestShowsNoEntryPage) {
    const struct {
        const char* what;
        QByteArray file; // empty: a folder in the file's place
        QString message;
    } cases[] = {
        {"a folder in the file's place", "", "Cannot open file %1."},
        {"a word on line 13", CrLfLines(Hyphens(13) + QStringList{"many", "-"}),
         "'many' is not a valid integer value."},
        {"a file of thirteen lines", CrLfLines(Hyphens(13)), "'' is not a valid integer value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.shown.clear();
        QFile::remove(hsPath());
        QDir(hsPath()).removeRecursively();
        if (c.file.isEmpty())
            QDir().mkpath(hsPath());
        else
            writeFile(HighScoreFile, c.file);
        TForm1& form = startShown();
        gameOver(form, 50);
        EXPECT_EQ(errors.shown, QStringList{c.message.contains("%1") ? c.message.arg(hsPath()) : c.message});
        EXPECT_FALSE(Shown(form.Entry.PHighScoreNew));
        EXPECT_NE(QApplication::focusWidget(), form.Entry.Edit1);
    }
}

// Players delete the file to clear the table: without it there are five empty
// slots, and the entry stands alone in the table.
TEST_F(HighScoreEntry, WithoutAFileEveryResultAbove0QualifiesAndItsEntryStandsAlone) {
    const struct {
        const char* what;
        bool folderToo;
        int points;
        bool qualifies;
        QString message; // of the store; empty: it succeeds
    } cases[] = {
        {"the file deleted", false, 1, true, {}},
        {"the file deleted, a result of 0", false, 0, false, {}},
        {"its folder deleted", true, 7, true, "Cannot create file %1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.shown.clear();
        // The folder has to exist before the form starts, and the case that deletes it does so
        // after the start.
        QDir().mkpath(file("High Score"));
        TForm1& form = startShown(); // finds the folder: the files stay beside the program
        QFile::remove(hsPath());
        if (c.folderToo)
            QDir(file("High Score")).removeRecursively();
        gameOver(form, c.points);
        // Reading treats an absent file or folder as an empty table, so no error is due yet. With
        // the folder gone the failure comes later, when the store tries to create the file,
        // because the store does not make the folder.
        EXPECT_TRUE(errors.shown.isEmpty());
        EXPECT_EQ(Shown(form.Entry.PHighScoreNew), c.qualifies);
        if (!c.qualifies)
            continue;
        typeAndEnter("Ann");
        if (!c.message.isEmpty()) {
            EXPECT_EQ(errors.shown, QStringList{c.message.arg(hsPath())});
            EXPECT_FALSE(Shown(form.HighScore.PHighScore));
            continue;
        }
        EXPECT_TRUE(errors.shown.isEmpty());
        EXPECT_TRUE(Shown(form.HighScore.PHighScore));
        EXPECT_EQ(form.HighScore.LName[0]->text(), "Ann");
        EXPECT_EQ(form.HighScore.LName[0]->fontColor(), Yellow);
        // The other slots show hyphens: the table that stands in for the absent file has its full
        // five ranks, which an empty list of lines would not give.
        for (int k = 1; k < 5; ++k)
            EXPECT_EQ(form.HighScore.LPoints[k]->text(), "-");
    }
}

// Two windows on one folder, as two games on one machine: each read the table
// at its game over. Bravo stores first; Alpha's later store keeps Bravo's
// result, or, where others filled the top five meanwhile, shows the table
// without a new row and writes nothing.
TEST_F(HighScoreEntry, TwoGamesOnOneFolderLoseNoResult) {
    const struct {
        const char* what;
        int bravo;                 // Bravo's points; 0: the file is filled with 10s instead
        QStringList names, points; // the table afterwards
        int alphaRow;              // the yellow row of Alpha's page; 0: none
    } cases[] = {
        {"Bravo stores 9 first",
         9,
         {"Bravo", "Alpha", "Someone", "Someone", "Someone"},
         {"9", "5", "-1", "-1", "-1"},
         2},
        {"the others filled the top five", 0, QStringList(5, "Someone"), QStringList(5, "10"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.shown.clear();
        writeFile(HighScoreFile, Results({-1, -1, -1, -1, -1}));
        TForm1& alpha = start();
        TForm1 bravo(services());
        gameOver(alpha, 5);
        ASSERT_TRUE(Shown(alpha.Entry.PHighScoreNew));
        if (c.bravo > 0) {
            gameOver(bravo, c.bravo);
            bravo.Entry.Edit1->setText("Bravo");
            bravo.dispatch([&] { bravo.LOKClick(); });
        } else {
            writeFile(HighScoreFile, Results({10, 10, 10, 10, 10}));
        }
        const QByteArray before = readFile(HighScoreFile);
        alpha.Entry.Edit1->setText("Alpha");
        alpha.dispatch([&] { alpha.LOKClick(); });
        EXPECT_TRUE(errors.shown.isEmpty()) << errors.shown.join(' ').toStdString();
        EXPECT_TRUE(Shown(alpha.HighScore.PHighScore));
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(alpha.HighScore.LName[k]->text(), c.names[k]) << "row " << k + 1;
            EXPECT_EQ(alpha.HighScore.LPoints[k]->text(), c.points[k]) << "row " << k + 1;
            EXPECT_EQ(alpha.HighScore.LName[k]->fontColor(), k + 1 == c.alphaRow ? Yellow : White);
        }
        if (c.alphaRow == 0) {
            EXPECT_EQ(readFile(HighScoreFile), before);
        }
        EXPECT_EQ(alpha.Entry.Edit1->text(), "");
    }
}

// A store fails in one of three places: on reading the file afresh, on a points
// line that is no number, before anything changes, or on writing the file (a
// full disk, in a forked child). What each cause leaves of the file is the
// store's own part.
TEST_F(HighScoreEntry, AFailedStoreIsReportedAndLeavesTheMenuUsable) {
    enum Cause { NotANumberOnRank2, DirectoryInItsPlace, FullDisk };
    const struct {
        const char* what;
        Cause cause;
        QString message;
    } cases[] = {
        {"a word in rank 2's points", NotANumberOnRank2, "'abc' is not a valid integer value."},
        {"a folder in the file's place", DirectoryInItsPlace, "Cannot open file %1."},
        {"a full disk", FullDisk, "Cannot create file %1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.shown.clear();
        writeFile(HighScoreFile, Ranks({"31", c.cause == NotANumberOnRank2 ? "abc" : "25", "23", "10", "5"}));
        TForm1& form = startShown();
        gameOver(form, 23);
        ASSERT_TRUE(Shown(form.Entry.PHighScoreNew));
        QTest::keyClicks(form.Entry.Edit1, "Ann");
        if (c.cause == DirectoryInItsPlace) {
            QFile::remove(hsPath());
            QDir().mkpath(hsPath());
        }
        const auto confirmAndCheck = [&] {
            typeAndEnter("");
            EXPECT_EQ(errors.shown, QStringList{c.message.contains("%1") ? c.message.arg(hsPath()) : c.message});
            EXPECT_FALSE(Shown(form.Entry.PHighScoreNew));
            EXPECT_FALSE(Shown(form.HighScore.PHighScore));
            EXPECT_EQ(form.HighScore.LBack->text(), "OK");
            EXPECT_EQ(form.Entry.Edit1->text(), "Ann");
            EXPECT_EQ(QApplication::focusWidget(), &form);
        };
        if (c.cause == FullDisk)
            EXPECT_TRUE(PassesInChild(WithFileSizeLimit(10), confirmAndCheck));
        else
            confirmAndCheck();
        if (c.cause == DirectoryInItsPlace)
            QDir(hsPath()).removeRecursively();
    }
}

TEST_F(HighScoreEntry, TheConfirmationHoldsTheFoldersLockFromItsReadingToItsRename) {
    writeFile(HighScoreFile, Results({4, 3, 2, 1, 0}));
    TForm1& form = start();
    gameOver(form, 9);
    ASSERT_TRUE(Shown(form.Entry.PHighScoreNew));
    form.Entry.Edit1->setText("Ann");
    {
        const ScopedFileCalls calls(LockWatch::calls(QFile::encodeName(file("High Score"))));
        form.dispatch([&] { form.LOKClick(); });
    }
    EXPECT_TRUE(errors.shown.isEmpty()) << errors.shown.join(' ').toStdString();
    EXPECT_EQ(form.HighScore.LName[0]->text(), "Ann");
    LockWatch::ExpectHeldFromReadingToRename();
}

// The other game of a test, in a forked child, stores between its reading and
// its rename: it tells the test, then waits for the test's word or stops.
const OtherProcess* otherGame = nullptr;
bool otherGameStops = false;

FileCalls PausingBeforeTheRename() {
    FileCalls calls = SystemFileCalls();
    calls.rename = [](const char* from, const char* to) {
        otherGame->tell('r');
        if (otherGameStops)
            ::raise(SIGSTOP);
        else
            otherGame->awaitWord();
        return ::rename(from, to);
    };
    return calls;
}

// Bravo, another game, stores at the same moment and is slow about it (a slow
// disk), stops before its rename (Ctrl+Z, a debugger) or dies there. Alpha's
// confirmation waits its turn: the name page stays as it is, a second OK adds
// nothing, the window answers meanwhile and nothing is written. Once Bravo is
// done or gone, Alpha's result goes in beside whatever Bravo stored.
TEST_F(HighScoreEntry, AConfirmedNameWaitsForAnotherGamesStoreWithTheWindowAnswering) {
    enum Holder { Slow, Stopped, Dies };
    const QStringList bothNames{"Bravo", "Alpha", "Someone", "Someone", "Someone"};
    const QStringList bothPoints{"9", "5", "-1", "-1", "-1"};
    const struct {
        const char* what;
        Holder holder;
        QStringList names, points; // the table afterwards
        int alphaRow;
    } cases[] = {
        {"a slow store", Slow, bothNames, bothPoints, 2},
        {"a store stopped before its rename, then continued", Stopped, bothNames, bothPoints, 2},
        {"a store that dies before its rename",
         Dies,
         {"Alpha", "Someone", "Someone", "Someone", "Someone"},
         {"5", "-1", "-1", "-1", "-1"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.shown.clear();
        sound.played.clear();
        writeFile(HighScoreFile, Results({-1, -1, -1, -1, -1}));
        TForm1& alpha = start();
        alpha.HighScore.storeLockWait = std::chrono::minutes(10); // the wait here ends with Bravo, not the bound
        gameOver(alpha, 5);
        ASSERT_TRUE(Shown(alpha.Entry.PHighScoreNew));
        const DataLocations locations = services().locations;
        OtherProcess bravo([&](const OtherProcess& self) {
            otherGame = &self;
            otherGameStops = c.holder == Stopped;
            const ScopedFileCalls calls(PausingBeforeTheRename());
            HighScoreStore store(locations);
            store.load();
            bool stored = false;
            {
                const FolderLock lock = store.lockForStore();
                stored = lock.held() && store.store(lock, "Bravo", 9, clock) == 1;
            }
            self.tell(stored ? 'd' : 'f'); // once the lock is let go
        });
        ASSERT_EQ(bravo.heard(), 'r') << "Bravo is at its rename";
        if (c.holder == Stopped) {
            ASSERT_TRUE(bravo.awaitStopped());
        }

        const QByteArray before = readFile(HighScoreFile);
        alpha.Entry.Edit1->setText("Alpha");
        alpha.dispatch([&] { alpha.LOKClick(); });
        alpha.dispatch([&] { alpha.LOKClick(); }); // once more while it waits
        const auto waits = [&] {
            return Shown(alpha.Entry.PHighScoreNew) && !Shown(alpha.HighScore.PHighScore) &&
                   alpha.Entry.Edit1->text() == "Alpha" && errors.shown.isEmpty() && readFile(HighScoreFile) == before;
        };
        EXPECT_TRUE(waits());
        // The window answers: events posted meanwhile are handled while the store waits.
        int tries = 0;
        QObject::connect(alpha.HighScore.StoreWait, &QTimer::timeout, &alpha, [&] { ++tries; });
        bool answered = false, waitedWhenAnswered = false;
        QTimer::singleShot(0, &alpha, [&] {
            answered = true;
            waitedWhenAnswered = waits();
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered && tries >= 3; }, 20000));
        EXPECT_TRUE(waitedWhenAnswered);
        EXPECT_TRUE(waits()) << "after " << tries << " tries";

        switch (c.holder) {
        case Slow: bravo.say('g'); break;
        case Stopped: ASSERT_TRUE(bravo.signal(SIGCONT)); break;
        case Dies: bravo.end(); break;
        }
        if (c.holder != Dies) {
            EXPECT_EQ(bravo.heard(), 'd');
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(alpha.HighScore.PHighScore); }, 20000));
        EXPECT_TRUE(errors.shown.isEmpty()) << errors.shown.join(' ').toStdString();
        EXPECT_FALSE(Shown(alpha.Entry.PHighScoreNew));
        EXPECT_FALSE(alpha.HighScore.StoreWait->isActive());
        EXPECT_EQ(sound.played.count(alpha.path(sounds::MenuClick)), 1) << "one confirmation";
        HighScoreStore reader(locations);
        reader.load();
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(alpha.HighScore.LName[k]->text(), c.names[k]) << "row " << k + 1;
            EXPECT_EQ(alpha.HighScore.LPoints[k]->text(), c.points[k]) << "row " << k + 1;
            EXPECT_EQ(alpha.HighScore.LName[k]->fontColor(), k + 1 == c.alphaRow ? Yellow : White);
            EXPECT_EQ(reader.name(k + 1), c.names[k]) << "rank " << k + 1;
        }
        EXPECT_EQ(alpha.Entry.Edit1->text(), "");
        EXPECT_EQ(QDir(file("High Score")).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file";
    }
}

// A holder that never lets go: once the wait's bound has passed, one box, the
// name stays in its box on the name page and nothing is written; when the
// holder is gone, Enter again stores it.
TEST_F(HighScoreEntry, AConfirmedNameThatWaitsTooLongGetsOneBoxStaysInItsBoxAndNothingIsWritten) {
    writeFile(HighScoreFile, Results({-1, -1, -1, -1, -1}));
    TForm1& form = startShown();
    form.HighScore.storeLockWait = std::chrono::milliseconds(50);
    gameOver(form, 5);
    ASSERT_TRUE(Shown(form.Entry.PHighScoreNew));
    const QByteArray folder = QFile::encodeName(file("High Score"));
    OtherProcess holder([&](const OtherProcess& self) {
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
        self.tell(fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n');
        self.awaitWord();
    });
    ASSERT_EQ(holder.heard(), 'y');
    const QByteArray before = readFile(HighScoreFile);
    typeAndEnter("Alpha");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !errors.shown.isEmpty(); }, 20000));
    EXPECT_FALSE(form.HighScore.StoreWait->isActive()) << "no more tries, so no second box";
    EXPECT_EQ(errors.shown, QStringList{"Cannot create file " + hsPath() + "."});
    EXPECT_TRUE(Shown(form.Entry.PHighScoreNew));
    EXPECT_FALSE(Shown(form.HighScore.PHighScore));
    EXPECT_EQ(form.Entry.Edit1->text(), "Alpha");
    EXPECT_EQ(QApplication::focusWidget(), form.Entry.Edit1);
    EXPECT_EQ(readFile(HighScoreFile), before);
    EXPECT_EQ(QDir(file("High Score")).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file";

    holder.end();
    typeAndEnter("");
    EXPECT_EQ(errors.shown.size(), 1);
    ASSERT_TRUE(Shown(form.HighScore.PHighScore));
    EXPECT_EQ(form.HighScore.LName[0]->text(), "Alpha");
    EXPECT_EQ(form.HighScore.LName[0]->fontColor(), Yellow);
    EXPECT_TRUE(ReadBytes(hsPath()).startsWith("Alpha\r\n5\r\n"));
}

} // namespace

namespace {

// Forty points take rank 1. The clicks cover the page, a label, the shape of the OK button and the
// window itself, and none of them may take the focus, as the name would then be typed into the
// wrong widget. The click on the shape must not confirm either: that would close the page and give
// the keyboard back to the window.
TEST_F(HighScoreEntry, ClicksOnTheEntryPageLeaveTheKeyboardInTheNameBox) {
    writeFile(HighScoreFile, Ranks({"31", "23", "23", "10", "5"}));
    TForm1& form = startShown();
    gameOver(form, 40);
    ASSERT_EQ(QApplication::focusWidget(), form.Entry.Edit1);
    for (QWidget* clicked : {static_cast<QWidget*>(form.Entry.PHighScoreNew), static_cast<QWidget*>(form.Entry.Label7),
                             static_cast<QWidget*>(form.Entry.ShOK), static_cast<QWidget*>(&form)}) {
        SCOPED_TRACE(clicked->objectName().toStdString());
        QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(QApplication::focusWidget(), form.Entry.Edit1);
    }
    // Typing goes to the focused widget, so the name reaches rank 1 only if the box still has the
    // keyboard and the entry is still open after the clicks.
    typeAndEnter("Zoe");
    EXPECT_EQ(form.HighScore.LName[0]->text(), "Zoe");
}

} // namespace
