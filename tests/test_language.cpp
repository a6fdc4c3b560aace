/*
 * Drives the language switch with mouse moves and clicks on the two menu labels, then checks the
 * bytes of the language file, the highlighted button, the captions, the sounds and the error
 * boxes. A test puts a file in place, starts the windows, which read it as they start, clicks, and
 * reads the file back. The file therefore has to be on disk before the start. The failing writes
 * run partly in a forked child. The last test leaves the windows out and loads, changes and saves
 * the language file directly.
 */
#include "Fixture.h"
#include "InChild.h"
#include "catalogue/Catalogue.h"
#include "menu/LanguageFile.h"
#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

// The separator is a backslash, which is an ordinary character in a POSIX file name, so the tests
// pass this through the fixture's file(), readFile() or writeFile() and don't hand it to QFile as
// it stands.
const char* const kLanguageFile = "Language\\Language.sbx";

class LanguageSwitch : public GameFixture {
protected:
    // Writes the bytes first and starts second: a start before the write would read the file of
    // the case before.
    TForm1& open(const QByteArray& languageFile) {
        writeFile(kLanguageFile, languageFile);
        return openAsIs();
    }
    // Starts on whatever is at the file's path, even nothing, and leaves the window ready for
    // mouse input.
    TForm1& openAsIs() {
        TForm1& f = start();
        // The start panel covers the whole 750 x 550 window above the menu. At y = 560 it lies
        // below the bottom edge, so the clicks reach the labels.
        f.Start.PStart->move(0, 560);
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        // Stopped so that the help window's timer can't fire while a test runs the event loop.
        help->Timer1->stop();
        // Parks the pointer outside the menu panel, which begins at (175, 167), so that the next
        // move onto a label really enters it.
        MoveOver(f.DXDraw1, {5, 5});
        return f;
    }

    // As a player does it: onto the label, then a click.
    void choose(TForm1& f, char which) {
        // Any letter but G means English.
        TLabel* label = which == 'G' ? f.Menu.LGerman : f.Menu.LEnglish;
        // The x changes with each call, so two calls in a row never aim at the same point: the
        // first goes to 11, the 19th to 29, the 20th to 10.
        MoveOver(label, {10 + int(++moves % 20), 8});
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    }

    // Holds only after a switch that went right through. START GAME stands for all captions here;
    // the table kCaptions covers the others.
    void expectLanguage(TForm1& f, Language language) {
        EXPECT_EQ(f.Language, language);
        EXPECT_EQ(IsHighlighted(f.Menu.ShEnglish), language == Language::English);
        EXPECT_EQ(IsHighlighted(f.Menu.ShGerman), language == Language::German);
        EXPECT_EQ(f.Menu.LStartGame->text(), language == Language::German ? "STARTEN" : "START GAME");
    }

    // Counts the choices of a whole test and is not reset when the windows start again.
    int moves = 0;
};

// One run: the windows start on the bytes in before, get the clicks, and must leave exactly the
// bytes in after.
struct FileCase {
    const char* name;
    QByteArray before;
    const char* clicks; // E: ENGLISH, G: GERMAN, in order
    QByteArray after;
    Language language;
};

// The digit takes the place of the whole first line, and a missing final line end stays missing. A
// click on the current language writes nothing: with "3" English is current, so in "EG" the E is
// idle and the G makes it "2". For the empty file G writes "2" and E then "1", both without a line
// end.
const FileCase kFiles[] = {
    {"German without a line end, back to English", "2", "E", "1", Language::English},
    {"further lines stay through switches", "1\r\nsecond\r\n\r\nfourth\r\n", "GEG", "2\r\nsecond\r\n\r\nfourth\r\n",
     Language::German},
    {"further lines without a final line end", "1\r\nsecond", "GE", "1\r\nsecond", Language::English},
    {"a lone LF comes back as CR LF", "1\nsecond\n", "G", "2\r\nsecond\r\n", Language::German},
    {"a lone CR comes back as CR LF", "2\rsecond\rthird", "E", "1\r\nsecond\r\nthird", Language::English},
    {"Windows-1252 letters stay the bytes they were", "1\r\nGr\xfc\xdf\x81\r\n", "G", "2\r\nGr\xfc\xdf\x81\r\n",
     Language::German},
    {"a blank before the digit", " 1\r\nx\r\n", "EGE", "1\r\nx\r\n", Language::English},
    {"another digit", "3", "EG", "2", Language::German},
    {"an empty file", "", "GE", "1", Language::English},
};

