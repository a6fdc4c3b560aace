#include "catalogue/Catalogue.h"
#include "highscore/HighScoreStore.h"
#include "menu/Language.h"
#include "platform/Error.h"
#include "platform/Keys.h"
#include "shell/Form1.h"

namespace scrubbix {
namespace {

const QColor HighScorePurple(98, 0, 98);
const QColor EntryGreen(0, 79, 0);
const QColor RowWhite(255, 255, 255);
const QColor RowYellow(255, 255, 0);

// Ranks count from 1 and the label arrays from 0, so rank 1 colours index 0. The rank is not
// checked here: it must lie in 1 to RankCount.
void SetRowColour(TForm1& form, int rank, QColor colour) {
    const int k = rank - 1;
    for (TLabel* l :
         {form.HighScore.LNumber[k], form.HighScore.LName[k], form.HighScore.LPoints[k], form.HighScore.LDate[k]})
        l->setFontColor(colour);
}

void SetAllRowsWhite(TForm1& form) {
    for (int rank = 1; rank <= RankCount; ++rank)
        SetRowColour(form, rank, RowWhite);
}

// The labels do not follow the store by themselves, so this has to run after each load or insert.
// The rank numbers are left alone, since they are fixed when the rows are made.
void FillTable(TForm1& form) {
    const HighScoreStore& scores = form.HighScore.Scores;
    for (int rank = 1; rank <= RankCount; ++rank) {
        form.HighScore.LName[rank - 1]->setText(scores.name(rank));
        form.HighScore.LPoints[rank - 1]->setText(scores.points(rank));
        form.HighScore.LDate[rank - 1]->setText(scores.date(rank));
    }
}

void ShowPage(QWidget* page) {
    page->show();
    page->resize(PageWidth, page->height());
}

// The store proper, once the file's folder is this game's to write in: from
// here on the name page is gone, whatever the store meets.
void StoreUnderLock(TForm1& form, const FolderLock& lock) {
    form.Entry.PHighScoreNew->hide();
    // The name box had the keyboard: hand it back so the arrows reach the window again.
    form.setFocus();
    form.HighScore.LBack->setText(QStringLiteral("OK"));
    SetAllRowsWhite(form);
    // Into the file as it is now: results other games stored meanwhile stay.
    form.NewEntryRank =
        form.HighScore.Scores.store(lock, form.HighScore.waitingName, form.S.Points, *form.services.clock);
    if (form.NewEntryRank > 0) // else the others filled the top five meanwhile
        SetRowColour(form, form.NewEntryRank, RowYellow);
    FillTable(form);
    ShowPage(form.HighScore.PHighScore);
    form.Entry.Edit1->clear();
}

// One try at the store. While another game stores, the name page stays as it
// is and StoreWait tries again, the window answering meanwhile; when the wait
// runs out, the name stays in the box for another OK and nothing is written.
void TryStore(TForm1& form) {
    const FolderLock lock = form.HighScore.Scores.lockForStore();
    if (!lock.busy()) {
        form.HighScore.StoreWait->stop();
        StoreUnderLock(form, lock);
        return;
    }
    if (std::chrono::steady_clock::now() < form.HighScore.waitEnds) {
        if (!form.HighScore.StoreWait->isActive())
            form.HighScore.StoreWait->start();
        return;
    }
    form.HighScore.StoreWait->stop();
    throw GameError::cannotCreate(form.HighScore.Scores.path());
}

// The common body of OK and Enter in the name box.
void StoreNewEntry(TForm1& form) {
    if (form.HighScore.StoreWait->isActive())
        return; // this name waits for its turn already
    form.PlaySound(sounds::MenuClick);
    form.HighScore.waitingName = form.Entry.Edit1->text();
    form.HighScore.waitEnds = std::chrono::steady_clock::now() + form.HighScore.storeLockWait;
    TryStore(form);
}

} // namespace

void TForm1::createHighScorePages() {
    HighScore.PHighScore = new TPanel(QStringLiteral("PHighScore"), Menu.Panel1, {8, 8, 0, 201}, HighScorePurple);
    HighScore.PHighScore->setFont(ArialFont(13));
    HighScore.PHighScore->hide();
    HighScore.Label5 =
        new TLabel(QStringLiteral("Label5"), HighScore.PHighScore, {24, 0, 37, 16}, QStringLiteral("NAME"));
    HighScore.Label26 = new TLabel(QStringLiteral("Label26"), HighScore.PHighScore, {160, 0, 73, 16},
                                   DesignCaption(QStringLiteral("Label26")), TopRight);
    HighScore.Label27 = new TLabel(QStringLiteral("Label27"), HighScore.PHighScore, {256, 0, 34, 16},
                                   DesignCaption(QStringLiteral("Label27")));
    for (int k = 0; k < RankCount; ++k) {
        const int top = 32 + 24 * k;
        const QString n = QString::number(k + 1);
        HighScore.LNumber[k] = new TLabel("LNumber" + n, HighScore.PHighScore, {0, top, 7, 16}, n);
        HighScore.LName[k] = new TLabel("LName" + n, HighScore.PHighScore, {24, top, 161, 25}, QStringLiteral("Name"));
        HighScore.LPoints[k] = new TLabel("LPoints" + n, HighScore.PHighScore, {200, top, 33, 25}, QString(), TopRight);
        HighScore.LDate[k] = new TLabel("LDate" + n, HighScore.PHighScore, {256, top, 129, 25}, QString());
        for (TLabel* l : {HighScore.LName[k], HighScore.LPoints[k], HighScore.LDate[k]})
            l->setBackground(Qt::black);
    }
    MakeButton(HighScore.PHighScore, QStringLiteral("Back"), {117, 168, 150, 30}, {122, 175, 140, 16},
               DesignCaption(QStringLiteral("LBack")), TopCentred, HighScore.ShBack, HighScore.LBack, ArialFont(13));

    // Name entry page.
    Entry.PHighScoreNew = new TPanel(QStringLiteral("PHighScoreNew"), Menu.Panel1, {8, 8, 0, 201}, EntryGreen);
    Entry.PHighScoreNew->setFont(ArialFont(13));
    Entry.PHighScoreNew->hide();
    Entry.Label6 = new TLabel(QStringLiteral("Label6"), Entry.PHighScoreNew, {70, 24, 245, 16},
                              DesignCaption(QStringLiteral("Label6")), TopCentred);
    Entry.Label7 = new TLabel(QStringLiteral("Label7"), Entry.PHighScoreNew, {68, 48, 249, 32},
                              DesignCaption(QStringLiteral("Label7")), TopCentred);
    Entry.Label7->setWordWrap(true);
    Entry.Edit1 = new TEdit(QStringLiteral("Edit1"), Entry.PHighScoreNew, {128, 96, 129, 24});
    Entry.Edit1->setFont(ArialFont(13));
    {
        QPalette ep = Entry.Edit1->palette();
        ep.setColor(QPalette::Text, Qt::black);
        ep.setColor(QPalette::Base, Qt::white);
        Entry.Edit1->setPalette(ep);
    }
    MakeButton(Entry.PHighScoreNew, QStringLiteral("OK"), {117, 152, 150, 30}, {119, 155, 146, 24},
               QStringLiteral("OK"), Qt::AlignHCenter | Qt::AlignVCenter, Entry.ShOK, Entry.LOK, ArialFont(13));
    // Typed, pasted or set: characters that cannot stand in the file are dropped.
    Entry.Edit1->setAllowedText(AllowedNameText, NameLength);
}

void TForm1::LHighScoreMouseUp() {
    PlaySound(sounds::MenuClick);
    HighScore.LBack->setText(CaptionOf(HighScore.LBack->objectName(), Language));
    // Read anew at every opening, so a change made meanwhile is shown.
    HighScore.Scores.load();
    FillTable(*this);
    SetAllRowsWhite(*this);
    ShowPage(HighScore.PHighScore);
}

void TForm1::LBackMouseUp() {
    HighScore.PHighScore->hide();
    PlaySound(sounds::MenuClick);
}

void TForm1::LOKClick() { StoreNewEntry(*this); }

void TForm1::StoreWaitTimer() { TryStore(*this); }

// Enter counts only while the name page is shown and the box holds text. StoreNewEntry hides the
// page, so a further Enter does not store the result twice.
void TForm1::Edit1KeyUp(int key) {
    if (key == VkReturn && Shown(Entry.PHighScoreNew) && !Entry.Edit1->text().isEmpty())
        StoreNewEntry(*this);
}

void TForm1::HighScoreQualificationTest() {
    HighScore.Scores.load();
    if (HighScore.Scores.qualifies(S.Points)) {
        ShowPage(Entry.PHighScoreNew);
        // Typing goes straight into the name box; StoreNewEntry gives the keyboard back to the
        // window.
        Entry.Edit1->setFocus();
    }
}

} // namespace scrubbix
