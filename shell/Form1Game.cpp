/*
 * Carries a game from the start click back to the menu. S holds the state of play: each TAction
 * tick hands it to RunTick, which reports through FormEvents to the labels, lives, wall panel and
 * pictures, and DrawScene then paints the result. The text in Status.LHinweis serves as state too,
 * because the key and timer handlers read it to tell a start hint, a lost life and a finished game
 * apart. createStatusPanel has to run before the handlers, which use its controls without a check.
 */
#include "catalogue/Catalogue.h"
#include "game/Notice.h"
#include "game/Rules.h"
#include "menu/Language.h"
#include "menu/Notices.h"
#include "platform/Jpeg.h"
#include "platform/Keys.h"
#include "shell/Form1.h"
#include "shell/SceneFrame.h"

namespace scrubbix {
namespace {

const QColor Maroon(128, 0, 0);
const QColor Yellow(255, 255, 0);

// The range test works only while the four arrow codes are consecutive, with left the lowest and
// down the highest.
bool IsArrow(int key) { return key >= VkLeft && key <= VkDown; }

void StartIfStopped(QTimer* timer) {
    // A running notice timer keeps its period: the message it clears came earlier.
    if (!timer->isActive())
        timer->start();
}

// Colour and text in the current language, then the timer that clears it again.
void ShowNotice(TForm1& f, Notice n) {
    f.Status.LHinweis->setFontColor(NoticeColour(n));
    // The text is more than display: FormKeyDown, FormKeyPress and the notice timers compare it
    // later to learn which notice is up.
    f.Status.LHinweis->setText(NoticeText(n, f.Language));
    switch (TimerOf(n)) {
    case NoticeTimer::Speed: StartIfStopped(f.Status.THinweis); break;
    case NoticeTimer::Bonus: StartIfStopped(f.Status.THinweisBonus); break;
    case NoticeTimer::None: break;
    }
}

// What the rules report, shown on the window's controls.
class FormEvents final : public GameEvents {
public:
    explicit FormEvents(TForm1& form) : f_(form) {}

