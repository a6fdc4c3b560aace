#pragma once

#include "platform/Services.h"
#include "platform/TextHolder.h"
#include "shell/Controls.h"

#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <array>
#include <functional>

class QPlainTextEdit;
class QTimer;

namespace scrubbix {

// The help window: three help sections read from text files. It takes its
// language from the language file, not from the main window.
class TFormHelp : public QWidget {
    Q_OBJECT
public:
    explicit TFormHelp(const Services& services, QWidget* parent = nullptr);

    // Runs a handler as the event loop does: a GameError ends it and is reported.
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

    QString HelpDir;
    int HelpSection = 0;                         // 0 none, 1 content, 2 technical problems, 3 information
    int HelpLanguage = 0;                        // 1 English, 2 German; 0 before the first showing
    QString path(const QString& relative) const; // HelpDir + a backslash relative path

    Services services;

    TShape* ShContent = nullptr;
    TLabel* LContent = nullptr;
    TShape* ShTechnical = nullptr;
    TLabel* LTechnical = nullptr;
    TShape* ShInformation = nullptr;
    TLabel* LInformation = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    TextHolder Memo2{QStringList{QStringLiteral("Memo2")}};
    QTimer* Timer1 = nullptr;

    // The help file of a section (1 to 3) in a language (1 or 2).
    static QString SectionFile(int section, int language);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    std::array<Button, 3> sections() const;
    void chooseSection(int section);
    void hoverSection(int section);
    void loadSectionText();
    void applyLanguage(int language);
    bool languageFailureReported_ = false;
    bool everShown_ = false;

    // Centring on the screen with the frame the window system reports.
    QMargins frame() const;
    QRect centredGeometry() const;
    void centre();
    void followFrame();
    QPointer<QScreen> centreScreen_;
    int centringCorrections_ = 0;
    QMargins placedWithFrame_;      // the frame the last centring went by
    QTimer* centringEnd_ = nullptr; // running while reports of the frame centre the window again
};

} // namespace scrubbix
