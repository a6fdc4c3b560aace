// The real program in a real X window (Xvfb), checked by screenshots.
#include "Fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace scrubbix::testing;

// True when the process listens on the named Unix socket ("@..." for an
// abstract one), as /proc/net/unix and the process's open files tell.
bool ListensOn(qint64 pid, const QString& name) {
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return true; // nothing to tell by: take it as ours
    QSet<QByteArray> sockets;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && fields[7] == name.toLatin1())
            sockets.insert("socket:[" + fields[6] + "]");
    }
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray path = QFile::encodeName(fds + u'/' + fd);
        if (::readlink(path.constData(), target, sizeof target - 1) > 0 && sockets.contains(QByteArray(target)))
            return true;
    }
    return false;
}

class Xvfb {
public:
    // The server picks a free display itself and writes its number once it
    // takes clients: no two servers, ours or anyone's, can race for a number.
    // Clients try the display's abstract socket first, and another program's
    // server that is still shutting down may hold it after giving up the
    // number: such a start is ended and made again until the server is ours.
    bool start() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            if (!startOnce())
                return false;
            if (ListensOn(server.processId(), "@/tmp/.X11-unix/X" + number))
                return true;
            server.kill();
            server.waitForFinished(5000);
        }
        return false;
    }
    ~Xvfb() {
        server.terminate();
        if (!server.waitForFinished(3000))
            server.kill();
        server.waitForFinished(5000);
    }

    bool startOnce() {
        server.start("Xvfb", {"-displayfd", "1", "-br", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!server.waitForStarted(5000))
            return false;
        QByteArray said;
        QElapsedTimer clock;
        clock.start();
        while (!said.contains('\n')) {
            if (server.state() == QProcess::NotRunning || clock.elapsed() > 30000)
                return false;
            server.waitForReadyRead(1000);
            said += server.readAllStandardOutput();
        }
        number = QString::fromLatin1(said.trimmed());
        display = u':' + number;
        return true;
    }

    QString run(const QString& program, const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.waitForFinished(10000);
        lastErrors = QString::fromLocal8Bit(p.readAllStandardError());
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    // What the server and the last tool run on it said, for a failure's message.
    std::string report() const {
        return QStringLiteral("display %1, server %2; %3")
            .arg(display, server.state() == QProcess::Running ? "running" : "gone", lastErrors)
            .toStdString();
    }

    QImage screenshot() const {
        QProcess p;
        p.start("import", {"-display", display, "-window", "root", "png:-"});
        p.waitForFinished(10000);
        return QImage::fromData(p.readAllStandardOutput(), "PNG");
    }

    // The client area of the named window in screen pixels, or a null rect.
    QRect window(const QString& title) const {
        const QString info = run("xwininfo", {"-name", title});
        auto value = [&](const char* key) {
            const auto m = QRegularExpression(QString::fromLatin1(key) + ":\\s+(-?\\d+)").match(info);
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        };
        if (value("Width") <= 0 || !info.contains("IsViewable"))
            return {};
        return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
    }

    // The frame a window manager put round the named window (left, top, right, bottom).
    QMargins frameExtents(const QString& title) const {
        const QString info = run("xprop", {"-name", title, "_NET_FRAME_EXTENTS"});
        const auto m = QRegularExpression("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)").match(info);
        if (!m.hasMatch())
            return {-1, -1, -1, -1};
        // The property lists left, right, top, bottom.
        return {m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt()};
    }

    void click(QPoint at) const {
        run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }

    QProcess server;
    QString number; // of the display
    QString display;
    mutable QString lastErrors;
};

// Polls until the test holds, for a long while at most; false when it never did.
// On a busy machine a program may take many seconds to show its first window.
bool WaitUntil(const std::function<bool()>& test, qint64 boundMs = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!test()) {
        if (clock.elapsed() > boundMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// Starts openbox on the server and waits until it manages the screen. Its
// start-up is not what the tests check, and on a loaded machine it has been
// seen to stall for good now and then: one that has not come up in 20 s is
// ended and started once more, twice at most. `said` collects its output.
bool StartWindowManager(const Xvfb& x, QProcess& wm, std::string& said) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display);
    wm.setProcessEnvironment(env);
    wm.setProcessChannelMode(QProcess::MergedChannels);
    for (int attempt = 0; attempt < 3; ++attempt) {
        wm.start("openbox", {});
        if (!wm.waitForStarted(5000))
            return false;
        if (WaitUntil(
                [&] {
                    return x.run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
                },
                20000))
            return true;
        wm.kill();
        wm.waitForFinished(3000);
        said += wm.readAll().toStdString();
    }
    return false;
}

// The program with its data files in a fresh program folder, run on a display.
class Game {
public:
    // Installs and starts the game and waits until its window is mapped; a
    // loaded machine (or a sanitizer build) may take a while. `client` is where
    // the window lies at first.
    ::testing::AssertionResult open(const Xvfb& x, QRect& client) {
        if (!install())
            return ::testing::AssertionFailure() << "the program could not be copied into " << dir.path().toStdString();
        if (!start(x))
            return ::testing::AssertionFailure() << "the program did not start";
        if (!WaitUntil([&] { return !(client = x.window("Scrubbix!")).isNull(); }))
            return ::testing::AssertionFailure() << "no window titled Scrubbix!: " << x.report() << "\n"
                                                 << process.readAll().toStdString();
        return ::testing::AssertionSuccess();
    }
    ~Game() {
        process.terminate();
        process.waitForFinished(5000);
    }
    QTemporaryDir dir;
    QProcess process;

private:
    bool install() {
        CopyTree(QStringLiteral(SCRUBBIX_SOURCE_DIR "/data"), dir.path());
        return QFile::copy(QStringLiteral(SCRUBBIX_PROGRAM), dir.filePath("scrubbix"));
    }
    bool start(const Xvfb& x) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QDir::rootPath()); // it must find its files beside itself
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(dir.filePath("scrubbix"), {});
        return process.waitForStarted(5000);
    }
};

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
