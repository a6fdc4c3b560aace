#include "help/FormHelp.h"
#include "platform/PulseSound.h"
#include "platform/QtServices.h"
#include "platform/X11.h"
#include "shell/Form1.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <csignal>

int main(int argc, char* argv[]) {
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
    const scrubbix::Services services{
        &sound, &errors, &random, &clock, &url, scrubbix::DecideDataLocations(QApplication::applicationFilePath())};

    scrubbix::TForm1 form(services);
    scrubbix::TFormHelp help(services);
    form.setHelpWindow(&help);

    form.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                         QSize(scrubbix::SurfaceWidth, scrubbix::SurfaceHeight),
                                         form.screen()->availableGeometry()));
    form.show();
    return app.exec();
}
