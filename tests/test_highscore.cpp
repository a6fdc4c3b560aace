/*
 * Checks the high score table from its rules up to its page. The table is fifteen lines of text, a
 * name, points and a date for each of five ranks, and the rule tests work on such lines without
 * any window. The clock tests compare the date line with the patterns of two regions. The page
 * tests put a file in place, open the page through the form's handlers or by mouse, and compare
 * the labels with the file, along with the recorded sounds and errors.
 */
#include "Fixture.h"
#include "HighScoreBytes.h"
#include "ScopedEnv.h"
#include "catalogue/Catalogue.h"
#include "highscore/HighScoreTable.h"
#include "platform/Error.h"
#include "platform/SystemClock.h"

#include <QTest>
#include <array>
#include <gtest/gtest.h>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

// RankLines() turns the five points into a full table whose other lines are name1 to name5 and
// date1 to date5, so each entry can be followed to its new rank.
struct RankCase {
    const char* name;
    QStringList stored; // the points of the five ranks
    int points;
    bool qualifies;
    // Not looked at when the result does not qualify, and neither is namesAfter.
    int rank;
    std::array<const char*, 5> namesAfter; // "new" marks the entry
};

// The search goes from rank 1 down to the first lower points: 23 against 31, 23, 23, 10, 5 stops
// at the 10, rank 4. In the unsorted table 8 stops at the 5 in rank 1, although 10 and 31 stand
// below it.
TEST(HighScoreRules, AResultTakesTheBestRankWithLowerPointsAndTheRanksBelowMoveDown) {
    const RankCase cases[] = {
        {"a tie goes below the equal results",
         {"31", "23", "23", "10", "5"},
         23,
         true,
         4,
         {"name1", "name2", "name3", "new", "name4"}},
        {"above every result", {"31", "23", "23", "10", "5"}, 32, true, 1, {"new", "name1", "name2", "name3", "name4"}},
        {"the file is taken unsorted",
         {"5", "10", "31", "-", "-"},
         8,
         true,
         1,
         {"new", "name1", "name2", "name3", "name4"}},
        {"only the fifth is beaten",
         {"31", "23", "23", "10", "5"},
         6,
         true,
         5,
         {"name1", "name2", "name3", "name4", "new"}},
        {"empty slots count as 0", {"7", "-", "-", "-", "-"}, 1, true, 2, {"name1", "new", "name2", "name3", "name4"}},
        {"equal to the fifth", {"31", "23", "23", "10", "5"}, 5, false, 0, {}},
        {"0 against empty slots", {"-", "-", "-", "-", "-"}, 0, false, 0, {}},
        {"below the fifth", {"31", "23", "23", "10", "5"}, 4, false, 0, {}},
    };
    for (const RankCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextHolder lines(RankLines(c.stored));
        EXPECT_EQ(Qualifies(lines, c.points), c.qualifies);
        if (!c.qualifies)
            continue;
        // Asked for only after Qualifies() has agreed, so there is a rank to be found.
        const int rank = RankFor(lines, c.points);
        EXPECT_EQ(rank, c.rank);
        // The table as it was, to look up what each moved entry has to bring along.
        const TextHolder before = lines;
        // The ranks move down before the entry is written. The other way round, the new entry
        // would overwrite the one that has to move to the next rank.
        MoveDownFrom(lines, rank);
        WriteEntry(lines, rank, "new", c.points, "now");
        // Still five ranks of three lines: the last entry drops out and no sixth rank appears.
        ASSERT_EQ(lines.count(), 15);
        for (int k = 1; k <= 5; ++k) {
            SCOPED_TRACE(k);
            const QString name = QString::fromLatin1(c.namesAfter[k - 1]);
            EXPECT_EQ(lines.line(NameLine(k)), name);
            if (name == u"new") {
                EXPECT_EQ(lines.line(PointsLine(k)), QString::number(c.points));
                EXPECT_EQ(lines.line(DateLine(k)), "now");
            } else {
                // The digit in the name is the rank the entry came from. If name4 now stands at
                // rank 5, its points and date must be those of the old rank 4.
                const int from = name.back().digitValue();
                EXPECT_EQ(lines.line(PointsLine(k)), before.line(PointsLine(from)));
                EXPECT_EQ(lines.line(DateLine(k)), QStringLiteral("date%1").arg(from));
            }
        }
    }
}

