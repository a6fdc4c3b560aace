#include "help/FormHelp.h"
#include "platform/PulseSound.h"
#include "platform/QtServices.h"
#include "platform/Surface.h"
#include "platform/SystemClock.h"
#include "platform/X11.h"
#include "shell/CommandLine.h"
#include "shell/Form1.h"
#include "shell/StartUp.h"
#include "widgets/Placement.h"

#include <QApplication>
#include <QScreen>
#include <csignal>
#include <cstdio>

int main(int argc, char* argv[]) {
    scrubbix::EndOnOutOfMemory();
    scrubbix::UseOneHeap();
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
    // The sound output's thread starts before any other, with a stack of its
    // own size; it connects once the window is up, where its memory pools can
    // no longer keep Qt from starting.
    scrubbix::PulseSound sound(scrubbix::PulseSound::Connect::Later);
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
    if (!scrubbix::ScreenCanShowTheGame(QGuiApplication::primaryScreen(), services.locations))
        return 1;

    scrubbix::TForm1 form(services);
    scrubbix::TFormHelp help(services);
    form.setHelpWindow(&help);

    const QScreen* screen = form.screen();
    form.setGeometry(scrubbix::PlacedClientGeometry(QSize(scrubbix::SurfaceWidth, scrubbix::SurfaceHeight),
                                                    scrubbix::UsualFrame, screen->availableGeometry(),
                                                    screen->geometry()));
    form.show();
    sound.connect(); // the first sound comes with the pointer on the menu, a second later at the soonest
    return app.exec();
}
