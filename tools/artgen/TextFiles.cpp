/*
 * Turns Unicode help texts into Windows-1252 files held in memory and adds two fixed ones. Each
 * help source is read as UTF-8, brought to one kind of line end and then encoded character by
 * character. Errors do not come back to the caller: an unreadable source or a character with no
 * byte ends the whole program with exit code 1.
 */
#include "TextFiles.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace artgen {
namespace {

// Characters that Windows-1252 puts in 0x80..0x9F.
constexpr char16_t kHighTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int windows1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The position in the table gives the byte: U+2122 stands at index 25 and becomes 0x99. Zero
    // entries mark bytes with no character, and the control characters U+0080 to U+009F find no
    // entry and give -1.
    for (int i = 0; i < 32; ++i) {
        if (kHighTable[i] == c && c != 0)
            return 0x80 + i;
    }
    return -1;
}

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "scrubbix-artgen: %s\n", qPrintable(message));
    std::exit(1);
}

QString readUtf8(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

} // namespace

QByteArray toWindows1252Lines(const QString& text, const QString& what) {
    QString normalised = text;
    normalised.remove(QChar(0xFEFF));
    // Must come before the trimming, which looks for line feeds alone and would stop at a carriage
    // return. A text of nothing but line ends shrinks to a single one.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (normalised.endsWith(QLatin1Char('\n')))
        normalised.chop(1);
    normalised += QLatin1Char('\n');

    QByteArray out;
    for (QChar c : normalised) {
        if (c == QLatin1Char('\n')) {
            out.append("\r\n");
            continue;
        }
        const int byte = windows1252Byte(c.unicode());
        if (byte < 0)
            fail(QStringLiteral("%1: U+%2 has no Windows-1252 byte")
                     .arg(what)
                     .arg(c.unicode(), 4, 16, QLatin1Char('0')));
        out.append(char(byte));
    }
    return out;
}

std::vector<TextFile> makeTextFiles(const QString& sourceDir) {
    const char* help[] = {"Content", "Inhalt", "Technical problems", "Technisches", "Information", "Info"};
    std::vector<TextFile> files;
    for (const char* name : help) {
        const QString source = QStringLiteral("%1/tools/help/%2.txt").arg(sourceDir, QLatin1String(name));
        files.push_back({QStringLiteral("data/Help/%1.sbx").arg(QLatin1String(name)),
                         toWindows1252Lines(readUtf8(source), QLatin1String(name))});
    }
    // English is the language until the player picks another one.
    files.push_back({QStringLiteral("data/Language/Language.sbx"), QByteArray("1\r\n")});
    // An empty top-five list.
    files.push_back({QStringLiteral("data/High Score/High Score.sbx"), QByteArray("-\r\n").repeated(15)});
    return files;
}

} // namespace artgen