TEST(HighScoreRules, PointsThatAreNeitherAHyphenNorAWholeNumberAreReported) {
    const char* cases[] = {"", "--", "1 2", "x", " 5"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        try {
            StoredPoints(QString::fromLatin1(text));
            // Reached only if nothing was thrown. FAIL() returns from the test, so the remaining
            // texts are not tried.
            FAIL();
        } catch (const GameError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
    // A lone hyphen marks an empty slot and counts as 0, and a leading plus sign is accepted,
    // while the leading blank above is not.
    EXPECT_EQ(StoredPoints("-"), 0);
    EXPECT_EQ(StoredPoints("+12"), 12);
}

// --- the date line of the real clock ---

struct DateCase {
    const char* locale;
    QTime time;
    const char* expected;
};

// Midnight is judged by whole seconds: 0:00:00.999 still gives the date alone, and 0:00:01 brings
// the time back.
TEST(SystemClockDate, FollowsTheRegionalPatternsAndLeavesOutTheTimeAtMidnight) {
    const QDate day(2023, 12, 15);
    const DateCase cases[] = {
        {"de_DE.UTF-8", QTime(7, 17, 42), "15.12.2023 07:17:42"},
        {"de_DE.UTF-8", QTime(20, 5, 11), "15.12.2023 20:05:11"},
        {"de_DE.UTF-8", QTime(0, 0, 0), "15.12.2023"},
        {"de_DE.UTF-8", QTime(0, 0, 0, 999), "15.12.2023"}, // fractions of a second do not count
        {"de_DE.UTF-8", QTime(0, 0, 1), "15.12.2023 00:00:01"},
        {"en_US.UTF-8", QTime(7, 17, 42), "12/15/2023 07:17:42 AM"},
        {"en_US.UTF-8", QTime(20, 5, 11), "12/15/2023 08:05:11 PM"},
        {"en_US.UTF-8", QTime(12, 0, 0), "12/15/2023 12:00:00 PM"},
        {"en_US.UTF-8", QTime(0, 30, 0), "12/15/2023 12:30:00 AM"},
        {"en_US.UTF-8", QTime(0, 0, 0), "12/15/2023"},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.locale);
        SCOPED_TRACE(c.time.toString("HH:mm:ss.zzz").toStdString());
        const SystemClock clock(c.locale);
        // Skipping returns from the whole test, so the cases after the first missing locale are
        // not run either.
        if (!clock.localeFound())
            GTEST_SKIP() << c.locale << " is not installed: tools/install-deps.sh generates it";
        EXPECT_EQ(clock.dateText(QDateTime(day, c.time)), c.expected);
    }
}

TEST(SystemClockDate, TakesTheUsersRegionFromTheEnvironment) {
    // Only finds out whether the locale is installed; the clock under test is the one made below.
    const SystemClock german("de_DE.UTF-8");
    if (!german.localeFound())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed: tools/install-deps.sh generates it";
    // The clock takes the region when it is made.
    const SystemClock users = [] {
        // The returned clock is built before this object is destroyed, so it is made while LC_ALL
        // is German. The date is asked for after that scope has ended and has to come out German
        // all the same.
        const ScopedEnv region("LC_ALL", "de_DE.UTF-8");
        return SystemClock();
    }();
    EXPECT_TRUE(users.localeFound());
    EXPECT_EQ(users.dateText(QDateTime(QDate(2023, 12, 16), QTime(9, 30, 5))), "16.12.2023 09:30:05");
}

// --- the table page ---

class HighScorePage : public GameFixture {
protected:
    // The path that the error messages quote, and the place where the last test puts a folder or a
    // link.
    QString hsPath() const { return file(HighScoreFile); }
};

// The page copies lines and does not interpret them: points of "abc" raise no error here, and a
// name with tags appears with its tags.
TEST_F(HighScorePage, ShowsTheFileUnchangedInWhiteRowsAtFullWidth) {
    const QStringList lines = {"Tom",      "31",  "15.12.2023 20:05:11",
                               "<b>x</b>", "23",  "15.12.2023 07:17:42",
                               "Lisa",     "abc", "",
                               "-",        "-",   "-",
                               "-",        "-",   "-"};
    writeFile(HighScoreFile, CrLfLines(lines));
    TForm1& form = start();
    // Index 4 is the fifth rank. Opening the page has to turn these labels white again.
    form.HighScore.LName[4]->setFontColor(QColor(255, 255, 0)); // left yellow by an earlier entry
    form.HighScore.LDate[4]->setFontColor(QColor(255, 255, 0));
    form.dispatch([&] { form.LHighScoreMouseUp(); });

    EXPECT_TRUE(errors.shown.isEmpty());
    EXPECT_EQ(sound.played, QStringList{file(sounds::MenuClick)});
    EXPECT_TRUE(Shown(form.HighScore.PHighScore));
    EXPECT_EQ(form.HighScore.PHighScore->width(), 385);
    EXPECT_TRUE(Shown(form.Menu.Panel1)); // nothing else is hidden
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(form.HighScore.LNumber[k]->text(), QString::number(k + 1));
        EXPECT_EQ(form.HighScore.LName[k]->text(), lines[3 * k]);
        EXPECT_EQ(form.HighScore.LPoints[k]->text(), lines[3 * k + 1]);
        EXPECT_EQ(form.HighScore.LDate[k]->text(), lines[3 * k + 2]);
        for (TLabel* l :
             {form.HighScore.LNumber[k], form.HighScore.LName[k], form.HighScore.LPoints[k], form.HighScore.LDate[k]}) {
            EXPECT_EQ(l->fontColor(), QColor(Qt::white)) << l->objectName().toStdString();
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
        }
    }
}

