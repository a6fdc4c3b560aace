// The high score rules over any file: qualification, the rank, moving the
// entries down and writing the new one. A file that cannot be read as numbers
// fails with the game's error and nothing else.
#include "highscore/HighScoreTable.h"
#include "platform/Cp1252.h"
#include "platform/Error.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace scrubbix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    std::int32_t points = 0;
    std::memcpy(&points, data, 4);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    // The file, and after a NUL byte the name typed into the box.
    const qsizetype nul = bytes.indexOf('\0');
    const QString file = cp1252::decode(nul < 0 ? bytes : bytes.left(nul));
    const bool finalLineEnd = file.endsWith(u'\r') || file.endsWith(u'\n');
    TextHolder lines;
    lines.setText(file);
    const QString name = AllowedNameText(cp1252::decode(nul < 0 ? QByteArray() : bytes.mid(nul + 1)));
    for (QChar c : name)
        if (!NameCharacterAllowed(c) || c == u'\r' || c == u'\n')
            std::abort();

    const int count = lines.count();
    const QString text = lines.text();
    try {
        if (!Qualifies(lines, points))
            return 0;
        const int rank = RankFor(lines, points);
        if (rank < 1 || rank > RankCount)
            std::abort();
        MoveDownFrom(lines, rank);
        WriteEntry(lines, rank, name, points, QStringLiteral("15.12.2023 07:17:42"));
    } catch (const GameError& e) {
        // A quoted value stays short, whatever the line held.
        if (e.text().size() > GameError::QuotedLength + 40)
            std::abort();
        if (lines.text() != text)
            std::abort(); // a failed test changes nothing
        return 0;
    }
    if (lines.count() != count)
        std::abort();
    // Written out and read back, the lines stay as they are. (A last line left
    // empty in a file without a final line end is written as a final line end,
    // and reads back as a missing line, which reads as empty.)
    TextHolder stored;
    stored.setText(cp1252::decode(cp1252::encode(lines.text())));
    QStringList expected = lines.lines();
    if (!finalLineEnd && !expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    if (stored.lines() != expected)
        std::abort();
    return 0;
}
