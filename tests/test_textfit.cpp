// No text of either window is cut: captions of both languages, notices, the
// widest names and the longest regional dates all show whole.

#include "Fixture.h"
#include "HighScoreBytes.h"
#include "catalogue/Catalogue.h"
#include "menu/Language.h"
#include "menu/Notices.h"
#include "platform/Cp1252.h"
#include "platform/SystemClock.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

#include <map>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

// The player sees the ink: it must lie within the label's width (a glyph edge
// may overhang by two pixels, as the English captions do by design), and a
// word-wrapped text's lines within its height.
constexpr int Overhang = 2;

bool InkFits(const QLabel& label, const QString& text, const QFont& font, QSize box) {
    const QFontMetrics metrics(font);
    if (!label.wordWrap())
        return metrics.tightBoundingRect(text).width() <= box.width() + Overhang;
    const int flags = int(label.alignment() & Qt::AlignHorizontal_Mask) | Qt::TextWordWrap;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (metrics.tightBoundingRect(word).width() > box.width() + Overhang)
            return false;
    }
    return metrics.boundingRect(QRect(QPoint(), QSize(box.width(), 10000)), flags, text).height() <= box.height();
}

::testing::AssertionResult ShowsWhole(const QLabel* label) {
    if (InkFits(*label, label->text(), label->font(), label->size()))
        return ::testing::AssertionSuccess();
    const QFontMetrics metrics(label->font());
    return ::testing::AssertionFailure() << label->objectName().toStdString() << " cuts \""
                                         << label->text().toStdString() << "\": ink "
                                         << metrics.tightBoundingRect(label->text()).width() << " px in "
                                         << label->width() << " x " << label->height() << " at "
                                         << label->font().pixelSize() << " px";
}

// Thirteen of the widest character a name can hold, and a plain wide name.
QStringList WidestNames(const QFont& font) {
    const QFontMetrics metrics(font);
    QChar widest = u'W';
    for (int byte = 0x21; byte <= 0xFF; ++byte) {
        const QString c = cp1252::decode(QByteArray(1, char(byte)));
        if (c.size() == 1 && c[0].isPrint() &&
            metrics.tightBoundingRect(c).width() > metrics.tightBoundingRect(QString(widest)).width())
            widest = c[0];
    }
    return {QString(13, widest), QStringLiteral("WWWWWWWWWWWWW"), QStringLiteral("Maximilian W.")};
}

// Of a year's moments, the date line that is widest in the label's font, for
// each regional setting installed here.
std::vector<QString> LongestDates(const QFont& font) {
    const QFontMetrics metrics(font);
    std::vector<QString> longest;
    for (const char* locale : {"de_DE.UTF-8", "en_US.UTF-8", "en_GB.UTF-8", "ar_EG.UTF-8", "ja_JP.UTF-8", "zh_CN.UTF-8",
                               "ko_KR.UTF-8", "C"}) {
        const SystemClock clock(locale);
        if (!clock.localeFound()) {
            ADD_FAILURE() << locale << " is not installed: tools/install-deps.sh generates it";
            continue;
        }
        QString widest;
        for (int month = 1; month <= 12; ++month) {
            for (int day : {8, 18, 20, 28}) {
                for (int hour : {8, 10, 18, 20, 23}) {
                    const QString text = clock.dateText(QDateTime(QDate(2028, month, day), QTime(hour, 48, 58)));
                    if (metrics.tightBoundingRect(text).width() > metrics.tightBoundingRect(widest).width())
                        widest = text;
                }
            }
        }
        longest.push_back(widest);
    }
    return longest;
}

class TextFitting : public scrubbix::testing::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        writeFile("Language\\Language.sbx", "1\r\n");
        start();
    }

    std::vector<TLabel*> labels() const {
        std::vector<TLabel*> all;
        for (QWidget* window : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(help.get())})
            for (TLabel* label : window->findChildren<TLabel*>())
                all.push_back(label);
        return all;
    }

    void switchTo(Language language) {
        form->ApplyMainCaptions(language);
        ApplyCaptions(help.get(), true, language);
    }
};

TEST_F(TextFitting, EveryLabelOfBothWindowsShowsEveryCaptionOfBothLanguagesWhole) {
    for (Language language : {Language::English, Language::German, Language::English}) {
        SCOPED_TRACE(static_cast<int>(language));
        switchTo(language);
        for (TLabel* label : labels())
            EXPECT_TRUE(ShowsWhole(label));
    }
}

TEST_F(TextFitting, EveryNoticeShowsWholeInBothLanguages) {
    for (Language language : {Language::English, Language::German}) {
        for (Notice n : {Notice::StartHint, Notice::MoreSpeed, Notice::LessSpeed, Notice::NewPoints,
                         Notice::ALotMoreSpeed, Notice::AvoidTheWall, Notice::LifeLost, Notice::GameOver}) {
            form->Status.LHinweis->setText(NoticeText(n, language));
            EXPECT_TRUE(ShowsWhole(form->Status.LHinweis));
        }
    }
}