TEST_F(HighScorePage, ReadsTheFileAnewAtEveryOpening) {
    TForm1& form = start();
    form.dispatch([&] { form.LHighScoreMouseUp(); });
    EXPECT_EQ(form.HighScore.LName[0]->text(), "-");
    form.dispatch([&] { form.LBackMouseUp(); });
    // Written while the page is closed; the next opening must show it in place of what the labels
    // held.
    writeFile(HighScoreFile, "Ida\r\n9\r\nyesterday"); // shorter than fifteen lines
    form.dispatch([&] { form.LHighScoreMouseUp(); });
    EXPECT_EQ(form.HighScore.LName[0]->text(), "Ida");
    EXPECT_EQ(form.HighScore.LPoints[0]->text(), "9");
    EXPECT_EQ(form.HighScore.LDate[0]->text(), "yesterday");
    EXPECT_EQ(form.HighScore.LName[1]->text(), "");
    EXPECT_EQ(form.HighScore.LDate[4]->text(), "");
    // The missing lines appear as blank labels, but reading does not pad the table itself: it
    // keeps the three lines of the file.
    EXPECT_EQ(form.HighScore.Scores.table().count(), 3);
}

TEST_F(HighScorePage, BackCaptionFollowsTheLanguageAndReplacesTheOkOfAnEntry) {
    const struct {
        Language language;
        const char* caption;
    } cases[] = {{Language::English, "BACK"}, {Language::German, "ZURÜCK"}};
    TForm1& form = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        form.Language = c.language;
        // Stands for the state an entry leaves behind, since the same label serves as its OK
        // button.
        form.HighScore.LBack->setText("OK");
        form.dispatch([&] { form.LHighScoreMouseUp(); });
        EXPECT_EQ(form.HighScore.LBack->text(), QString::fromUtf8(c.caption));
    }
}

