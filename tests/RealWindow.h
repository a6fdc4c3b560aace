#pragma once

// The real-window helpers: an X server of the test's own (Xvfb), a window
// manager on it, and the program run there with a fresh program folder.
#include "Fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

namespace scrubbix::testing {

// True when the process listens on the named Unix socket ("@..." for an
// abstract one), as /proc/net/unix and the process's open files tell.
inline bool ListensOn(qint64 pid, const QString& name) {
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
inline bool WaitUntil(const std::function<bool()>& test, qint64 boundMs = 60000) {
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
inline bool StartWindowManager(const Xvfb& x, QProcess& wm, std::string& said) {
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
    Game() = default;
    // The program folder named by these bytes under the test's folder, which
    // need not be UTF-8. A process's path is handed over as text, so the
    // program is started through a link of a plain name to that folder.
    explicit Game(const QByteArray& folderName) : folderName_(folderName) {}
    // The program folder as the system names it.
    QByteArray programFolder() const {
        return QFile::encodeName(dir.path()) + (folderName_.isEmpty() ? QByteArray() : '/' + folderName_);
    }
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
        if (!folderName_.isEmpty()) // a name that is no UTF-8 cannot be removed by name as text
            ::rename(programFolder().constData(), QFile::encodeName(dir.filePath("program")).constData());
    }
    QTemporaryDir dir;
    QProcess process;

private:
    bool install() {
        const QString folder = folderName_.isEmpty() ? dir.path() : dir.filePath("program");
        CopyTree(QStringLiteral(SCRUBBIX_SOURCE_DIR "/data"), folder);
        if (!QFile::copy(QStringLiteral(SCRUBBIX_PROGRAM), folder + QStringLiteral("/scrubbix")))
            return false;
        if (folderName_.isEmpty())
            return true;
        started_ = dir.filePath("start/scrubbix");
        return ::rename(QFile::encodeName(folder).constData(), programFolder().constData()) == 0 &&
               ::symlink(folderName_.constData(), QFile::encodeName(dir.filePath("start")).constData()) == 0;
    }
    bool start(const Xvfb& x) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QDir::rootPath()); // it must find its files beside itself
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(started_.isEmpty() ? dir.filePath("scrubbix") : started_, {});
        return process.waitForStarted(5000);
    }
    QByteArray folderName_;
    QString started_; // the path the program is started by, where not its own
};

} // namespace scrubbix::testing