    void sound(GameSound sound) override { f_.PlaySound(SoundFile(sound)); }
    void notice(Notice n) override { ShowNotice(f_, n); }
    void pointsChanged(int points) override { f_.Status.LPunkte->setText(QString::number(points)); }
    // Only the ticks stop here. A crash notice in LHinweis is what keeps the arrow keys from
    // starting them again.
    void crashed() override { f_.TAction->stop(); }
    // The spare life's icon: Leben2, then Leben1.
    void lifeLost(int livesLeft) override { f_.Status.Leben.at(std::size_t(livesLeft))->hide(); }
    void wallRenewed() override { f_.PMauer->setColor(Qt::black); }
    void wallMoved(int top) override { f_.PMauer->move(WallLeft, top); }
    // Loads into the one list entry ItemPunkt and hands the load's result back to the rules.
    bool stainPictureWanted(int stainPicture) override {
        return f_.Pictures.load(ItemPunkt, f_.path(StainPicturePath(stainPicture)));
    }
    bool bonusPictureWanted(Bonus b) override { return f_.Pictures.load(ItemName(b), f_.path(LabelledPicture(b))); }

private:
    TForm1& f_;
};

// State and panel change together, so the rules and the window agree that no wall stands.
void TakeDownWall(TForm1& f) {
    f.S.WallTop = Hidden;
    f.PMauer->move(WallLeft, Hidden);
}

} // namespace

void TForm1::createStatusPanel() {
    // The page is a child of Menu.Panel1, so createMenu must have run before.
    Status.PAction = new TPanel(QStringLiteral("PAction"), Menu.Panel1, {8, 8, PageWidth, 201}, Maroon);
    Status.PAction->setFont(ArialFont(13));
    Status.PAction->hide();
    Status.Label3 = new TLabel(QStringLiteral("Label3"), Status.PAction, {152, 8, 81, 16},
                               DesignCaption(QStringLiteral("Label3")), TopCentred);
    Status.LPunkte =
        new TLabel(QStringLiteral("LPunkte"), Status.PAction, {143, 27, 98, 24}, QStringLiteral("0"), TopCentred);
    Status.LPunkte->setFont(ArialFont(21));
    Status.LHinweis = new TLabel(QStringLiteral("LHinweis"), Status.PAction, {16, 72, 353, 49}, QString(), TopCentred);
    Status.LHinweis->setFont(ArialFont(19));
    Status.LHinweis->setWordWrap(true);
    Status.LHinweis->setFontColor(Yellow);
    Status.Label1 = new TLabel(QStringLiteral("Label1"), Status.PAction, {27, 162, 37, 16},
                               DesignCaption(QStringLiteral("Label1")));
    const QImage life = LoadResourcePicture(QStringLiteral(":/Life.jpg"));
    // The icons stand 40 apart, at x = 80, 120, 160 and 200, and the first StartLives of them
    // show.
    for (int i = 0; i < 4; ++i) {
        Status.Leben[i] =
            new TImage(QStringLiteral("Leben%1").arg(i + 1), Status.PAction, {80 + 40 * i, 158, 30, 30}, life);
        Status.Leben[i]->setVisible(i < StartLives);
    }
}

// Sets up a game without starting TAction: the field stands still under the start hint until an
// arrow key reaches FormKeyDown.
void TForm1::LStartGameMouseUp() {
    PlaySound(sounds::MenuClick);
    ResetForNewGame(S); // also the points, lives, bonuses and wall of the steps below
    ShowNotice(*this, Notice::StartHint);
    Status.LPunkte->setText(QStringLiteral("0"));
    for (std::size_t i = 0; i < Status.Leben.size(); ++i)
        Status.Leben[i]->setVisible(i < std::size_t(StartLives));
    Status.PAction->show();
    Status.PAction->resize(PageWidth, Status.PAction->height());
    TakeDownWall(*this);
    FormEvents events(*this);
    PlaceFirstStain(S, *services.random, events);
    DrawScene(DXList1, surface, S, Redraw::Whole);
    SetHighlighted(Menu.ShStartGame, Menu.LStartGame, false);
}

void TForm1::FormKeyDown(int key) {
    if (key == VkEscape && Shown(Status.PAction)) {
        TAction->stop();
        S.Direction.clear();
        DrawBackgroundFrame();
        TakeDownWall(*this);
        Status.PAction->hide();
    }
    // Must come before the switch below: an empty Direction marks the first arrow, and the switch
    // fills it.
    if (Shown(Status.PAction) && S.Direction.empty() && IsArrow(key) &&
        ShowsStartHint(Status.LHinweis->text(), Language))
        Status.LHinweis->clear();
    switch (key) {
    case VkLeft: S.Direction = Links; break;
    case VkUp: S.Direction = Oben; break;
    case VkRight: S.Direction = Rechts; break;
    case VkDown: S.Direction = Unten; break;
    default: break;
    }
    // Arrows start the ticks only on the game page, and not while a crash notice still waits for
    // FormKeyPress.
    if (IsArrow(key) && Shown(Status.PAction) && !ShowsCrashNotice(Status.LHinweis->text())) {
        Status.LPunkte->setText(QString::number(S.Points));
        TAction->start();
    }
}

void TForm1::FormKeyPress() {
    if (ShowsNotice(Status.LHinweis->text(), Notice::GameOver) && Shown(Status.PAction)) {
        DrawBackgroundFrame();
        HighScoreQualificationTest(); // a failure ends the key here; the next key tries again
        Status.PAction->hide();
        TakeDownWall(*this);
        // Hiding the panel must not leave the keyboard nowhere.
        if (!Shown(Entry.PHighScoreNew))
            setFocus();
    }
    // A key that has just ended a game cannot also begin a new life: the branch above has hidden
    // the panel, so this test fails.
    if (ShowsNotice(Status.LHinweis->text(), Notice::LifeLost) && Shown(Status.PAction)) {
        ResetForNextLife(S);
        ShowNotice(*this, Notice::StartHint);
        DrawSceneFrame();
    }
}

void TForm1::TActionTimer() {
    FormEvents events(*this);
    RunTick(S, *services.random, events);
    DrawSceneFrame(); // also after a crash: the frame shows where it happened
}

// Clears its own message only: a notice that replaced MoreSpeed meanwhile stays. The stop makes
// the timer fire once for each start.
void TForm1::THinweisTimer() {
    if (ShowsNotice(Status.LHinweis->text(), Notice::MoreSpeed))
        Status.LHinweis->clear();
    Status.THinweis->stop();
}

void TForm1::THinweisBonusTimer() {
    if (ShowsBonusNotice(Status.LHinweis->text()))
        Status.LHinweis->clear();
    Status.THinweisBonus->stop();
}

void TForm1::DrawSceneFrame() { DrawScene(DXList1, surface, S); }

void TForm1::DrawBackgroundFrame() { DrawBackground(DXList1, surface); }

void TForm1::TSchriftTimer() {
    // isHidden asks about the panel's own hide flag, so a hidden parent does not pause the blink.
    const bool gameShown = !Status.PAction->isHidden();
    if (gameShown) {
        // From phase 0 a tick goes to 1 and loads the plain pictures; the next returns to 0 and
        // the labelled ones.
        BlinkPhase = BlinkPhase == 0 ? 1 : 0;
        // A picture that cannot be loaded keeps the last good one; the blink goes on.
        for (Bonus b : AllBonuses)
            if (IsShown(S.bonusY(b)))
                Pictures.load(ItemName(b), path(BlinkPhase == 0 ? LabelledPicture(b) : PlainPicture(b)));
        for (Bonus b : AllBonuses)
            DXList1.setColorKey(ItemName(b), StainKey);
    }
    // While TAction runs, its ticks draw the frames; a halted game is drawn here so that its
    // bonuses go on blinking. DrawScene refreshes a bonus after drawing it, so a picture loaded
    // above appears one frame later.
    if (!TAction->isActive() && gameShown)
        DrawSceneFrame();
}

} // namespace scrubbix
