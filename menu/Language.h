#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace scrubbix {

class TForm1;

// A caption that follows the language.
struct LanguageCaption {
    QString control; // objectName of the label
    bool helpWindow; // false: the main window
    QString english;
    QString german;
};

const std::vector<LanguageCaption>& LanguageCaptions();

// Sets the captions of one window's rows of the table to a language (1 or 2).
void ApplyCaptions(QWidget* window, bool helpWindow, int language);

// The language step of start-up: reads Memo3's first line (already loaded).
void ApplyStartupLanguage(TForm1& form);

} // namespace scrubbix