TEST_F(LanguageSwitch, AClickWritesTheDigitAndKeepsTheOtherLinesAndTheirEnds) {
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.name);
        TForm1& f = open(c.before);
        // All clicks of a case go to the same window, so the later ones start from the state the
        // earlier ones left.
        for (const char* k = c.clicks; *k; ++k)
            choose(f, *k);
        // Compared as bytes, so a changed line end or a re-encoded letter shows.
        EXPECT_EQ(readFile(kLanguageFile), c.after);
        expectLanguage(f, c.language);
        // A first line that names no language, such as "3" or an empty one, is no error and brings
        // up no box.
        EXPECT_TRUE(errors.shown.isEmpty());
    }
}

// Unlike an empty file that was read, which becomes "2", lines that were never read are written
// with a line end, "2\r\n".
TEST_F(LanguageSwitch, AMissingFileAtStartUpLeavesAHolderThatASwitchWritesAsTheDigitAlone) {
    QFile::remove(file(kLanguageFile));
    TForm1& f = openAsIs();
    // The one box comes from the failed read at start-up; it is counted before the click.
    EXPECT_EQ(errors.shown.size(), 1);
    choose(f, 'G');
    EXPECT_EQ(readFile(kLanguageFile), "2\r\n");
    expectLanguage(f, Language::German);
}

// The file must come through the click byte for byte, so there is no second field for what is
// expected.
struct SameLanguageCase {
    const char* name;
    QByteArray file;
    char click;
};

// The last two files name no language. English is current all the same, so a click on ENGLISH does
// not put their first line right.
const SameLanguageCase kSame[] = {
    {"ENGLISH while English", "1\r\n", 'E'},
    {"GERMAN while German", "2", 'G'},
    {"ENGLISH with a blank before the digit", " 1", 'E'},
    {"ENGLISH with another digit", "3\r\n", 'E'},
};

