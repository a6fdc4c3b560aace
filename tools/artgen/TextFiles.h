#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace artgen {

struct TextFile {
    QString relativePath;
    QByteArray bytes; // Windows-1252, CR LF
};

// Help texts (from the UTF-8 sources in tools/help/), the default language
// file and the empty high score list.
std::vector<TextFile> makeTextFiles(const QString& sourceDir);

// Windows-1252 bytes with CR LF line ends and a final CR LF; stops the program
// on a character that has no byte.
QByteArray toWindows1252Lines(const QString& text, const QString& what);

} // namespace artgen
