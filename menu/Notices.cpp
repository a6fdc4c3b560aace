/*
 * Turns a notice into its text, colour and clearing timer, and recognises a notice again from text
 * already on display. Recognition compares against the same table that supplies the texts, so a
 * changed wording stays recognisable without further edits.
 */
#include "menu/Notices.h"

namespace scrubbix {
namespace {

struct Texts {
    const char* english;
    const char* german;
};

const Texts& TextsOf(Notice n) {
    // The notice's numeric value is the index here, unchecked: the rows must follow the order of
    // the enum's values, starting at 0, and a new notice needs its row at the matching place.
    static const Texts texts[] = {
        {"Clean the table by using your arrow keys \"up\", \"down\", \"left\" and \"right\"!",
         "Reinigen Sie den Tisch durch Gebrauch der Pfeiltasten!"},
        {"More speed!", "Schneller!"},
        {"Less speed!", "Langsamer!"},
        {"12 new points!", "12 neue Punkte!"},
        {"A lot more speed!", "Viel schneller!"},
        {"Avoid the wall!", "Meiden Sie die Mauer!"},
        {"Life lost. Press Enter to start your next life.", "Leben verloren. Weiter mit der Eingabetaste."},
        {"Game over. Press Enter to continue.", "Game over. Weiter mit der Eingabetaste."},
    };
    return texts[static_cast<int>(n)];
}

} // namespace

QString NoticeText(Notice n, Language language) {
    const Texts& t = TextsOf(n);
    return QString::fromUtf8(language == Language::German ? t.german : t.english);
}

QColor NoticeColour(Notice n) {
    const Rgb c = NoticeRgb(n);
    return QColor(c.red, c.green, c.blue);
}

bool ShowsNotice(const QString& text, Notice n) {
    // Both languages count, so a notice is still recognised if the language changes after it was
    // set.
    return text == NoticeText(n, Language::English) || text == NoticeText(n, Language::German);
}

bool ShowsCrashNotice(const QString& text) {
    return ShowsNotice(text, Notice::LifeLost) || ShowsNotice(text, Notice::GameOver);
}

bool ShowsBonusNotice(const QString& text) {
    for (Notice n : {Notice::LessSpeed, Notice::NewPoints, Notice::ALotMoreSpeed, Notice::AvoidTheWall})
        if (ShowsNotice(text, n))
            return true;
    return false;
}

bool ShowsStartHint(const QString& text, Language language) { return text == NoticeText(Notice::StartHint, language); }

NoticeTimer TimerOf(Notice n) {
    switch (n) {
    case Notice::MoreSpeed: return NoticeTimer::Speed;
    case Notice::LessSpeed:
    case Notice::NewPoints:
    case Notice::ALotMoreSpeed:
    case Notice::AvoidTheWall: return NoticeTimer::Bonus;
    case Notice::StartHint:
    case Notice::LifeLost:
    // These leave the switch and get None, as would a value with no case of its own.
    case Notice::GameOver: break;
    }
    return NoticeTimer::None;
}

} // namespace scrubbix