TEST_F(TextFitting, TheWidestNamesTheLongestDatesAndLargePointsShowWhole) {
    const QFont designed = form->HighScore.LDate[0]->font();
    const std::vector<QString> dates = LongestDates(designed);
    const QStringList names = WidestNames(designed);
    for (int k = 0; k < 5; ++k) {
        for (const QString& name : names) {
            form->HighScore.LName[k]->setText(name);
            EXPECT_TRUE(ShowsWhole(form->HighScore.LName[k]));
            EXPECT_EQ(form->HighScore.LName[k]->geometry(), QRect(24, 32 + 24 * k, 161, 25)) << "a column cannot grow";
        }
        for (const QString& date : dates) {
            form->HighScore.LDate[k]->setText(date);
            EXPECT_TRUE(ShowsWhole(form->HighScore.LDate[k]));
            EXPECT_EQ(form->HighScore.LDate[k]->geometry(), QRect(256, 32 + 24 * k, 129, 25));
        }
        for (const char* points : {"999", "9999", "99999"}) {
            form->HighScore.LPoints[k]->setText(QString::fromLatin1(points));
            EXPECT_TRUE(ShowsWhole(form->HighScore.LPoints[k]));
        }
    }
    // The date line the player saw cut under US settings.
    form->HighScore.LDate[0]->setText(QStringLiteral("12/21/2026 02:01:25 AM"));
    EXPECT_TRUE(ShowsWhole(form->HighScore.LDate[0]));
    EXPECT_LT(form->HighScore.LDate[0]->font().pixelSize(), 13);
    EXPECT_EQ(form->HighScore.LDate[0]->font().family(), designed.family());
    EXPECT_TRUE(form->HighScore.LDate[0]->font().bold());
    EXPECT_EQ(form->HighScore.LDate[0]->contentsRect().top() + QFontMetrics(form->HighScore.LDate[0]->font()).ascent(),
              QFontMetrics(designed).ascent())
        << "the smaller text stays on the row's baseline";
    // A short one gets the designed font back.
    form->HighScore.LDate[0]->setText(QStringLiteral("15.12.2023"));
    EXPECT_EQ(form->HighScore.LDate[0]->font(), designed);
    EXPECT_EQ(form->HighScore.LDate[0]->contentsRect(), form->HighScore.LDate[0]->rect());
}

// The design holds wherever the text fits; where it does not, a caption only
// grows on the side its alignment leaves free and a data label only shrinks its font.
TEST_F(TextFitting, LabelsWhoseTextFitsKeepTheirDesignedGeometryAndFont) {
    struct Design {
        QRect box;
        QFont font;
    };
    std::map<TLabel*, Design> english;
    for (TLabel* label : labels()) {
        english[label] = {label->geometry(), label->font()};
        // Every English caption fits its designed box today.
        EXPECT_TRUE(InkFits(*label, label->text(), label->font(), label->size())) << label->objectName().toStdString();
    }

    switchTo(Language::German);
    int changed = 0;
    for (TLabel* label : labels()) {
        SCOPED_TRACE(label->objectName().toStdString());
        const Design& design = english[label];
        if (InkFits(*label, label->text(), design.font, design.box.size())) {
            EXPECT_EQ(label->geometry(), design.box);
            EXPECT_EQ(label->font(), design.font);
            continue;
        }
        ++changed;
        if (label->font() == design.font) {
            const Qt::Alignment h = label->alignment() & Qt::AlignHorizontal_Mask;
            EXPECT_EQ(label->y(), design.box.y());
            if (h & Qt::AlignRight) {
                EXPECT_EQ(label->geometry().right(), design.box.right());
            } else if (!(h & Qt::AlignHCenter)) {
                EXPECT_EQ(label->x(), design.box.x());
            }
            EXPECT_TRUE(label->width() > design.box.width() || label->height() > design.box.height());
        } else {
            EXPECT_EQ(label->geometry(), design.box);
            EXPECT_LT(label->font().pixelSize(), design.font.pixelSize());
        }
    }
    // The German captions the player saw cut.
    EXPECT_GE(changed, 2);
    EXPECT_EQ(form->Status.Label1->geometry().topLeft(), english[form->Status.Label1].box.topLeft());
    EXPECT_GT(form->Status.Label1->width(), english[form->Status.Label1].box.width());
    EXPECT_GT(form->HighScore.Label27->width(), english[form->HighScore.Label27].box.width());

    switchTo(Language::English);
    for (TLabel* label : labels()) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->geometry(), english[label].box);
        EXPECT_EQ(label->font(), english[label].font);
    }
}

// The largest pixel size, from the designed one down, at which the text's ink fits the box.
int LargestFittingSize(const QLabel& label, const QString& text, QFont font, QSize box) {
    for (int size = font.pixelSize(); size > 0; --size) {
        font.setPixelSize(size);
        if (InkFits(label, text, font, box))
            return size;
    }
    return 0;
}

