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
    for (TLabel* l : {form.LNumber[k], form.LName[k], form.LPoints[k], form.LDate[k]})
        l->setFontColor(colour);
}

void SetAllRowsWhite(TForm1& form) {
    for (int rank = 1; rank <= RankCount; ++rank)
        SetRowColour(form, rank, RowWhite);
}

void FillTable(TForm1& form) {
    for (int rank = 1; rank <= RankCount; ++rank) {
        form.LName[rank - 1]->setText(form.Memo1.line(NameLine(rank)));
        form.LPoints[rank - 1]->setText(form.Memo1.line(PointsLine(rank)));
        form.LDate[rank - 1]->setText(form.Memo1.line(DateLine(rank)));
    }
}

void ShowPage(QWidget* page) {
    page->show();
    page->resize(PageWidth, page->height());
}

// The common body of OK and Enter in the name box.
void StoreNewEntry(TForm1& form) {
    form.PlaySound(sounds::MenuClick);
    form.PHighScoreNew->hide();
    // The name box had the keyboard: hand it back so the arrows reach the window again.
    form.setFocus();
    form.LBack->setText(QStringLiteral("OK"));
    SetAllRowsWhite(form);
    form.S.NewEntryRank = RankFor(form.Memo1, form.S.Points);
    MoveDownFrom(form.Memo1, form.S.NewEntryRank);
    const Clock& clock = *form.services.clock;
    WriteEntry(form.Memo1, form.S.NewEntryRank, form.Edit1->text(), form.S.Points, clock.dateText(clock.now()));
    SetRowColour(form, form.S.NewEntryRank, RowYellow);
    form.Memo1.saveToFile(form.path(HighScoreFile));
    FillTable(form);
    ShowPage(form.PHighScore);
    form.Edit1->clear();
}

} // namespace

void SetUpHighScore(TForm1& form) { form.Edit1->setValidator(new NameValidator(form.Edit1)); }

void TForm1::LHighScoreMouseUp() {
    PlaySound(sounds::MenuClick);
    LBack->setText(CaptionOf(LBack->objectName(), Language));
    // Read anew at every opening, so a change made meanwhile is shown.
    Memo1.loadFromFile(path(HighScoreFile));
    FillTable(*this);
    SetAllRowsWhite(*this);
    ShowPage(PHighScore);
}

void TForm1::LBackMouseUp() {
    PHighScore->hide();
    PlaySound(sounds::MenuClick);
}

void TForm1::LOKClick() { StoreNewEntry(*this); }

void TForm1::Edit1KeyUp(int key) {
    if (key == 13 && Shown(PHighScoreNew) && !Edit1->text().isEmpty())
        StoreNewEntry(*this);
}

void TForm1::HighScoreQualificationTest() {
    Memo1.loadFromFile(path(HighScoreFile));
    if (Qualifies(Memo1, S.Points)) {
        ShowPage(PHighScoreNew);
        Edit1->setFocus();
    }
}

} // namespace scrubbix