TEST_F(LanguageSwitch, ClickingTheCurrentLanguageDoesNothingAtAll) {
    for (const SameLanguageCase& c : kSame) {
        SCOPED_TRACE(c.name);
        writeFile(kLanguageFile, c.file);
        // An old time, so a rewrite within the same second would still show.
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        {
            // The time is set after the write and before the start, so the check below also shows
            // that starting leaves the file alone. The block closes the file before the game opens
            // it.
            QFile f(file(kLanguageFile));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        TForm1& f = openAsIs();
        // Taken as found, not assumed: with "1" the English button is lit, with " 1" or "3"
        // neither is.
        const bool english = IsHighlighted(f.Menu.ShEnglish), german = IsHighlighted(f.Menu.ShGerman);
        const Language language = f.Language;
        // Drops whatever the start played, so that only the click can fill the list.
        sound.played.clear();
        choose(f, c.click);
        EXPECT_TRUE(sound.played.isEmpty()) << "no click and, on the current language, no hover sound";
        EXPECT_EQ(QFileInfo(file(kLanguageFile)).lastModified(), old);
        EXPECT_EQ(readFile(kLanguageFile), c.file);
        EXPECT_EQ(f.Language, language);
        EXPECT_EQ(IsHighlighted(f.Menu.ShEnglish), english);
        EXPECT_EQ(IsHighlighted(f.Menu.ShGerman), german);
    }
}

// Takes the hover and the click apart: the hover alone lights the button and plays a sound, and
// the click then makes German current.
TEST_F(LanguageSwitch, AnUndecidedFirstLineLeavesEnglishWithNeitherButtonHighlightedUntilGermanIsChosen) {
    for (const char* first : {" 1", "3"}) {
        SCOPED_TRACE(first);
        TForm1& f = open(first);
        EXPECT_EQ(f.Language, Language::English);
        EXPECT_FALSE(IsHighlighted(f.Menu.ShEnglish));
        EXPECT_FALSE(IsHighlighted(f.Menu.ShGerman));
        sound.played.clear();
        MoveOver(f.Menu.LEnglish, {12, 8});
        EXPECT_FALSE(IsHighlighted(f.Menu.ShEnglish)) << "English is already the current language";
        EXPECT_TRUE(sound.played.isEmpty());
        MoveOver(f.Menu.LGerman, {12, 8});
        EXPECT_TRUE(IsHighlighted(f.Menu.ShGerman));
        EXPECT_EQ(sound.played, QStringList{file(sounds::MenuMove)});
        // The pointer is on the label already, so the click is sent without choose(), which would
        // move it once more.
        QTest::mouseClick(f.Menu.LGerman, Qt::LeftButton, {}, {20, 8});
        // The hover sound is still in the list, so the click's sound is looked for at its end.
        EXPECT_EQ(sound.played.last(), file(sounds::MenuClick));
        expectLanguage(f, Language::German);
    }
}

// The control is the object name looked up with findChild, and helpWindow says in which of the two
// windows to look.
struct Caption {
    const char* control;
    bool helpWindow;
    const char* english;
    const char* german; // UTF-8
};

const Caption kCaptions[] = {
    {"LStartGame", false, "START GAME", "STARTEN"},
    {"LHelp", false, "HELP", "HILFE"},
    {"LQuit", false, "QUIT", "ENDE"},
    {"LEnglish", false, "ENGLISH", "ENGLISCH"},
    {"LGerman", false, "GERMAN", "DEUTSCH"},
    {"Label2", false, "by Vostrand", "von Vostrand"},
    {"Label3", false, "Points:", "Punkte:"},
    {"Label1", false, "Lives:", "Leben:"},
    {"Label26", false, "POINTS", "PUNKTE"},
    {"Label27", false, "DATE", "DATUM"},
    {"LBack", false, "BACK", "ZURÜCK"},
    {"Label6", false, "Congratulations!", "Herzlichen Glückwunsch!"},
    {"Label7", false, "Your result is one of the best five. Please enter your name:",
     "Ihre Leistung gehört zu den besten fünf. Bitte geben Sie Ihren Namen ein:"},
    {"LContent", true, "CONTENT", "INHALT"},
    {"LTechnical", true, "TECHNICAL PROBLEMS", "TECHNISCHES"},
    {"LInformation", true, "INFORMATION", "INFO"},
    // These read the same in both languages.
    {"LHighScore", false, "HIGH SCORE", "HIGH SCORE"},
    {"Label5", false, "NAME", "NAME"},
    {"LOK", false, "OK", "OK"},
    {"Label4", false, "|", "|"},
};

// German comes first and English second on the same windows, so each caption is checked on its way
// there and on its way back.
TEST_F(LanguageSwitch, ASwitchSetsEveryCaptionOfBothWindowsAndLeavesTheTitles) {
    TForm1& f = open("1\r\n");
    for (const char* clicks : {"G", "E"}) {
        choose(f, *clicks);
        const bool german = *clicks == 'G';
        SCOPED_TRACE(german ? "German" : "English");
        for (const Caption& c : kCaptions) {
            // The two windows have different pointer types, so one arm is cast to give the
            // conditional a common type.
            QWidget* window = c.helpWindow ? static_cast<QWidget*>(help.get()) : &f;
            auto* label = window->findChild<QLabel*>(c.control);
            ASSERT_NE(label, nullptr) << c.control;
            EXPECT_EQ(label->text(), QString::fromUtf8(german ? c.german : c.english)) << c.control;
        }
        // Window titles and the points shown are the same after either switch.
        EXPECT_EQ(f.windowTitle(), "Scrubbix!");
        EXPECT_EQ(help->windowTitle(), "Scrubbix! - Help");
        EXPECT_EQ(f.Status.LPunkte->text(), "0");
    }
}

// The window is held by pointer, because each restart gives a new one and a reference could not be
// moved to it.
TEST_F(LanguageSwitch, TheGameComesBackInTheLanguageChosenLast) {
    TForm1* f = &open("1\r\nkept\r\n");
    for (char click : {'G', 'E', 'G'}) {
        SCOPED_TRACE(click);
        choose(*f, click);
        f = &openAsIs(); // a restart: new windows reading the file
        expectLanguage(*f, click == 'G' ? Language::German : Language::English);
        EXPECT_EQ(f->Menu.Label2->text(), click == 'G' ? "von Vostrand" : "by Vostrand");
    }
    // The second line has come through three switches and as many restarts.
    EXPECT_EQ(readFile(kLanguageFile), "2\r\nkept\r\n");
}

// Where the switch runs: here, or in a forked child as a player (root writes
// over a read-only file) or with a full disk.
enum class RunsIn { ThisProcess, Unprivileged, FullDisk };

// The function gets the file's full path and runs after the windows have started, so the start
// itself still reads a good file.
struct UnwritableCase {
    const char* name;
    void (*makeUnwritable)(const QString& languageFile);
    RunsIn runsIn;
};

// The lambdas capture nothing, which lets them convert to plain function pointers. The full disk
// leaves the file as it is, since its limit is set in the child.
const UnwritableCase kUnwritable[] = {
    {"the file's path taken by a directory",
     [](const QString& p) {
         QFile::remove(p);
         QDir().mkpath(p);
     },
     RunsIn::ThisProcess},
    {"the folder removed", [](const QString& p) { QDir(QFileInfo(p).absolutePath()).removeRecursively(); },
     RunsIn::ThisProcess},
    {"a read-only file", [](const QString& p) { QFile::setPermissions(p, QFileDevice::ReadOwner); },
     RunsIn::Unprivileged},
    {"a full disk", [](const QString&) {}, RunsIn::FullDisk},
};

// A failed write does not undo the switch: language, highlight and the held first line are German
// already, while the captions stay English.
TEST_F(LanguageSwitch, AFileThatCannotBeWrittenIsReportedAndTheSwitchStopsBeforeTheCaptions) {
    for (const UnwritableCase& c : kUnwritable) {
        SCOPED_TRACE(c.name);
        const QString path = file(kLanguageFile);
        QDir(path).removeRecursively(); // what the case before left in the file's place
        TForm1& f = open("1\r\nkept\r\n");
        c.makeUnwritable(path);
        const QFileInfo before(path);
        const QByteArray bytes = readFile(kLanguageFile);
        // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
        // would be noticed.
        const QStringList folderBefore = QDir(before.absolutePath()).entryList(QDir::AllEntries | QDir::Hidden);
        errors.shown.clear();
        sound.played.clear();

        // Kept in a lambda so that the same steps run here or in a forked child. A child changes
        // only its own copy of the windows and lists; this process learns the result from
        // PassesInChild and from the disk.
        const auto switchAndCheck = [&] {
            choose(f, 'G');
            EXPECT_EQ(errors.shown, QStringList{"Cannot create file " + path + "."});
            EXPECT_EQ(sound.played.last(), file(sounds::MenuClick));
            EXPECT_EQ(f.Language, Language::German);
            EXPECT_TRUE(IsHighlighted(f.Menu.ShGerman));
            EXPECT_FALSE(IsHighlighted(f.Menu.ShEnglish));
            // The line in memory has its new digit although the file still has the old one.
            EXPECT_EQ(f.Menu.Memo3.line(0), "2");
            EXPECT_EQ(f.Menu.LStartGame->text(), "START GAME") << "the captions are not switched";
            EXPECT_EQ(help->LContent->text(), "CONTENT");
        };
        switch (c.runsIn) {
        case RunsIn::ThisProcess: switchAndCheck(); break;
        case RunsIn::Unprivileged: EXPECT_TRUE(PassesInChild(AsUnprivileged(dir.path()), switchAndCheck)); break;
        // The new file is as long as the old one: two bytes fit, the third does not.
        case RunsIn::FullDisk: EXPECT_TRUE(PassesInChild(WithFileSizeLimit(2), switchAndCheck)); break;
        }

        const QFileInfo after(path);
        EXPECT_EQ(after.exists(), before.exists());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.permissions(), before.permissions());
        EXPECT_EQ(readFile(kLanguageFile), bytes);
        EXPECT_EQ(QDir(after.absolutePath()).entryList(QDir::AllEntries | QDir::Hidden), folderBefore)
            << "no half-written file is left behind";
        // Makes the file of the read-only case writable again, so that the next case can write its
        // own. Where no file is left the call fails, and its result is ignored.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST_F(LanguageSwitch, TheFileIsReplacedWholeNotRewrittenInPlace) {
    // A write in place that is cut short leaves a broken file; a replaced file
    // is either the old one or the new one. A replaced file is a new inode.
    TForm1& f = open("1\r\nkept\r\n");
    // The word struct is needed because stat is also the name of the function called below.
    struct stat before {};
    ASSERT_EQ(stat(QFile::encodeName(file(kLanguageFile)).constData(), &before), 0);
    choose(f, 'G');
    struct stat after {};
    ASSERT_EQ(stat(QFile::encodeName(file(kLanguageFile)).constData(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(readFile(kLanguageFile), "2\r\nkept\r\n");
}

// The file on its own: only an exact digit names a language, and a new digit
// replaces the first line alone.
TEST(LanguageFileLines, OnlyAnExactDigitNamesALanguageAndANewDigitReplacesTheFirstLineAlone) {
    // The field named is what the loaded file must give, afterGerman the bytes once German is set
    // and saved. The whole first line has to match: "12" names nothing, and in "\r\n2\r\n" the 2
    // is on the second line, so the result is "2\r\n2\r\n".
    const struct {
        const char* what;
        QByteArray file;
        std::optional<Language> named;
        QByteArray afterGerman;
    } cases[] = {
        {"English", "1\r\n", Language::English, "2\r\n"},
        {"German without a line end", "2", Language::German, "2"},
        {"further lines", "1\r\nsecond\nthird", Language::English, "2\r\nsecond\r\nthird"},
        {"a blank after the digit", "1 \r\n", std::nullopt, "2\r\n"},
        {"German", "2\r\n", Language::German, "2\r\n"},
        {"a blank before the German digit", " 2\r\n", std::nullopt, "2\r\n"},
        {"a blank after the German digit", "2 \r\n", std::nullopt, "2\r\n"},
        {"a tab after the German digit", "2\t", std::nullopt, "2"},
        {"a sign before the German digit", "+2\r\n", std::nullopt, "2\r\n"},
        {"two digits", "12", std::nullopt, "2"},
        {"an empty first line", "\r\n2\r\n", std::nullopt, "2\r\n2\r\n"},
        {"an empty file", "", std::nullopt, "2"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both folders are the one temporary directory, so reading and writing meet at the same path.
    const DataLocations locations{dir.path() + u'/', dir.path() + u'/', false};
    const QString path = locations.written(LanguageFileName);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scrubbix::testing::WriteBytes(path, c.file);
        // A new holder for each case, so no lines of the case before are left in it.
        LanguageFile file(locations, "Memo");
        file.load();
        EXPECT_EQ(file.language(), c.named);
        file.setLanguage(Language::German);
        file.save();
        EXPECT_EQ(scrubbix::testing::ReadBytes(path), c.afterGerman);
        EXPECT_EQ(file.language(), Language::German);
    }

    // A failed read leaves the lines as they were.
    LanguageFile file(locations, "Memo");
    // The last case saved "2", so this holder has German before the file is taken away.
    file.load();
    QFile::remove(path);
    try {
        file.load();
        ADD_FAILURE() << "a missing file reads";
    } catch (const GameError& e) {
        EXPECT_EQ(e.text(), "Cannot open file " + path);
    }
    EXPECT_EQ(file.language(), Language::German);

    // Before its first read the holder names no language; a switch then writes the digit and a line end.
    LanguageFile unread(locations, "Memo3");
    EXPECT_EQ(unread.language(), std::nullopt);
    unread.setLanguage(Language::English);
    // The file was removed above, so this save has to create it.
    unread.save();
    EXPECT_EQ(scrubbix::testing::ReadBytes(path), "1\r\n");
}

} // namespace