// Label and shape both have to react, because the shape takes the clicks that fall beside its
// label.
TEST_F(HighScorePage, OpensAndClosesOnTheReleaseOfAnyMouseButtonOverShapeOrLabel) {
    TForm1& form = start();
    const struct {
        const char* name;
        QWidget* open;
        QWidget* close;
        Qt::MouseButton button;
    } cases[] = {
        {"left on the labels", form.Menu.LHighScore, form.HighScore.LBack, Qt::LeftButton},
        {"right on the shapes", form.Menu.ShHighScore, form.HighScore.ShBack, Qt::RightButton},
        {"middle on the labels", form.Menu.LHighScore, form.HighScore.LBack, Qt::MiddleButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sound.played.clear();
        QTest::mouseClick(c.open, c.button);
        EXPECT_TRUE(Shown(form.HighScore.PHighScore));
        QTest::mouseClick(c.close, c.button);
        EXPECT_FALSE(Shown(form.HighScore.PHighScore));
        // Two click sounds, one for opening and one for closing.
        EXPECT_EQ(sound.played, QStringList(2, file(sounds::MenuClick)));
    }
    EXPECT_TRUE(errors.shown.isEmpty());
}

// Players delete the file to clear the table: without it the page shows five
// empty slots. Something there that cannot be read is still reported.
TEST_F(HighScorePage, WithoutAFileShowsFiveEmptySlotsAndAnUnreadableOneIsReported) {
    // The first two causes count as a cleared table. In the last two something stands at the path,
    // so the reading error is reported.
    enum Cause { FileDeleted, FolderDeleted, FolderInItsPlace, LinkToNothing };
    const struct {
        const char* what;
        Cause cause;
        QString message; // empty: the page is shown
    } cases[] = {
        {"the file deleted", FileDeleted, {}},
        {"its folder deleted", FolderDeleted, {}},
        {"a folder in its place", FolderInItsPlace, "Cannot open file %1."},
        {"a link to nothing in its place", LinkToNothing, "Cannot open file %1."},
    };
    TForm1& form = start();
    form.Language = Language::German;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the folder and builds what it needs, so nothing of the one
        // before is left.
        QDir(file("High Score")).removeRecursively();
        switch (c.cause) {
        case FileDeleted: QDir().mkpath(file("High Score")); break;
        case FolderDeleted: break;
        // Creates a folder under the file's own name, which exists but cannot be opened as a file.
        case FolderInItsPlace: QDir().mkpath(hsPath()); break;
        case LinkToNothing:
            QDir().mkpath(file("High Score"));
            // QFile::exists() follows links and says no here, so a plain look for the file would
            // take this case for a deleted one.
            ASSERT_TRUE(QFile::link(file("High Score/gone.sbx"), hsPath()));
            break;
        }
        // An earlier case may have left the page open, which would hide a failure to open it and
        // spoil the check that it stays closed.
        form.HighScore.PHighScore->hide();
        errors.shown.clear();
        sound.played.clear();
        form.HighScore.LBack->setText("OK");
        QTest::mouseClick(form.Menu.LHighScore, Qt::LeftButton);

        EXPECT_EQ(sound.played, QStringList{file(sounds::MenuClick)});
        // Checked before the cases part: sound and caption are the same whether or not the file
        // can be read.
        EXPECT_EQ(form.HighScore.LBack->text(), QString::fromUtf8("ZURÜCK"));
        if (!c.message.isEmpty()) {
            EXPECT_EQ(errors.shown, QStringList{c.message.arg(hsPath())});
            EXPECT_FALSE(Shown(form.HighScore.PHighScore));
            continue;
        }
        EXPECT_TRUE(errors.shown.isEmpty());
        EXPECT_TRUE(Shown(form.HighScore.PHighScore));
        for (int k = 0; k < 5; ++k)
            for (TLabel* l : {form.HighScore.LName[k], form.HighScore.LPoints[k], form.HighScore.LDate[k]})
                EXPECT_EQ(l->text(), "-") << l->objectName().toStdString();
    }
}

} // namespace
