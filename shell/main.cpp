#include "help/FormHelp.h"
#include "platform/PulseSound.h"
#include "platform/QtServices.h"
#include "platform/Surface.h"
#include "platform/SystemClock.h"
#include "platform/X11.h"
#include "shell/CommandLine.h"
#include "shell/Form1.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <csignal>
#include <cstdio>

int main(int argc, char* argv[]) {
    // --help, --version and unknown options are answered on the terminal,
    // before anything needs a display.
    if (const scrubbix::CommandLineAnswer answer = scrubbix::AnswerCommandLine(argc, argv); !answer.startGame) {
        std::fputs(answer.out.c_str(), stdout);
        std::fputs(answer.err.c_str(), stderr);
        return answer.exitStatus;
    }
    // A write past a file size limit then fails like a full disk, with an error box,
    // instead of ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    scrubbix::ChooseX11ImageTransfer(); // before the application connects to the display
    // Whole-number scaling keeps the frame sharp on high-resolution screens.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // The sound output opens on its own thread while the window is made, so the
    // first sound is heard.
    scrubbix::PulseSound sound;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scrubbix"));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.vostrand.scrubbix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/scrubbix.png")));

    scrubbix::QtErrorReport errors;
    scrubbix::TimeSeededRandom random;
    scrubbix::SystemClock clock;
    scrubbix::DesktopUrlOpener url;
    // Decided once, before the windows: both read and write the same files.
    const scrubbix::Services services{&sound, &errors, &random,
                                      &clock, &url,    scrubbix::DecideDataLocations(scrubbix::ExecutableFilePath())};

    scrubbix::TForm1 form(services);
    scrubbix::TFormHelp help(services);
    form.setHelpWindow(&help);

    form.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                         QSize(scrubbix::SurfaceWidth, scrubbix::SurfaceHeight),
                                         form.screen()->availableGeometry()));
    form.show();
    return app.exec();
}
