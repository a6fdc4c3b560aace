#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace scrubbix {

// A caption that follows the language.
struct LanguageCaption {
    QString control; // objectName of the label
    bool helpWindow; // false: the main window
    QString english;
    QString german;
};

const std::vector<LanguageCaption>& LanguageCaptions();

// The text of one row of the table in a language (1 or 2).
QString CaptionOf(const QString& control, int language);

// Sets the captions of one window's rows of the table to a language (1 or 2).
void ApplyCaptions(QWidget* window, bool helpWindow, int language);

} // namespace scrubbix
