#include "menu/LanguageFile.h"

namespace scrubbix {

std::optional<Language> LanguageFile::language() const {
    const QString first = lines_.line(0);
    if (first == QLatin1String("1"))
        return Language::English;
    if (first == QLatin1String("2"))
        return Language::German;
    return std::nullopt;
}

void LanguageFile::setLanguage(Language language) {
    const QString digit = QString::number(static_cast<int>(language));
    // An empty file has no first line to replace.
    if (lines_.count() == 0)
        lines_.setText(digit);
    else
        lines_.setLine(0, digit);
}

} // namespace scrubbix
