#pragma once

#include "menu/LanguageFile.h"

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

// The text of one row of the table in a language.
QString CaptionOf(const QString& control, Language language);
// The caption a control of the table is made with, before a language is applied: the English one.
QString DesignCaption(const QString& control);

// Sets the captions of one window's rows of the table to a language.
void ApplyCaptions(QWidget* window, bool helpWindow, Language language);

} // namespace scrubbix
