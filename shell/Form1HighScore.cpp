#include "highscore/HighScoreTable.h"
#include "menu/Language.h"
#include "shell/Catalogue.h"
#include "shell/Form1.h"

#include <QValidator>

namespace scrubbix {
namespace {

constexpr int PageWidth = 385;
const QColor RowWhite(255, 255, 255);
const QColor RowYellow(255, 255, 0);

// Typed, pasted or set: characters that cannot stand in the file are dropped.
class NameValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        const int removedBeforeCursor = int(pos - AllowedNameText(input.left(pos)).size());
        input = AllowedNameText(input);
        pos -= removedBeforeCursor;
        return Acceptable;
    }
};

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

void FillTable(TForm1& form) {
    for (int rank = 1; rank <= RankCount; ++rank) {
        form.HighScore.LName[rank - 1]->setText(form.HighScore.Memo1.line(NameLine(rank)));
        form.HighScore.LPoints[rank - 1]->setText(form.HighScore.Memo1.line(PointsLine(rank)));
        form.HighScore.LDate[rank - 1]->setText(form.HighScore.Memo1.line(DateLine(rank)));
    }
}

void ShowPage(QWidget* page) {
    page->show();
    page->resize(PageWidth, page->height());
}

// The common body of OK and Enter in the name box.
void StoreNewEntry(TForm1& form) {
    form.PlaySound(sounds::MenuClick);
    form.Entry.PHighScoreNew->hide();
    // The name box had the keyboard: hand it back so the arrows reach the window again.
    form.setFocus();
    form.HighScore.LBack->setText(QStringLiteral("OK"));
    SetAllRowsWhite(form);
    form.S.NewEntryRank = RankFor(form.HighScore.Memo1, form.S.Points);
    MoveDownFrom(form.HighScore.Memo1, form.S.NewEntryRank);
    const Clock& clock = *form.services.clock;
    WriteEntry(form.HighScore.Memo1, form.S.NewEntryRank, form.Entry.Edit1->text(), form.S.Points,
               clock.dateText(clock.now()));
    SetRowColour(form, form.S.NewEntryRank, RowYellow);
    form.HighScore.Memo1.saveToFile(form.path(HighScoreFile));
    FillTable(form);
    ShowPage(form.HighScore.PHighScore);
    form.Entry.Edit1->clear();
}

} // namespace

void TForm1::setUpNameBox() { Entry.Edit1->setValidator(new NameValidator(Entry.Edit1)); }

void TForm1::LHighScoreMouseUp() {
    PlaySound(sounds::MenuClick);
    HighScore.LBack->setText(CaptionOf(HighScore.LBack->objectName(), Language));
    // Read anew at every opening, so a change made meanwhile is shown.
    HighScore.Memo1.loadFromFile(path(HighScoreFile));
    FillTable(*this);
    SetAllRowsWhite(*this);
    ShowPage(HighScore.PHighScore);
}

void TForm1::LBackMouseUp() {
    HighScore.PHighScore->hide();
    PlaySound(sounds::MenuClick);
}

void TForm1::LOKClick() { StoreNewEntry(*this); }

void TForm1::Edit1KeyUp(int key) {
    if (key == 13 && Shown(Entry.PHighScoreNew) && !Entry.Edit1->text().isEmpty())
        StoreNewEntry(*this);
}

void TForm1::HighScoreQualificationTest() {
    HighScore.Memo1.loadFromFile(path(HighScoreFile));
    if (Qualifies(HighScore.Memo1, S.Points)) {
        ShowPage(Entry.PHighScoreNew);
        Entry.Edit1->setFocus();
    }
}

} // namespace scrubbix
