#include "game/Frames.h"
#include "game/Notice.h"
#include "game/Rules.h"
#include "shell/Catalogue.h"
#include "shell/Form1.h"

namespace scrubbix {
namespace {

constexpr int VkEscape = 27;
constexpr int VkLeft = 37;
constexpr int VkUp = 38;
constexpr int VkRight = 39;
constexpr int VkDown = 40;
constexpr int StatusPanelWidth = 385;

bool IsArrow(int key) { return key >= VkLeft && key <= VkDown; }

void StartIfStopped(QTimer* timer) {
    // A running notice timer keeps its period: the message it clears came earlier.
    if (!timer->isActive())
        timer->start();
}

// The rules' requests, applied to the window's controls.
class FormEvents final : public GameEvents {
public:
    explicit FormEvents(TForm1& form) : f_(form) {}

    void playSound(GameSound sound) override { f_.PlaySound(SoundFile(sound)); }
    void showNotice(Notice n) override {
        f_.LHinweis->setFontColor(NoticeColour(n));
        f_.LHinweis->setText(NoticeText(n, f_.Language));
    }
    void startNoticeTimer() override { StartIfStopped(f_.THinweis); }
    void startBonusNoticeTimer() override { StartIfStopped(f_.THinweisBonus); }
    void pointsChanged() override { f_.LPunkte->setText(QString::number(f_.S.Points)); }
    void hideLifeIcon(int number) override { f_.Leben.at(std::size_t(number - 1))->hide(); }
    void stopTick() override { f_.TAction->stop(); }
    void wallChanged() override { f_.PMauer->move(WallLeft, f_.S.WallTop); }
    void blackenWall() override { f_.PMauer->setColor(Qt::black); }
    void loadStainPicture(int stainPicture) override {
        f_.DXList1.loadBitmap(ItemPunkt, f_.path(StainPicturePath(stainPicture)));
    }
    void loadBonusPicture(Bonus b) override { f_.DXList1.loadBitmap(ItemName(b), f_.path(LabelledPicture(b))); }
    void drawScene() override { f_.DrawSceneFrame(); }

private:
    TForm1& f_;
};

void TakeDownWall(TForm1& f) {
    f.S.WallTop = Hidden;
    f.PMauer->move(WallLeft, Hidden);
}

} // namespace

void TForm1::LStartGameMouseUp() {
    PlaySound(sounds::MenuClick);
    ResetForNewGame(S); // also the points, lives, bonuses and wall of the steps below
    FormEvents events(*this);
    events.showNotice(Notice::StartHint);
    LPunkte->setText(QStringLiteral("0"));
    for (std::size_t i = 0; i < Leben.size(); ++i)
        Leben[i]->setVisible(i < 2);
    PAction->show();
    PAction->resize(StatusPanelWidth, PAction->height());
    TakeDownWall(*this);
    PlaceFirstStain(S, *services.random, events);
    DrawSceneFrame();
    SetHighlighted(ShStartGame, LStartGame, false);
}

void TForm1::FormKeyDown(int key) {
    if (key == VkEscape && Shown(PAction)) {
        TAction->stop();
        S.Direction.clear();
        DrawBackgroundFrame();
        TakeDownWall(*this);
        PAction->hide();
    }
    if (Shown(PAction) && S.Direction.empty() && IsArrow(key) && ShowsStartHint(LHinweis->text(), Language))
        LHinweis->clear();
    switch (key) {
    case VkLeft: S.Direction = Links; break;
    case VkUp: S.Direction = Oben; break;
    case VkRight: S.Direction = Rechts; break;
    case VkDown: S.Direction = Unten; break;
    default: break;
    }
    if (IsArrow(key) && Shown(PAction) && !ShowsCrashNotice(LHinweis->text())) {
        LPunkte->setText(QString::number(S.Points));
        TAction->start();
    }
}

void TForm1::FormKeyPress() {
    if (ShowsNotice(LHinweis->text(), Notice::GameOver) && Shown(PAction)) {
        DrawBackgroundFrame();
        HighScoreQualificationTest(); // a failure ends the key here; the next key tries again
        PAction->hide();
        TakeDownWall(*this);
        // Hiding the panel must not leave the keyboard nowhere.
        if (!Shown(PHighScoreNew))
            setFocus();
    }
    if (ShowsNotice(LHinweis->text(), Notice::LifeLost) && Shown(PAction)) {
        ResetForNextLife(S);
        FormEvents(*this).showNotice(Notice::StartHint);
        DrawSceneFrame();
    }
}

void TForm1::TActionTimer() {
    FormEvents events(*this);
    RunTick(S, *services.random, events);
}

void TForm1::THinweisTimer() {
    if (ShowsNotice(LHinweis->text(), Notice::MoreSpeed))
        LHinweis->clear();
    THinweis->stop();
}

void TForm1::THinweisBonusTimer() {
    if (ShowsBonusNotice(LHinweis->text()))
        LHinweis->clear();
    THinweisBonus->stop();
}

void TForm1::DrawSceneFrame() { DrawScene(DXList1, surface, S); }

void TForm1::DrawBackgroundFrame() { DrawBackground(DXList1, surface); }

void TForm1::TSchriftTimer() {
    const bool gameShown = !PAction->isHidden();
    if (gameShown) {
        S.BlinkPhase = S.BlinkPhase == 0 ? 1 : 0;
        for (Bonus b : AllBonuses)
            if (IsShown(S.bonusY(b)))
                DXList1.loadBitmap(ItemName(b), path(S.BlinkPhase == 0 ? LabelledPicture(b) : PlainPicture(b)));
        for (Bonus b : AllBonuses)
            DXList1.setColorKey(ItemName(b), StainKey);
    }
    if (!TAction->isActive() && gameShown)
        DrawSceneFrame();
}

} // namespace scrubbix
