/*
 * Works out where a result belongs in the five-rank table and edits its lines. Qualifies has to
 * come first, since RankFor answers 5 even for a result that beats nobody; MoveDownFrom then frees
 * the rank for WriteEntry.
 */
#include "highscore/HighScoreTable.h"

#include "platform/Cp1252.h"
#include "platform/Error.h"

namespace scrubbix {

TextHolder EmptyTable() { return TextHolder(QStringList(3 * RankCount, QStringLiteral("-")), true); }

int StoredPoints(const QString& line) { return line == u"-" ? 0 : StrToInt(line); }

bool Qualifies(const TextHolder& lines, int points) { return StoredPoints(lines.line(PointsLine(RankCount))) < points; }

int RankFor(const TextHolder& lines, int points) {
    int rank = RankCount;
    // With 500, 400, 300, 200, 100 stored, 350 sets rank to 4, then 3, and stays there. Equal
    // points do not displace an entry.
    for (int k = RankCount - 1; k >= 1; --k)
        if (StoredPoints(lines.line(PointsLine(k))) < points)
            rank = k;
    return rank;
}

void MoveDownFrom(TextHolder& lines, int rank) {
    // Going downwards would copy one entry over those below. Rank 5 moves nothing.
    for (int k = RankCount - 1; k >= rank; --k) {
        lines.setLine(NameLine(k + 1), lines.line(NameLine(k)));
        lines.setLine(PointsLine(k + 1), lines.line(PointsLine(k)));
        lines.setLine(DateLine(k + 1), lines.line(DateLine(k)));
    }
}

void WriteEntry(TextHolder& lines, int rank, const QString& name, int points, const QString& date) {
    lines.setLine(NameLine(rank), name);
    lines.setLine(PointsLine(rank), QString::number(points));
    lines.setLine(DateLine(rank), date);
}

bool NameCharacterAllowed(QChar c) {
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
        return false;
    return cp1252::canEncode(c);
}

QString AllowedNameText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (NameCharacterAllowed(c))
            out.append(c);
    return out;
}

} // namespace scrubbix
