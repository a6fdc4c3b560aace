#include "game/Notice.h"

namespace scrubbix {
namespace {

struct Message {
    const char* english;
    const char* german;
    QRgb colour;
};

constexpr QRgb Yellow = 0xFFFFFF00;
constexpr QRgb Lime = 0xFF00FF00;
constexpr QRgb Red = 0xFFFF0000;

const Message& MessageOf(Notice n) {
    static const Message messages[] = {
        {"Clean the table by using your arrow keys \"up\", \"down\", \"left\" and \"right\"!",
         "Reinigen Sie den Tisch durch Gebrauch der Pfeiltasten!", Yellow},
        {"More speed!", "Schneller!", Yellow},
        {"Less speed!", "Langsamer!", Lime},
        {"12 new points!", "12 neue Punkte!", Lime},
        {"A lot more speed!", "Viel schneller!", Red},
        {"Avoid the wall!", "Meiden Sie die Mauer!", Red},
        {"Life lost. Press Enter to start your next life.", "Leben verloren. Weiter mit der Eingabetaste.", Yellow},
        {"Game over. Press Enter to continue.", "Game over. Weiter mit der Eingabetaste.", Yellow},
    };
    return messages[static_cast<int>(n)];
}

} // namespace

QString NoticeText(Notice n, int language) {
    const Message& m = MessageOf(n);
    return QString::fromUtf8(language == 2 ? m.german : m.english);
}

QColor NoticeColour(Notice n) { return QColor::fromRgb(MessageOf(n).colour); }

bool ShowsNotice(const QString& text, Notice n) { return text == NoticeText(n, 1) || text == NoticeText(n, 2); }

bool ShowsCrashNotice(const QString& text) {
    return ShowsNotice(text, Notice::LifeLost) || ShowsNotice(text, Notice::GameOver);
}

bool ShowsBonusNotice(const QString& text) {
    for (Notice n : {Notice::LessSpeed, Notice::NewPoints, Notice::ALotMoreSpeed, Notice::AvoidTheWall})
        if (ShowsNotice(text, n))
            return true;
    return false;
}

bool ShowsStartHint(const QString& text, int language) { return text == NoticeText(Notice::StartHint, language); }

} // namespace scrubbix
