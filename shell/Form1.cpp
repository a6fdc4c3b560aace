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
    SetUpHighScore(*this);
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

    Panel1 = new TPanel(QStringLiteral("Panel1"), this, {175, 167, 401, 217}, Navy);
    Panel1->setFont(ArialFont(13));

    const QImage title = LoadResourcePicture(QStringLiteral(":/Title.jpg"));
    Image2 = new TImage(QStringLiteral("Image2"), Panel1, {86, 8, 180, 65}, title);

    auto button = [](QWidget* parent, const char* name, QRect shapeBox, QRect labelBox, const char* caption,
                     int fontSize, TShape*& shape, TLabel*& label, Qt::Alignment align = Centred) {
        const Button b = MakeButton(parent, QString::fromLatin1(name), shapeBox, labelBox, QString::fromLatin1(caption),
                                    align, ArialFont(fontSize));
        shape = b.shape;
        label = b.label;
    };
    button(Panel1, "English", {320, 11, 73, 17}, {320, 13, 73, 16}, "ENGLISH", 11, ShEnglish, LEnglish);
    button(Panel1, "German", {320, 35, 73, 17}, {320, 37, 73, 16}, "GERMAN", 11, ShGerman, LGerman);
    button(Panel1, "StartGame", {40, 88, 150, 30}, {45, 95, 140, 16}, "START GAME", 13, ShStartGame, LStartGame);
    button(Panel1, "HighScore", {211, 88, 150, 30}, {216, 95, 140, 16}, "HIGH SCORE", 13, ShHighScore, LHighScore);
    button(Panel1, "Help", {40, 128, 150, 30}, {45, 135, 140, 16}, "HELP", 13, ShHelp, LHelp);
    button(Panel1, "Quit", {211, 128, 150, 30}, {216, 135, 140, 16}, "QUIT", 13, ShQuit, LQuit);

    Label2 = new TLabel(QStringLiteral("Label2"), Panel1, {24, 192, 161, 16}, QStringLiteral("by Vostrand"), Right);
    Label4 = new TLabel(QStringLiteral("Label4"), Panel1, {199, 192, 3, 16}, QStringLiteral("|"));
    Lde = new TLabel(QStringLiteral("Lde"), Panel1, {216, 192, 161, 16}, QStringLiteral(SCRUBBIX_WEB_ADDRESS));
    Lde->setFont(ArialFont(13, true, true));
    Lde->setCursor(Qt::PointingHandCursor);

    // Status panel.
    PAction = new TPanel(QStringLiteral("PAction"), Panel1, {8, 8, 385, 201}, Maroon);
    PAction->setFont(ArialFont(13));
    PAction->hide();
    Label3 = new TLabel(QStringLiteral("Label3"), PAction, {152, 8, 81, 16}, QStringLiteral("Points:"), Centred);
    LPunkte = new TLabel(QStringLiteral("LPunkte"), PAction, {143, 27, 98, 24}, QStringLiteral("0"), Centred);
    LPunkte->setFont(ArialFont(21));
    LHinweis = new TLabel(QStringLiteral("LHinweis"), PAction, {16, 72, 353, 49}, QString(), Centred);
    LHinweis->setFont(ArialFont(19));
    LHinweis->setWordWrap(true);
    LHinweis->setFontColor(Yellow);
    Label1 = new TLabel(QStringLiteral("Label1"), PAction, {27, 162, 37, 16}, QStringLiteral("Lives:"));
    const QImage life = LoadResourcePicture(QStringLiteral(":/Life.jpg"));
    for (int i = 0; i < 4; ++i) {
        Leben[i] = new TImage(QStringLiteral("Leben%1").arg(i + 1), PAction, {80 + 40 * i, 158, 30, 30}, life);
        Leben[i]->setVisible(i < 2);
    }

    // High score page.
    PHighScore = new TPanel(QStringLiteral("PHighScore"), Panel1, {8, 8, 0, 201}, HighScorePurple);
    PHighScore->setFont(ArialFont(13));
    PHighScore->hide();
    Label5 = new TLabel(QStringLiteral("Label5"), PHighScore, {24, 0, 37, 16}, QStringLiteral("NAME"));
    Label26 = new TLabel(QStringLiteral("Label26"), PHighScore, {160, 0, 73, 16}, QStringLiteral("POINTS"), Right);
    Label27 = new TLabel(QStringLiteral("Label27"), PHighScore, {256, 0, 34, 16}, QStringLiteral("DATE"));
    for (int k = 0; k < 5; ++k) {
        const int top = 32 + 24 * k;
        const QString n = QString::number(k + 1);
        LNumber[k] = new TLabel("LNumber" + n, PHighScore, {0, top, 7, 16}, n);
        LName[k] = new TLabel("LName" + n, PHighScore, {24, top, 161, 25}, QStringLiteral("Name"));
        LPoints[k] = new TLabel("LPoints" + n, PHighScore, {200, top, 33, 25}, QString(), Right);
        LDate[k] = new TLabel("LDate" + n, PHighScore, {256, top, 129, 25}, QString());
        for (TLabel* l : {LName[k], LPoints[k], LDate[k]})
            l->setBackground(Qt::black);
    }
    button(PHighScore, "Back", {117, 168, 150, 30}, {122, 175, 140, 16}, "BACK", 13, ShBack, LBack);

    // Name entry page.
    PHighScoreNew = new TPanel(QStringLiteral("PHighScoreNew"), Panel1, {8, 8, 0, 201}, EntryGreen);
    PHighScoreNew->setFont(ArialFont(13));
    PHighScoreNew->hide();
    Label6 = new TLabel(QStringLiteral("Label6"), PHighScoreNew, {70, 24, 245, 16}, QStringLiteral("Congratulations!"),
                        Centred);
    Label7 = new TLabel(QStringLiteral("Label7"), PHighScoreNew, {68, 48, 249, 32},
                        QStringLiteral("Your result is one of the best five. Please enter your name:"), Centred);
    Label7->setWordWrap(true);
    Edit1 = new TEdit(QStringLiteral("Edit1"), PHighScoreNew, {128, 96, 129, 24});
    Edit1->setFont(ArialFont(13));
    Edit1->setMaxLength(13);
    {
        QPalette ep = Edit1->palette();
        ep.setColor(QPalette::Text, Qt::black);
        ep.setColor(QPalette::Base, Qt::white);
        Edit1->setPalette(ep);
    }
    button(PHighScoreNew, "OK", {117, 152, 150, 30}, {119, 155, 146, 24}, "OK", 13, ShOK, LOK,
           Qt::AlignHCenter | Qt::AlignVCenter);

    PStart = new TPanel(QStringLiteral("PStart"), this, {0, 0, 0, 550}, Qt::white);
    Splash = new TImage(QStringLiteral("Splash"), PStart, {125, 211, 500, 127},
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
    TStart = timer("TStart", 1000, false, &TForm1::TStartTimer);
    // Window timers deliver about 10 ms at best; the slide is meant to be seen.
    TAusblenden = timer("TAusblenden", 10, false, &TForm1::TAusblendenTimer);
    TSchrift = timer("TSchrift", 500, true, &TForm1::TSchriftTimer);
    THinweis = timer("THinweis", 1500, false, &TForm1::THinweisTimer);
    THinweisBonus = timer("THinweisBonus", 1500, false, &TForm1::THinweisBonusTimer);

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
        {ShStartGame, LStartGame, &TForm1::LStartGameMouseMove, &TForm1::LStartGameMouseUp},
        {ShHighScore, LHighScore, &TForm1::LHighScoreMouseMove, &TForm1::LHighScoreMouseUp},
        {ShHelp, LHelp, &TForm1::LHelpMouseMove, &TForm1::LHelpMouseUp},
        {ShQuit, LQuit, &TForm1::LQuitMouseMove, &TForm1::LQuitMouseUp},
        {ShBack, LBack, &TForm1::LBackMouseMove, &TForm1::LBackMouseUp},
    }};
    for (const auto& [shape, label, move, up] : buttons) {
        onMove(shape, move);
        onMove(label, move);
        onRelease(shape, up);
        onRelease(label, up);
    }
    // Labels that act on a click; their shapes carry nothing.
    onMove(LEnglish, &TForm1::LEnglishMouseMove);
    onClick(LEnglish, &TForm1::LEnglishClick);
    onMove(LGerman, &TForm1::LGermanMouseMove);
    onClick(LGerman, &TForm1::LGermanClick);
    onMove(Lde, &TForm1::LdeMouseMove);
    onClick(Lde, &TForm1::LdeClick);
    onMove(LOK, &TForm1::LOKMouseMove);
    onClick(LOK, &TForm1::LOKClick);

    // Controls that clear every highlight.
    onMove(Panel1, &TForm1::Panel1MouseMove);
    onMove(Image2, &TForm1::Panel1MouseMove);
    onMove(PHighScore, &TForm1::Panel1MouseMove);
    onMove(PHighScoreNew, &TForm1::Panel1MouseMove);
    for (int k = 0; k < 5; ++k)
        for (TLabel* l : {LNumber[k], LName[k], LPoints[k], LDate[k]})
            onMove(l, &TForm1::Panel1MouseMove);

    connect(Edit1, &TEdit::keyReleased, this, [this](int key) { dispatch([this, key] { Edit1KeyUp(key); }); });
}

void TForm1::FormCreate() {
    AppDir = AppDirFrom(services.executablePath);
    Language = 1;
    Memo3.loadFromFile(path(LanguageFile));
    ApplyStartupLanguage(*this);
    PStart->resize(width(), height());
    for (TPanel* panel : {Panel1, PAction, PHighScore, PHighScoreNew})
        panel->setColor(Qt::black);
}

void TForm1::FormShow() { TStart->start(); }

void TForm1::TStartTimer() {
    DrawBackgroundFrame();
    TAusblenden->start();
    TStart->stop();
}

void TForm1::TAusblendenTimer() {
    if (PStart->y() < height())
        PStart->move(PStart->x(), PStart->y() + 20);
    else
        TAusblenden->stop(); // once the panel has left, later ticks would change nothing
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