// A label that shrinks takes the largest size its text fits at: shrunk no
// further than the text needs.
TEST_F(TextFitting, AShrunkLabelIsShrunkByExactlyAsMuchAsItsTextNeeds) {
    struct Design {
        QSize box;
        QFont font;
    };
    std::map<TLabel*, Design> english;
    for (TLabel* label : labels())
        english[label] = {label->size(), label->font()};
    const struct {
        TLabel* label;
        QString text;
    } data[] = {
        {form->HighScore.LPoints[0], "99999"},
        {form->HighScore.LPoints[1], "9999"},
        {form->HighScore.LPoints[2], "123456"},
        {form->Status.LPunkte, "99999999"},
        {form->HighScore.LDate[0], "12/21/2026 02:01:25 AM"},
        {form->HighScore.LDate[1], "2023/12/15 20:05:11"},
        {form->HighScore.LName[0], WidestNames(english[form->HighScore.LName[0]].font).constFirst()},
    };
    for (const auto& d : data) {
        SCOPED_TRACE(d.text.toStdString());
        const Design& design = english[d.label];
        d.label->setText(d.text);
        EXPECT_EQ(d.label->font().pixelSize(), LargestFittingSize(*d.label, d.text, design.font, design.box));
        EXPECT_EQ(d.label->size(), design.box);
    }
    EXPECT_LT(form->HighScore.LPoints[0]->font().pixelSize(), english[form->HighScore.LPoints[0]].font.pixelSize())
        << "a 5-digit score needs a smaller size";

    // The German captions of the buttons.
    switchTo(Language::German);
    int shrunk = 0;
    for (TLabel* label : labels()) {
        const Design& design = english[label];
        if (label->font().pixelSize() >= design.font.pixelSize())
            continue;
        ++shrunk;
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->font().pixelSize(), LargestFittingSize(*label, label->text(), design.font, design.box));
    }
    EXPECT_GE(shrunk, 1);
}

// An edited high score file can hold any line: where even the smallest size
// cannot show it, the label shows as much as fits and ends in "…".
TEST_F(TextFitting, ATextTooLongForTheSmallestSizeEndsInAnEllipsisAtThatSize) {
    QString longName;
    for (int i = 0; i < 300; ++i)
        longName += QChar(u'A' + i % 26);
    const QString longPoints(300, u'9');
    const QString longDate = QStringLiteral("15.12.2023 07:17:42 ").repeated(15);
    const QStringList lines =
        QStringList{longName, "9",     "15.12.2023 07:17:42", "Ann", longPoints, "15.12.2023 07:17:42", "Bob",
                    "8",      longDate} +
        Hyphens(6);
    writeFile(HighScoreFile, CrLfLines(lines));
    form->LHighScoreMouseUp();
    const QFont designed = form->HighScore.LName[3]->font();

    const struct {
        TLabel* label;
        QString text;
    } cases[] = {
        {form->HighScore.LName[0], longName},
        {form->HighScore.LPoints[1], longPoints},
        {form->HighScore.LDate[2], longDate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label->objectName().toStdString());
        const QString shown = c.label->text();
        ASSERT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
        const QString kept = shown.chopped(1);
        EXPECT_TRUE(c.text.startsWith(kept));
        EXPECT_GE(kept.size(), 3);
        EXPECT_TRUE(ShowsWhole(c.label));
        EXPECT_FALSE(InkFits(*c.label, c.text.left(kept.size() + 1) + u'…', c.label->font(), c.label->size()))
            << "as much of the text as fits";
        EXPECT_LT(c.label->font().pixelSize(), designed.pixelSize());
        // Twice as long: the same smallest size, the same part shown.
        const int size = c.label->font().pixelSize();
        c.label->setText(c.text + c.text);
        EXPECT_EQ(c.label->font().pixelSize(), size);
        EXPECT_EQ(c.label->text(), shown);
        // A text that fits is shown whole at the designed size again.
        c.label->setText(QStringLiteral("1"));
        EXPECT_EQ(c.label->text(), "1");
        EXPECT_EQ(c.label->font(), designed);
    }
    EXPECT_EQ(form->HighScore.LName[1]->text(), "Ann") << "a row that fits is whole";
}

// The smallest size is 6 px: a name that fits only at 8, 7 or 6 px shows
// whole at that size, not cut at a larger one.
TEST_F(TextFitting, ANameThatFitsOnlyAtSixToEightPixelsShowsWholeAtThatSize) {
    TLabel* label = form->HighScore.LName[0];
    const QFont designed = label->font();
    const QSize box = label->size();
    const QString letters = QStringLiteral("Maximilian Wolfgang Amadeus ");
    for (const int target : {8, 7, 6}) {
        SCOPED_TRACE(target);
        // The shortest start of a long name that fits no larger than the target size.
        QString text;
        for (int n = 1; n <= 300 && text.isEmpty(); ++n) {
            const QString start = letters.repeated(20).left(n);
            if (LargestFittingSize(*label, start, designed, box) <= target)
                text = start;
        }
        ASSERT_EQ(LargestFittingSize(*label, text, designed, box), target) << text.toStdString();
        label->setText(text);
        EXPECT_EQ(label->text(), text) << "whole, no \"…\"";
        EXPECT_EQ(label->font().pixelSize(), target);
        EXPECT_TRUE(ShowsWhole(label));
    }
}

} // namespace
