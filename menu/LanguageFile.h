#pragma once

#include "platform/Paths.h"
#include "platform/TextHolder.h"

#include <QString>
#include <optional>

namespace scrubbix {

// The two languages of every text, by the digit the language file holds.
enum class Language { English = 1, German = 2 };

// The language file as read: its first line names the language. The lines after
// it and the file's line ends go back to the file as they were read.
class LanguageFile {
public:
    // Before its first read the holder has one line that names no language.
    LanguageFile(DataLocations locations, const QString& placeholder)
        : locations_(std::move(locations)), lines_(QStringList{placeholder}) {}

    QString path() const { return locations_.written(LanguageFileName); }

    // Gives the player a copy of their own before the first read (per user only).
    // Throws "Cannot open file <program folder's copy>" or "Cannot create file <path>".
    void seed() const { SeedWrittenFile(locations_, LanguageFileName); }

    // Throws "Cannot open file <path>" and leaves the lines as they were. A file
    // unchanged since the last read is not read again.
    void load() { lines_.loadFromFile(path()); }
    // Replaces the file whole; throws "Cannot create file <path>". Per user, the
    // file's folder is made first where it is missing.
    void save() const { lines_.saveToFile(PathForWriting(locations_, LanguageFileName)); }

    // The language the first line names: exactly "1" or "2"; anything else names none.
    std::optional<Language> language() const;
    // The first line becomes the language's digit; an empty file gets the digit as its only text.
    void setLanguage(Language language);

    QString line(int n) const { return lines_.line(n); }
    const QStringList& lines() const { return lines_.lines(); }

private:
    DataLocations locations_;
    TextHolder lines_;
};

} // namespace scrubbix
