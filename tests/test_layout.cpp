/*
 * Compares the started main window with its design: the place, caption, font and colours of its
 * controls, their stacking, and the items of its image list. These tests start the window through
 * the fixture and then only read from it. One also runs a Python script for each place the play
 * scripts click and compares its answer with the label's middle. The last test needs no game
 * window: it builds a small one of its own and counts paints below a panel.
 */
#include "Fixture.h"
#include "catalogue/Catalogue.h"

#include <QLineEdit>
#include <QProcess>
#include <gtest/gtest.h>

using namespace scrubbix;

namespace {

// The name and the parent are object names, and the geometry is relative to that parent. The shown
// field is the control's own setting, not whether it can be seen: Label3 has true although its
// parent PAction has false.
struct ControlRow {
    const char* name;
    const char* parent;
    QRect geometry;
    bool shown;
    const char* caption; // nullptr for controls without one
    int fontPx;          // 0: not checked
};

// The window as designed; PStart's width is that after start-up.
const ControlRow kLayout[] = {
    {"DXDraw1", "Form1", {0, 0, 750, 550}, true, nullptr, 0},
    {"Panel1", "Form1", {175, 167, 401, 217}, true, nullptr, 13},
    {"PStart", "Form1", {0, 0, 750, 550}, true, nullptr, 0},
    {"Splash", "PStart", {125, 211, 500, 127}, true, nullptr, 0},
    {"PMauer", "Form1", {370, -1000, 10, 150}, true, nullptr, 0},
    {"Image2", "Panel1", {86, 8, 180, 65}, true, nullptr, 0},
    {"ShEnglish", "Panel1", {320, 11, 73, 17}, true, nullptr, 0},
    {"LEnglish", "Panel1", {320, 13, 73, 16}, true, "ENGLISH", 11},
    {"ShGerman", "Panel1", {320, 35, 73, 17}, true, nullptr, 0},
    {"LGerman", "Panel1", {320, 37, 73, 16}, true, "GERMAN", 11},
    {"ShStartGame", "Panel1", {40, 88, 150, 30}, true, nullptr, 0},
    {"LStartGame", "Panel1", {45, 95, 140, 16}, true, "START GAME", 13},
    {"ShHighScore", "Panel1", {211, 88, 150, 30}, true, nullptr, 0},
    {"LHighScore", "Panel1", {216, 95, 140, 16}, true, "HIGH SCORE", 13},
    {"ShHelp", "Panel1", {40, 128, 150, 30}, true, nullptr, 0},
    {"LHelp", "Panel1", {45, 135, 140, 16}, true, "HELP", 13},
    {"ShQuit", "Panel1", {211, 128, 150, 30}, true, nullptr, 0},
    {"LQuit", "Panel1", {216, 135, 140, 16}, true, "QUIT", 13},
    {"Label2", "Panel1", {24, 192, 161, 16}, true, "by Vostrand", 13},
    {"Label4", "Panel1", {199, 192, 3, 16}, true, "|", 13},
    {"Lde", "Panel1", {216, 192, 161, 16}, true, SCRUBBIX_WEB_ADDRESS, 13},
    {"PAction", "Panel1", {8, 8, 385, 201}, false, nullptr, 13},
    {"Label3", "PAction", {152, 8, 81, 16}, true, "Points:", 13},
    {"LPunkte", "PAction", {143, 27, 98, 24}, true, "0", 21},
    {"LHinweis", "PAction", {16, 72, 353, 49}, true, "", 19},
    {"Label1", "PAction", {27, 162, 37, 16}, true, "Lives:", 13},
    {"Leben1", "PAction", {80, 158, 30, 30}, true, nullptr, 0},
    {"Leben2", "PAction", {120, 158, 30, 30}, true, nullptr, 0},
    {"Leben3", "PAction", {160, 158, 30, 30}, false, nullptr, 0},
    {"Leben4", "PAction", {200, 158, 30, 30}, false, nullptr, 0},
    {"PHighScore", "Panel1", {8, 8, 0, 201}, false, nullptr, 13},
    {"Label5", "PHighScore", {24, 0, 37, 16}, true, "NAME", 13},
    {"Label26", "PHighScore", {160, 0, 73, 16}, true, "POINTS", 13},
    {"Label27", "PHighScore", {256, 0, 34, 16}, true, "DATE", 13},
    {"LNumber1", "PHighScore", {0, 32, 7, 16}, true, "1", 13},
    {"LNumber5", "PHighScore", {0, 128, 7, 16}, true, "5", 13},
    {"LName1", "PHighScore", {24, 32, 161, 25}, true, "Name", 13},
    {"LName3", "PHighScore", {24, 80, 161, 25}, true, "Name", 13},
    {"LPoints2", "PHighScore", {200, 56, 33, 25}, true, "", 13},
    {"LDate4", "PHighScore", {256, 104, 129, 25}, true, "", 13},
    {"ShBack", "PHighScore", {117, 168, 150, 30}, true, nullptr, 0},
    {"LBack", "PHighScore", {122, 175, 140, 16}, true, "BACK", 13},
    {"PHighScoreNew", "Panel1", {8, 8, 0, 201}, false, nullptr, 13},
    {"Label6", "PHighScoreNew", {70, 24, 245, 16}, true, "Congratulations!", 13},
    {"Label7",
     "PHighScoreNew",
     {68, 48, 249, 32},
     true,
     "Your result is one of the best five. Please enter your name:",
     13},
    {"Edit1", "PHighScoreNew", {128, 96, 129, 24}, true, "", 13},
    {"ShOK", "PHighScoreNew", {117, 152, 150, 30}, true, nullptr, 0},
    {"LOK", "PHighScoreNew", {119, 155, 146, 24}, true, "OK", 13},
};

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class Layout : public scrubbix::testing::GameFixture {};

TEST_F(Layout, EveryControlHasItsParentGeometryCaptionFontAndVisibility) {
    writeFile("Language\\Language.sbx", "0\r\n"); // neither language: the designed captions stay
    TForm1& form = start();
    for (const ControlRow& row : kLayout) {
        SCOPED_TRACE(row.name);
        // The search goes through the whole tree below the window, so a nested control is found by
        // name alone and its parent is checked separately.
        auto* w = form.findChild<QWidget*>(row.name);
        // Ends the test and not just this row, because the pointer is used right below.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), row.parent);
        // Positions add up through the parents: LStartGame at (45, 95) in Panel1 at (175, 167)
        // stands at (220, 262) in the window.
        EXPECT_EQ(w->geometry(), row.geometry);
        EXPECT_EQ(Shown(w), row.shown);
        // A null caption skips the check, while an empty one is checked: LHinweis has to start
        // without text.
        if (row.caption) {
            // A row with a caption must name a label or a line edit, as the other branch takes
            // whatever is no label for a line edit. Edit1 is the one row that goes there.
            if (auto* label = qobject_cast<QLabel*>(w)) {
                EXPECT_EQ(label->text(), QString::fromUtf8(row.caption));
                // In plain text mode a caption with tags in it is shown letter by letter. A QLabel
                // left at its default would guess the format from the text.
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
            } else {
                EXPECT_EQ(qobject_cast<QLineEdit*>(w)->text(), QString::fromUtf8(row.caption));
            }
        }
        if (row.fontPx) {
            EXPECT_EQ(w->font().pixelSize(), row.fontPx);
            EXPECT_TRUE(w->font().bold());
            // QFontInfo tells which font is really used, not which was asked for, so either of the
            // two families is accepted.
            EXPECT_TRUE(QFontInfo(w->font()).family().contains("Liberation Sans") ||
                        QFontInfo(w->font()).family() == "Arial");
        }
    }
    EXPECT_EQ(form.windowTitle(), "Scrubbix!");
    EXPECT_EQ(form.size(), QSize(750, 550));
    EXPECT_EQ(form.Entry.Edit1->maxLength(), 13);
    EXPECT_TRUE(form.Menu.Lde->font().underline());
    EXPECT_EQ(form.Menu.Lde->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(form.Status.LHinweis->wordWrap());
    EXPECT_TRUE(form.Entry.Label7->wordWrap());
}

// Starts with the language file the fixture provides, since no colour checked here depends on a
// caption.
TEST_F(Layout, ColoursAreAsDesignedWithThePanelsPaintedBlackAtStartUp) {
    TForm1& form = start();
    EXPECT_EQ(form.Menu.Panel1->color(), QColor(Qt::black));
    EXPECT_EQ(form.Status.PAction->color(), QColor(Qt::black));
    EXPECT_EQ(form.HighScore.PHighScore->color(), QColor(Qt::black));
    EXPECT_EQ(form.Entry.PHighScoreNew->color(), QColor(Qt::black));
    EXPECT_EQ(form.Start.PStart->color(), QColor(Qt::white));
    EXPECT_EQ(form.PMauer->color(), QColor(Qt::black));
    EXPECT_EQ(form.Status.LHinweis->fontColor(), QColor(255, 255, 0));
    // The list mixes labels of the menu and of two pages that are hidden at the start; their
    // colours can be read all the same.
    for (TLabel* l : {form.Menu.LStartGame, form.Menu.LHighScore, form.Menu.LHelp, form.Menu.LQuit,
                      form.HighScore.LBack, form.Entry.LOK, form.Menu.Lde, form.Menu.Label2})
        EXPECT_EQ(l->fontColor(), QColor(Qt::white)) << l->objectName().toStdString();
    // ShEnglish is not in the list, because it is lit when the language file names English.
    for (TShape* s : {form.Menu.ShStartGame, form.Menu.ShHighScore, form.Menu.ShHelp, form.Menu.ShQuit,
                      form.HighScore.ShBack, form.Entry.ShOK, form.Menu.ShGerman})
        EXPECT_FALSE(IsHighlighted(s)) << s->objectName().toStdString();
    // A widget fills itself with its palette's window colour only when autoFillBackground is set,
    // so the black needs both.
    EXPECT_EQ(form.HighScore.LName[0]->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_TRUE(form.HighScore.LName[0]->autoFillBackground());
}

// Qt keeps sibling widgets in their parent's child list from the bottom to the top, so a place in
// that list is a place in the stack.
TEST_F(Layout, StackingOrderPutsTheStartPanelOverTheMenuAndTheWallOnTop) {
    TForm1& form = start();
    QStringList order;
    for (QObject* child : form.children())
        if (child->isWidgetType())
            order << child->objectName();
    // The last name is on top, so PMauer covers the start panel, which covers the menu, which
    // covers the drawing surface.
    EXPECT_EQ(order, (QStringList{"DXDraw1", "Panel1", "PStart", "PMauer"}));
    const QObjectList& menu = form.Menu.Panel1->children();
    const auto index = [&](QWidget* w) { return menu.indexOf(w); };
    // The pages are siblings of the menu's controls and lie over them, so each must come later in
    // the list. Four controls stand for the menu; the casts give the inner list a single element
    // type.
    for (QWidget* page : {form.Status.PAction, form.HighScore.PHighScore, form.Entry.PHighScoreNew})
        for (QWidget* b : {static_cast<QWidget*>(form.Menu.ShStartGame), static_cast<QWidget*>(form.Menu.LQuit),
                           static_cast<QWidget*>(form.Menu.LEnglish), static_cast<QWidget*>(form.Menu.Lde)})
            EXPECT_GT(index(page), index(b));
}

TEST_F(Layout, ImageListHoldsTheNamedItemsWithTheirColourKeys) {
    TForm1& form = start();
    // The table is as large as the drawing surface, 750 x 550, and has no transparent colour.
    EXPECT_EQ(form.DXList1.find(ItemOf(SceneItem::Table)).picture.size(), QSize(750, 550));
    EXPECT_FALSE(form.DXList1.find(ItemOf(SceneItem::Table)).transparent);
    EXPECT_EQ(form.DXList1.find(ItemOf(SceneItem::Player)).picture.size(), QSize(60, 60));
    EXPECT_TRUE(form.DXList1.find(ItemOf(SceneItem::Player)).transparent);
    // The mask drops the alpha byte, which qRgb() sets to 0xFF, so that only red, green and blue
    // are compared.
    EXPECT_EQ(form.DXList1.find(ItemOf(SceneItem::Player)).colorKey & 0xFFFFFF, 0u);
    EXPECT_TRUE(form.DXList1.find(ItemPunkt).picture.isNull()) << "no stain before the first game";
    // The window definition's colour value 1589900 is blue-green-red: RGB (140, 66, 24).
    const QRgb keyFromValue = qRgb(1589900 & 0xFF, (1589900 >> 8) & 0xFF, (1589900 >> 16) & 0xFF) & 0xFFFFFF;
    // 1589900 is 0x18428C. Its lowest byte 0x8C gives red 140, the next, 0x42, green 66, and 0x18
    // blue 24, which makes 0x8C4218 as a QRgb without alpha.
    EXPECT_EQ(form.DXList1.find(ItemPunkt).colorKey & 0xFFFFFF, keyFromValue);
    // All bonuses share the key colour of the stain item.
    for (Bonus b : AllBonuses) {
        SCOPED_TRACE(ItemName(b));
        EXPECT_TRUE(form.DXList1.find(ItemName(b)).transparent);
        EXPECT_EQ(form.DXList1.find(ItemName(b)).colorKey & 0xFFFFFF, QRgb(qRgb(140, 66, 24) & 0xFFFFFF));
    }
    // A labelled picture is named after the full bonus, as in BonusGreen12, while the plain
    // picture of RedWall is named after the colour alone, BonusRed.
    EXPECT_EQ(LabelledPicture(Bonus::Green12), "Pictures\\BonusGreen12.bmp");
    EXPECT_EQ(PlainPicture(Bonus::RedWall), "Pictures\\BonusRed.bmp");
    EXPECT_EQ(LabelledPicture(Bonus::YellowRisk), "Pictures\\BonusYellowRisk.bmp");
    EXPECT_EQ(StainPicturePath(7), "Pictures\\Stain7.bmp");
}

// tools/window_places.py holds the places the play scripts click; each must be
// the middle of its label's box in the window.
TEST_F(Layout, ThePlacesThePlayScriptsClickAreTheMiddlesOfTheirLabels) {
    TForm1& form = start();
    const struct {
        const char* place;
        TLabel* label;
    } places[] = {
        {"GERMAN", form.Menu.LGerman}, {"START_GAME", form.Menu.LStartGame}, {"HIGH_SCORE", form.Menu.LHighScore},
        {"QUIT", form.Menu.LQuit},     {"BACK", form.HighScore.LBack},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.place);
        QProcess script;
        // The script gets one place name and prints its x and y with a blank between them.
        script.start(QStringLiteral("python3"),
                     {QStringLiteral(SCRUBBIX_SOURCE_DIR "/tools/window_places.py"), QString::fromLatin1(p.place)});
        // With -1 the wait has no time limit; it still returns false when python3 can't be
        // started.
        ASSERT_TRUE(script.waitForFinished(-1)) << "python3 did not run";
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        // The second piece still carries the line end, which is trimmed off below.
        const QStringList xy = QString::fromLatin1(script.readAllStandardOutput()).split(u' ');
        ASSERT_EQ(xy.size(), 2);
        // mapTo() adds the offsets of all parents, also for a label on a hidden page. LBack comes
        // to (175 + 8 + 122, 167 + 8 + 175) = (305, 350).
        const QPoint corner = p.label->mapTo(&form, QPoint(0, 0));
        // Halves are rounded down, and the script has to do the same. LGerman is 73 wide and 16
        // high, so its corner (495, 204) gives the middle (531, 212).
        const QPoint middle = corner + QPoint(p.label->width() / 2, p.label->height() / 2);
        EXPECT_EQ(QPoint(xy[0].toInt(), xy[1].trimmed().toInt()), middle);
    }
}

// Counts its paints: what lies below a panel.
class Beneath : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    // Draws nothing; it only records that Qt asked for this area again.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(PanelPainting, ALabelChangingOnASolidPanelRepaintsNothingBelowItAndOnAClearOneWhatShowsThrough) {
    struct Case {
        QColor colour;
        bool beneathPainted;
    } const cases[] = {
        {QColor(128, 0, 0), false},     // the status panel in play: the points change on it
        {QColor(0, 0, 128, 128), true}, // half see-through: what lies below must be drawn first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour.name(QColor::HexArgb).toStdString());
        QWidget window;
        window.resize(200, 100);
        // Made before the panel, so it is the lower of the two siblings, and as large as the
        // window, so it lies under the whole panel. The window owns both and deletes them at the
        // end of each round.
        auto* beneath = new Beneath(&window);
        beneath->setGeometry(0, 0, 200, 100);
        auto* panel = new TPanel(QStringLiteral("panel"), &window, {10, 10, 150, 60}, Qt::black);
        panel->setColor(c.colour); // a panel is coloured after it is made, as the window does at start-up
        auto* label = new TLabel(QStringLiteral("label"), panel, {5, 5, 80, 20}, QStringLiteral("0"));
        window.show();
        // Waits until the window is on the screen, so that the paints of first showing it come
        // before the count is set back.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        beneath->paints = 0;
        label->setText(QStringLiteral("12"));
        // repaint() paints at once, without waiting for the event loop, so the count is complete
        // on the next line.
        label->repaint();
        // Only whether it was painted matters; how many paints Qt needs is left open.
        EXPECT_EQ(beneath->paints > 0, c.beneathPainted);
    }
}

} // namespace
