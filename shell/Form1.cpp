#include "shell/Form1.h"

#include "help/FormHelp.h"
#include "menu/Language.h"
#include "platform/Error.h"
#include "platform/Jpeg.h"
#include "platform/Paths.h"
#include "shell/Catalogue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>

namespace scrubbix {
namespace {

const QColor Navy(0, 0, 128);
const QColor Maroon(128, 0, 0);
const QColor HighScorePurple(98, 0, 98);
const QColor EntryGreen(0, 79, 0);
const QColor Yellow(255, 255, 0);

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment Centred = Qt::AlignHCenter | Qt::AlignTop;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignTop;

} // namespace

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
    setUpNameBox();
    dispatch([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::dispatch(const std::function<void()>& handler) { RunReported(*services.errors, handler); }

void TForm1::dispatchTimer(const std::function<void()>& handler) {
    if (services.errors->showing())
        return;
    dispatch(handler);
}

QString TForm1::path(const QString& relative) const { return DataPath(AppDir, relative); }

void TForm1::PlaySound(const QString& relative) { services.sound->play(path(relative)); }

void TForm1::createLayout() {
    // Stacking, bottom to top: surface, menu panel (with its pages), start panel, wall.
    DXDraw1 = new SurfaceWidget(surface, this);
    DXDraw1->setObjectName(QStringLiteral("DXDraw1"));
    DXDraw1->setGeometry(0, 0, SurfaceWidth, SurfaceHeight);

    Menu.Panel1 = new TPanel(QStringLiteral("Panel1"), this, {175, 167, 401, 217}, Navy);
    Menu.Panel1->setFont(ArialFont(13));

    const QImage title = LoadResourcePicture(QStringLiteral(":/Title.jpg"));
    Menu.Image2 = new TImage(QStringLiteral("Image2"), Menu.Panel1, {86, 8, 180, 65}, title);

    auto button = [](QWidget* parent, const char* name, QRect shapeBox, QRect labelBox, const char* caption,
                     int fontSize, TShape*& shape, TLabel*& label, Qt::Alignment align = Centred) {
        const Button b = MakeButton(parent, QString::fromLatin1(name), shapeBox, labelBox, QString::fromLatin1(caption),
                                    align, ArialFont(fontSize));
        shape = b.shape;
        label = b.label;
    };
    button(Menu.Panel1, "English", {320, 11, 73, 17}, {320, 13, 73, 16}, "ENGLISH", 11, Menu.ShEnglish, Menu.LEnglish);
    button(Menu.Panel1, "German", {320, 35, 73, 17}, {320, 37, 73, 16}, "GERMAN", 11, Menu.ShGerman, Menu.LGerman);
    button(Menu.Panel1, "StartGame", {40, 88, 150, 30}, {45, 95, 140, 16}, "START GAME", 13, Menu.ShStartGame,
           Menu.LStartGame);
    button(Menu.Panel1, "HighScore", {211, 88, 150, 30}, {216, 95, 140, 16}, "HIGH SCORE", 13, Menu.ShHighScore,
           Menu.LHighScore);
    button(Menu.Panel1, "Help", {40, 128, 150, 30}, {45, 135, 140, 16}, "HELP", 13, Menu.ShHelp, Menu.LHelp);
    button(Menu.Panel1, "Quit", {211, 128, 150, 30}, {216, 135, 140, 16}, "QUIT", 13, Menu.ShQuit, Menu.LQuit);

    Menu.Label2 =
        new TLabel(QStringLiteral("Label2"), Menu.Panel1, {24, 192, 161, 16}, QStringLiteral("by Vostrand"), Right);
    Menu.Label4 = new TLabel(QStringLiteral("Label4"), Menu.Panel1, {199, 192, 3, 16}, QStringLiteral("|"));
    Menu.Lde = new TLabel(QStringLiteral("Lde"), Menu.Panel1, {216, 192, 161, 16}, WebAddress());
    Menu.Lde->setFont(ArialFont(13, true, true));
    Menu.Lde->setCursor(Qt::PointingHandCursor);

    // Status panel.
    Status.PAction = new TPanel(QStringLiteral("PAction"), Menu.Panel1, {8, 8, 385, 201}, Maroon);
    Status.PAction->setFont(ArialFont(13));
    Status.PAction->hide();
    Status.Label3 =
        new TLabel(QStringLiteral("Label3"), Status.PAction, {152, 8, 81, 16}, QStringLiteral("Points:"), Centred);
    Status.LPunkte =
        new TLabel(QStringLiteral("LPunkte"), Status.PAction, {143, 27, 98, 24}, QStringLiteral("0"), Centred);
    Status.LPunkte->setFont(ArialFont(21));
    Status.LHinweis = new TLabel(QStringLiteral("LHinweis"), Status.PAction, {16, 72, 353, 49}, QString(), Centred);
    Status.LHinweis->setFont(ArialFont(19));
    Status.LHinweis->setWordWrap(true);
    Status.LHinweis->setFontColor(Yellow);
    Status.Label1 = new TLabel(QStringLiteral("Label1"), Status.PAction, {27, 162, 37, 16}, QStringLiteral("Lives:"));
    const QImage life = LoadResourcePicture(QStringLiteral(":/Life.jpg"));
    for (int i = 0; i < 4; ++i) {
        Status.Leben[i] =
            new TImage(QStringLiteral("Leben%1").arg(i + 1), Status.PAction, {80 + 40 * i, 158, 30, 30}, life);
        Status.Leben[i]->setVisible(i < 2);
    }

    // High score page.
    HighScore.PHighScore = new TPanel(QStringLiteral("PHighScore"), Menu.Panel1, {8, 8, 0, 201}, HighScorePurple);
    HighScore.PHighScore->setFont(ArialFont(13));
    HighScore.PHighScore->hide();
    HighScore.Label5 =
        new TLabel(QStringLiteral("Label5"), HighScore.PHighScore, {24, 0, 37, 16}, QStringLiteral("NAME"));
    HighScore.Label26 =
        new TLabel(QStringLiteral("Label26"), HighScore.PHighScore, {160, 0, 73, 16}, QStringLiteral("POINTS"), Right);
    HighScore.Label27 =
        new TLabel(QStringLiteral("Label27"), HighScore.PHighScore, {256, 0, 34, 16}, QStringLiteral("DATE"));
    for (int k = 0; k < 5; ++k) {
        const int top = 32 + 24 * k;
        const QString n = QString::number(k + 1);
        HighScore.LNumber[k] = new TLabel("LNumber" + n, HighScore.PHighScore, {0, top, 7, 16}, n);
        HighScore.LName[k] = new TLabel("LName" + n, HighScore.PHighScore, {24, top, 161, 25}, QStringLiteral("Name"));
        HighScore.LPoints[k] = new TLabel("LPoints" + n, HighScore.PHighScore, {200, top, 33, 25}, QString(), Right);
        HighScore.LDate[k] = new TLabel("LDate" + n, HighScore.PHighScore, {256, top, 129, 25}, QString());
        for (TLabel* l : {HighScore.LName[k], HighScore.LPoints[k], HighScore.LDate[k]})
            l->setBackground(Qt::black);
    }
    button(HighScore.PHighScore, "Back", {117, 168, 150, 30}, {122, 175, 140, 16}, "BACK", 13, HighScore.ShBack,
           HighScore.LBack);

    // Name entry page.
    Entry.PHighScoreNew = new TPanel(QStringLiteral("PHighScoreNew"), Menu.Panel1, {8, 8, 0, 201}, EntryGreen);
    Entry.PHighScoreNew->setFont(ArialFont(13));
    Entry.PHighScoreNew->hide();
    Entry.Label6 = new TLabel(QStringLiteral("Label6"), Entry.PHighScoreNew, {70, 24, 245, 16},
                              QStringLiteral("Congratulations!"), Centred);
    Entry.Label7 = new TLabel(QStringLiteral("Label7"), Entry.PHighScoreNew, {68, 48, 249, 32},
                              QStringLiteral("Your result is one of the best five. Please enter your name:"), Centred);
    Entry.Label7->setWordWrap(true);
    Entry.Edit1 = new TEdit(QStringLiteral("Edit1"), Entry.PHighScoreNew, {128, 96, 129, 24});
    Entry.Edit1->setFont(ArialFont(13));
    Entry.Edit1->setMaxLength(13);
    {
        QPalette ep = Entry.Edit1->palette();
        ep.setColor(QPalette::Text, Qt::black);
        ep.setColor(QPalette::Base, Qt::white);
        Entry.Edit1->setPalette(ep);
    }
    button(Entry.PHighScoreNew, "OK", {117, 152, 150, 30}, {119, 155, 146, 24}, "OK", 13, Entry.ShOK, Entry.LOK,
           Qt::AlignHCenter | Qt::AlignVCenter);

    Start.PStart = new TPanel(QStringLiteral("PStart"), this, {0, 0, 0, 550}, Qt::white);
    Start.Splash = new TImage(QStringLiteral("Splash"), Start.PStart, {125, 211, 500, 127},
                              LoadResourcePicture(QStringLiteral(":/Logo.jpg")));

    PMauer = new TPanel(QStringLiteral("PMauer"), this, {WallLeft, Hidden, WallWidth, WallHeight}, Qt::black);
}

void TForm1::createTimers() {
    auto timer = [this](const char* name, int interval, bool enabled, void (TForm1::*handler)()) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, [this, handler] { dispatchTimer([this, handler] { (this->*handler)(); }); });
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

    TAction = new TickTimer(this);
    TAction->setObjectName(QStringLiteral("TAction"));
    connect(TAction, &TickTimer::tick, this, [this] { dispatchTimer([this] { TActionTimer(); }); });
}

void TForm1::bindHandlers() {
    auto onMove = [this](auto* control, void (TForm1::*handler)()) {
        control->setMouseTracking(true); // pointer moves without a pressed button
        connect(control, &std::remove_pointer_t<decltype(control)>::mouseMoved, this,
                [this, handler] { dispatch([this, handler] { (this->*handler)(); }); });
    };
    auto onRelease = [this](auto* control, void (TForm1::*handler)()) {
        connect(control, &std::remove_pointer_t<decltype(control)>::mouseReleased, this,
                [this, handler] { dispatch([this, handler] { (this->*handler)(); }); });
    };
    auto onClick = [this](TLabel* label, void (TForm1::*handler)()) {
        connect(label, &TLabel::clicked, this, [this, handler] { dispatch([this, handler] { (this->*handler)(); }); });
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
    for (int k = 0; k < 5; ++k)
        for (TLabel* l : {HighScore.LNumber[k], HighScore.LName[k], HighScore.LPoints[k], HighScore.LDate[k]})
            onMove(l, &TForm1::Panel1MouseMove);

    connect(Entry.Edit1, &TEdit::keyReleased, this, [this](int key) { dispatch([this, key] { Edit1KeyUp(key); }); });
}

void TForm1::FormCreate() {
    AppDir = AppDirFrom(services.executablePath);
    Language = 1;
    Menu.Memo3.loadFromFile(path(LanguageFile));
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
    if (Start.PStart->y() < height())
        Start.PStart->move(Start.PStart->x(), Start.PStart->y() + 20);
    else
        Start.TAusblenden->stop(); // once the panel has left, later ticks would change nothing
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
