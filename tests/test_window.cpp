// The real program in a real X window (Xvfb), checked by screenshots.
#include "Fixture.h"
#include "RealWindow.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

using namespace scrubbix::testing;

bool IsWhite(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }
bool IsBlack(QRgb c) { return qRed(c) < 10 && qGreen(c) < 10 && qBlue(c) < 10; }
bool IsOrange(QRgb c) { return qRed(c) > 180 && qGreen(c) > 60 && qGreen(c) < 200 && qBlue(c) < 90; }

int Count(const QImage& image, QRect area, bool (*test)(QRgb)) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(image.pixel(x, y));
    return n;
}

// The start panel: white from corner to corner, with the maker's logo.
bool ShowsStartPanel(const QImage& client) {
    const QRect logo(125, 211, 500, 127);
    return IsWhite(client.pixel(5, 5)) && IsWhite(client.pixel(744, 544)) &&
           Count(client, logo, [](QRgb c) { return !IsWhite(c); }) > 2000;
}

// The menu over the table, once the start panel has slid out of the window.
bool ShowsMenu(const QImage& client) {
    return !IsWhite(client.pixel(744, 544)) && IsBlack(client.pixel(177, 170)) &&
           IsWhite(client.pixel(175 + 40 + 75, 167 + 88));
}

void Save(const QImage& image, const QString& name) {
    const QString dir = QStringLiteral(SCRUBBIX_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    image.save(dir + u'/' + name);
}

TEST(RealWindow, ShowsTheStartPanelForASecondThenTheMenuOverTheTable) {
    for (const char* tool : {"Xvfb", "import", "xwininfo", "xdotool"})
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is installed by make test";
    Xvfb x;
    ASSERT_TRUE(x.start());

    Game game;
    QRect client;
    ASSERT_TRUE(game.open(x, client));
    EXPECT_EQ(client.size(), QSize(750, 550));

    // The first picture the window shows is the start panel; it stays a
    // second, far longer than a screenshot takes, and then slides away.
    QImage screen;
    QImage opening;
    const bool shown = WaitUntil([&] {
        client = x.window("Scrubbix!"); // where it lies once it is placed
        opening = (screen = x.screenshot()).copy(client);
        return ShowsStartPanel(opening) || ShowsMenu(opening);
    });
    if (!shown)
        Save(screen, "startup-failed.png");
    ASSERT_TRUE(shown) << "the window at " << client.x() << "," << client.y()
                       << " showed neither the start panel nor the menu: "
                       << (screen.isNull() ? "no screenshot" : "see startup-failed.png") << "\n"
                       << game.process.readAll().toStdString() << x.run("xwininfo", {"-root", "-tree"}).toStdString();
    Save(opening, "startup-panel.png");
    const QRect logo(125, 211, 500, 127);
    EXPECT_TRUE(IsWhite(opening.pixel(5, 5)));
    EXPECT_TRUE(IsWhite(opening.pixel(744, 544)));
    EXPECT_GT(Count(opening, logo, [](QRgb c) { return !IsWhite(c); }), 2000) << "the maker's logo";

    // The menu once the start panel has slid out of the window.
    QImage menu;
    WaitUntil([&] {
        client = x.window("Scrubbix!");
        return ShowsMenu(menu = x.screenshot().copy(client));
    });
    Save(menu, "startup-menu.png");
    const QRgb table = menu.pixel(20, 20);
    EXPECT_FALSE(IsWhite(table) || IsBlack(table)) << "the table picture";
    EXPECT_FALSE(IsWhite(menu.pixel(744, 544))) << "the start panel is gone";
    EXPECT_TRUE(IsBlack(menu.pixel(177, 170))) << "the black menu panel at (175, 167)";
    EXPECT_GT(Count(menu, QRect(175 + 86, 167 + 8, 180, 65), IsOrange), 300) << "the title picture";
    EXPECT_TRUE(IsWhite(menu.pixel(175 + 40 + 75, 167 + 88))) << "START GAME's outline";
    EXPECT_GT(Count(menu, QRect(175 + 45, 167 + 95, 140, 16), IsWhite), 40) << "START GAME's caption";

    // START GAME draws the cloth at its start; an arrow key sets it going.
    const QPoint startGame = client.topLeft() + QPoint(175 + 45 + 70, 167 + 95 + 8);
    x.click(startGame);
    // The pointer leaves the window; the keys still reach it.
    x.run("xdotool", {"mousemove", "1020", "764"});
    const QRect cloth(45, 45, 60, 60);
    QImage game0;
    WaitUntil([&] { return (game0 = x.screenshot().copy(client)).copy(cloth) != menu.copy(cloth); });
    Save(game0, "game-start.png");
    ASSERT_NE(game0.copy(cloth), menu.copy(cloth)) << "the cloth at its start place";
    x.run("xdotool", {"key", "Right"});
    QImage moving;
    WaitUntil([&] { return (moving = x.screenshot().copy(client)).copy(cloth) != game0.copy(cloth); });
    Save(moving, "game-moving.png");
    EXPECT_NE(moving.copy(cloth), game0.copy(cloth)) << "the tick runs: the cloth has moved";
}

QByteArray FileBytes(const QByteArray& path) {
    std::ifstream in(path.constData(), std::ios::binary);
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

// The program in a folder whose name is no UTF-8 (unpacked under a Latin-1
// locale): it reads its language file, writes it on a switch and draws the
// first stain from its pictures there, without an error box.
TEST(RealWindow, AProgramFolderWhoseNameIsNoUtf8IsTheGamesFolder) {
    Xvfb x;
    ASSERT_TRUE(x.start());
    Game game("spi\xe9l");
    QRect client;
    ASSERT_TRUE(game.open(x, client));
    const QByteArray language = game.programFolder() + "/Language/Language.sbx";
    ASSERT_EQ(FileBytes(language), "1\r\n");
    QImage menu;
    ASSERT_TRUE(WaitUntil([&] {
        client = x.window("Scrubbix!");
        return !client.isNull() && ShowsMenu(menu = x.screenshot().copy(client));
    })) << "the menu never showed\n"
        << game.process.readAll().toStdString() << x.run("xwininfo", {"-root", "-tree"}).toStdString();

    x.click(client.topLeft() + QPoint(175 + 320 + 36, 167 + 37 + 8)); // GERMAN
    EXPECT_TRUE(WaitUntil([&] { return FileBytes(language) == "2\r\n"; })) << "written beside the program";
    x.click(client.topLeft() + QPoint(175 + 45 + 70, 167 + 95 + 8)); // START GAME
    // The cloth is drawn once the first stain's picture has been read.
    const QRect cloth(45, 45, 60, 60);
    EXPECT_TRUE(WaitUntil([&] { return x.screenshot().copy(client).copy(cloth) != menu.copy(cloth); }));
    const QString windows = x.run("xwininfo", {"-root", "-tree"});
    EXPECT_EQ(windows.count(QStringLiteral("\"Scrubbix!\":")), 1) << "an error box is open:\n" << windows.toStdString();
}

// The name box's middle-click paste needs an X server's selection: its test
// runs in a second run of this test program on Xvfb.
TEST(RealWindow, TheNameBoxPastesTheSelectionAtAMiddleClick) {
    ASSERT_FALSE(QStandardPaths::findExecutable("Xvfb").isEmpty()) << "Xvfb is installed by make test";
    Xvfb x;
    ASSERT_TRUE(x.start());
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=NameBoxEditing.AMiddleClickPastesTheSelectionAtTheClickAndReplacesNoSelectedText"});
    ASSERT_TRUE(run.waitForFinished(120000)) << "still running after two minutes";
    const std::string said = run.readAll().toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << said;
    EXPECT_EQ(run.exitCode(), 0) << said;
    EXPECT_EQ(said.find("[  SKIPPED ]"), std::string::npos) << said;
    EXPECT_NE(said.find("[  PASSED  ] 1 test"), std::string::npos) << said;
}

// Under a real window manager the frame is known only some moments after the
// window is mapped; the help window still lies centred with it, the first
// showing as every later one.
TEST(RealWindow, HelpWindowLiesCentredWithItsRealFrameOnEveryShowing) {
    for (const char* tool : {"Xvfb", "openbox", "import", "xdotool", "xprop", "xwininfo"})
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is installed by make test";
    Xvfb x;
    ASSERT_TRUE(x.start());
    QProcess wm;
    std::string said;
    ASSERT_TRUE(StartWindowManager(x, wm, said)) << "openbox did not start: " << x.report() << "\n" << said;

    Game game;
    QRect client;
    ASSERT_TRUE(game.open(x, client));
    ASSERT_TRUE(WaitUntil([&] { return x.frameExtents("Scrubbix!").top() > 0; })) << "openbox manages no window";
    // HELP takes clicks once the start panel has slid away.
    ASSERT_TRUE(WaitUntil([&] {
        client = x.window("Scrubbix!");
        return !client.isNull() && ShowsMenu(x.screenshot().copy(client));
    })) << "the menu never showed";
    const QPoint help = client.topLeft() + QPoint(175 + 40 + 75, 167 + 128 + 15); // HELP's middle
    const QPoint screenCentre = QRect(0, 0, 1024, 768).center();

    std::vector<QRect> frames;
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing == 0 ? "first showing" : "second showing");
        x.click(help);
        ASSERT_TRUE(WaitUntil([&] { return !x.window("Scrubbix! - Help").isNull(); }))
            << "HELP opened no window\n"
            << game.process.readAll().toStdString();
        ASSERT_TRUE(WaitUntil([&] { return x.frameExtents("Scrubbix! - Help").top() > 0; }))
            << "openbox gave the window no frame";
        // The move that follows the window manager's report of the frame.
        QMargins extents;
        QRect frame;
        const bool centred = WaitUntil([&] {
            extents = x.frameExtents("Scrubbix! - Help");
            frame = x.window("Scrubbix! - Help").marginsAdded(extents);
            return frame.center() == screenCentre;
        });
        EXPECT_TRUE(centred) << "frame at " << frame.x() << "," << frame.y() << "\n"
                             << game.process.readAll().toStdString()
                             << x.run("xwininfo", {"-root", "-tree"}).toStdString();
        frames.push_back(frame);
        Save(x.screenshot(), QStringLiteral("help-showing-%1.png").arg(showing + 1));
        // openbox's close button, at the right end of the title bar.
        x.click(QPoint(frame.right() - 10, frame.top() + extents.top() / 2));
        ASSERT_TRUE(WaitUntil([&] { return x.window("Scrubbix! - Help").isNull(); }))
            << "the help window did not close";
    }
    EXPECT_EQ(frames[0], frames[1]) << "the first showing lies elsewhere";

    wm.terminate();
    wm.waitForFinished(3000);
}

} // namespace
