/*
 * Keeps the captions of both windows in one table and looks them up by the label's object name.
 * Controls get their first text through DesignCaption; ApplyCaptions later rewrites the labels of
 * one window when a language is applied.
 */
#include "menu/Language.h"

#include "widgets/Controls.h"

namespace scrubbix {

const std::vector<LanguageCaption>& LanguageCaptions() {
    // Built once, on the first call, so the returned reference stays valid until the program ends.
    static const std::vector<LanguageCaption> table = {
        {"LStartGame", false, "START GAME", "STARTEN"},
        {"LHelp", false, "HELP", "HILFE"},
        {"LQuit", false, "QUIT", "ENDE"},
        {"LEnglish", false, "ENGLISH", "ENGLISCH"},
        {"LGerman", false, "GERMAN", "DEUTSCH"},
        {"Label2", false, "by Vostrand", "von Vostrand"},
        {"Label3", false, "Points:", "Punkte:"},
        {"Label1", false, "Lives:", "Leben:"},
        {"Label26", false, "POINTS", "PUNKTE"},
        {"Label27", false, "DATE", "DATUM"},
        {"LBack", false, "BACK", QString::fromUtf8("ZURÜCK")},
        {"Label6", false, "Congratulations!", QString::fromUtf8("Herzlichen Glückwunsch!")},
        {"Label7", false, "Your result is one of the best five. Please enter your name:",
         QString::fromUtf8("Ihre Leistung gehört zu den besten fünf. Bitte geben Sie Ihren Namen ein:")},
        {"LContent", true, "CONTENT", "INHALT"},
        {"LTechnical", true, "TECHNICAL PROBLEMS", "TECHNISCHES"},
        {"LInformation", true, "INFORMATION", "INFO"},
    };
    return table;
}

// A name that is not in the table gives an empty text, not an error.
QString CaptionOf(const QString& control, Language language) {
    for (const LanguageCaption& row : LanguageCaptions())
        if (row.control == control)
            return language == Language::German ? row.german : row.english;
    return {};
}

QString DesignCaption(const QString& control) { return CaptionOf(control, Language::English); }

// The flag picks the rows of one window, and findChild searches nested children too. A row whose
// label is not found is passed over, so the other captions still change.
void ApplyCaptions(QWidget* window, bool helpWindow, Language language) {
    if (!window)
        return;
    for (const LanguageCaption& row : LanguageCaptions()) {
        if (row.helpWindow != helpWindow)
            continue;
        if (auto* label = window->findChild<TLabel*>(row.control)) // a TLabel fits its caption
            label->setText(language == Language::German ? row.german : row.english);
    }
}

} // namespace scrubbix
