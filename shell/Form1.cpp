#include "shell/Form1.h"

#include "catalogue/Catalogue.h"
#include "help/FormHelp.h"
#include "menu/Language.h"
#include "platform/Error.h"
#include "platform/Jpeg.h"
#include "platform/Keys.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>

namespace scrubbix {
TForm1::TForm1(const Services& s, QWidget* parent) : QWidget(parent), services(s) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Scrubbix!"));
    setWindowIcon(QIcon(QStringLiteral(":/scrubbix.png")));
    resize(SurfaceWidth, SurfaceHeight);
    setFont(ArialFont(11, false)); // the window's default font, "MS Sans Serif" 11 px
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    // Keys reach the window whenever no control has the focus; a click on the
    // window must not take the focus away from the name box.
    setFocusPolicy(Qt::NoFocus);

    AddCatalogueItems(DXList1); // also brings in the resources the layout's pictures come from
    createLayout();
    createTimers();
    bindHandlers();
    dispatch([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::dispatch(const std::function<void()>& handler) { binder_.run(handler); }

void TForm1::dispatchTimer(const std::function<void()>& handler) { binder_.runTimer(handler); }

QString TForm1::path(const QString& relative) const { return DataPath(AppDir, relative); }

void TForm1::PlaySound(const QString& relative) { services.sound->play(path(relative)); }

void TForm1::createLayout() {
    // Stacking, bottom to top: surface, menu panel (with its pages), start panel, wall.
    DXDraw1 = new SurfaceWidget(surface, this);
    DXDraw1->setObjectName(QStringLiteral("DXDraw1"));
    DXDraw1->setGeometry(0, 0, SurfaceWidth, SurfaceHeight);

    createMenu();
    createStatusPanel();
    createHighScorePages();

    Start.PStart = new TPanel(QStringLiteral("PStart"), this, {0, 0, 0, SurfaceHeight}, Qt::white);
    Start.Splash = new TImage(QStringLiteral("Splash"), Start.PStart, {125, 211, 500, 127},
                              LoadResourcePicture(QStringLiteral(":/Logo.jpg")));

    PMauer = new TPanel(QStringLiteral("PMauer"), this, {WallLeft, Hidden, WallWidth, WallHeight}, Qt::black);

    // No text is cut: a caption grows to its text; a button's caption and the
    // data columns have no room to grow and shrink their font instead.
    for (TLabel* label : findChildren<TLabel*>())
        label->setTextFit(TextFit::Grow);
    for (TLabel* label : {Menu.LEnglish, Menu.LGerman, Menu.LStartGame, Menu.LHighScore, Menu.LHelp, Menu.LQuit,
                          HighScore.LBack, Entry.LOK, Status.LPunkte})
        label->setTextFit(TextFit::Shrink);
    for (int k = 0; k < RankCount; ++k)
        for (TLabel* label : {HighScore.LName[k], HighScore.LPoints[k], HighScore.LDate[k]})
            label->setTextFit(TextFit::Shrink);
}

void TForm1::createTimers() {
    auto timer = [this](const char* name, int interval, bool enabled, void (TForm1::*handler)()) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        binder_.timer(t, &QTimer::timeout, handler);
        if (enabled)
            t->start();
        return t;
    };
    Start.TStart = timer("TStart", 1000, false, &TForm1::TStartTimer);
    // Window timers deliver about 10 ms at best; the slide is meant to be seen.
    Start.TAusblenden = timer("TAusblenden", 10, false, &TForm1::TAusblendenTimer);
    TSchrift = timer("TSchrift", 500, true, &TForm1::TSchriftTimer);
    Status.THinweis = timer("THinweis", 1500, false, &TForm1::THinweisTimer);
    Status.THinweisBonus = timer("THinweisBonus", 1500, false, &TForm1::THinweisBonusTimer);
    // Another game stores for milliseconds; a few tries a frame cost nothing.
    HighScore.StoreWait = timer("StoreWait", 10, false, &TForm1::StoreWaitTimer);

    TAction = new TickTimer(this);
    TAction->setObjectName(QStringLiteral("TAction"));
    binder_.timer(TAction, &TickTimer::tick, &TForm1::TActionTimer);
}

void TForm1::bindHandlers() {
    auto onMove = [this](auto* control, void (TForm1::*handler)()) {
        control->setMouseTracking(true); // pointer moves without a pressed button
        binder_.event(control, &std::remove_pointer_t<decltype(control)>::mouseMoved, handler);
    };
    auto onRelease = [this](auto* control, void (TForm1::*handler)()) {
        binder_.event(control, &std::remove_pointer_t<decltype(control)>::mouseReleased, handler);
    };
    auto onClick = [this](TLabel* label, void (TForm1::*handler)()) {
        binder_.event(label, &TLabel::clicked, handler);
    };

    // Menu buttons: shape and label carry the same handlers.
    const std::array<std::tuple<TShape*, TLabel*, void (TForm1::*)(), void (TForm1::*)()>, 5> buttons = {{
        {Menu.ShStartGame, Menu.LStartGame, &TForm1::LStartGameMouseMove, &TForm1::LStartGameMouseUp},
        {Menu.ShHighScore, Menu.LHighScore, &TForm1::LHighScoreMouseMove, &TForm1::LHighScoreMouseUp},
        {Menu.ShHelp, Menu.LHelp, &TForm1::LHelpMouseMove, &TForm1::LHelpMouseUp},
        {Menu.ShQuit, Menu.LQuit, &TForm1::LQuitMouseMove, &TForm1::LQuitMouseUp},
        {HighScore.ShBack, HighScore.LBack, &TForm1::LBackMouseMove, &TForm1::LBackMouseUp},
    }};
    for (const auto& [shape, label, move, up] : buttons) {
        onMove(shape, move);
        onMove(label, move);
        onRelease(shape, up);
        onRelease(label, up);
    }
    // Labels that act on a click; their shapes carry nothing.
    onMove(Menu.LEnglish, &TForm1::LEnglishMouseMove);
    onClick(Menu.LEnglish, &TForm1::LEnglishClick);
    onMove(Menu.LGerman, &TForm1::LGermanMouseMove);
    onClick(Menu.LGerman, &TForm1::LGermanClick);
    onMove(Menu.Lde, &TForm1::LdeMouseMove);
    onClick(Menu.Lde, &TForm1::LdeClick);
    onMove(Entry.LOK, &TForm1::LOKMouseMove);
    onClick(Entry.LOK, &TForm1::LOKClick);

    // Controls that clear every highlight.
    onMove(Menu.Panel1, &TForm1::Panel1MouseMove);
    onMove(Menu.Image2, &TForm1::Panel1MouseMove);
    onMove(HighScore.PHighScore, &TForm1::Panel1MouseMove);
    onMove(Entry.PHighScoreNew, &TForm1::Panel1MouseMove);
    for (int k = 0; k < RankCount; ++k)
        for (TLabel* l : {HighScore.LNumber[k], HighScore.LName[k], HighScore.LPoints[k], HighScore.LDate[k]})
            onMove(l, &TForm1::Panel1MouseMove);

    binder_.event(Entry.Edit1, &TEdit::keyReleased, &TForm1::Edit1KeyUp);
}

void TForm1::FormCreate() {
    AppDir = services.locations.programDir;
    Language = scrubbix::Language::English;
    Menu.Memo3.seed();
    Menu.Memo3.load();
    applyStartupLanguage();
    Start.PStart->resize(width(), height());
    for (TPanel* panel : {Menu.Panel1, Status.PAction, HighScore.PHighScore, Entry.PHighScoreNew})
        panel->setColor(Qt::black);
}

void TForm1::FormShow() { Start.TStart->start(); }

void TForm1::TStartTimer() {
    DrawBackgroundFrame();
    Start.TAusblenden->start();
    Start.TStart->stop();
}

void TForm1::TAusblendenTimer() {
    if (Start.PStart->y() < SurfaceHeight)
        Start.PStart->move(Start.PStart->x(), Start.PStart->y() + 20);
    if (Start.PStart->y() >= SurfaceHeight) {
        // Out of the client area: hidden, so a window made taller shows black
        // there, not the panel; later ticks would change nothing.
        Start.PStart->hide();
        Start.TAusblenden->stop();
    }
}

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_)
        return;
    shown_ = true;
    // Without a window manager a new window is not active until it asks to be.
    activateWindow();
    dispatch([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* e) {
    e->accept();
    // The main window's close ends the program, the help window goes with it.
    QCoreApplication::quit();
}

void TForm1::keyPressEvent(QKeyEvent* e) {
    e->accept();
    const int key = VirtualKeyOf(e->key());
    dispatch([this, key] { FormKeyDown(key); });
    if (!e->text().isEmpty())
        dispatch([this] { FormKeyPress(); });
}

} // namespace scrubbix
