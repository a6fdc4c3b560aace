#pragma once

// The help window keeps the names the game is described in. What they mean:
//   TFormHelp       the help window
//   ShContent, LContent          the "Content" button (outline and caption)
//   ShTechnical, LTechnical      the "Technical problems" button
//   ShInformation, LInformation  the "Information" button
//   Memo1           the read-only text area that shows the chosen section
//   Memo2           the held language file (the one the main window writes)
//   Timer1          follows a language change made in the main window, once a second
//   HelpDir         the program folder the help files (Help\...) are read from
//   HelpSection     the section chosen (none until one is)
//   HelpLanguage    the language of the captions and the text (none before the first showing)
// A handler is named by its control and the event it answers (LContentClick,
// LContentMouseMove, Timer1Timer); FormCreate, FormShow, FormClose and
// FormMouseMove are the window's own.

#include "help/Centring.h"
#include "menu/LanguageFile.h"
#include "platform/Binder.h"
#include "platform/Services.h"
#include "widgets/Controls.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QPlainTextEdit;
class QTimer;

namespace scrubbix {

// The help window: three help sections read from text files. It takes its
// language from the language file, not from the main window.
class TFormHelp : public QWidget {
    Q_OBJECT
public:
    explicit TFormHelp(const Services& services, QWidget* parent = nullptr);

    // A handler run from outside the binder, through RunReported.
    void dispatch(const std::function<void()>& handler);

    // Centred on the screen, shown and brought to the front; when already shown,
    // its show step runs again.
    void ShowCentred(QScreen* screen = nullptr);

    void FormCreate();
    void FormShow();
    void FormClose();
    void FormMouseMove();
    void LContentClick();
    void LTechnicalClick();
    void LInformationClick();
    void LContentMouseMove();
    void LTechnicalMouseMove();
    void LInformationMouseMove();
    void Timer1Timer();

    // The sections, in the order of their buttons.
    enum class Section { None = 0, Content = 1, TechnicalProblems = 2, Information = 3 };

    QString HelpDir;
    Section HelpSection = Section::None;            // the one chosen
    std::optional<scrubbix::Language> HelpLanguage; // none only before the first showing
    QString path(const QString& relative) const;    // HelpDir + a backslash relative path

    Services services;

    TShape* ShContent = nullptr;
    TLabel* LContent = nullptr;
    TShape* ShTechnical = nullptr;
    TLabel* LTechnical = nullptr;
    TShape* ShInformation = nullptr;
    TLabel* LInformation = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    LanguageFile Memo2; // the language file the main window writes
    QTimer* Timer1 = nullptr;

    // The help file of a section in a language; none for no section.
    static QString SectionFile(Section section, scrubbix::Language language);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    // The frame the window system reports around the window on screen.
    virtual QMargins frame() const;
    // A steady clock in milliseconds, by which the window follows the frame's
    // reports for a while after a showing; tests stand in their own.
    virtual qint64 clockMs() const;

private:
    Button sectionButton(Section section) const;
    void chooseSection(Section section);
    void hoverSection(Section section);
    void loadSectionText();
    void applyLanguage(scrubbix::Language language);
    const Binder<TFormHelp> binder_{*this, *services.errors};
    bool languageFailureReported_ = false;
    Centring centring_;
};

} // namespace scrubbix
