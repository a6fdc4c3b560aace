#pragma once

#include "platform/Cp1252.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace scrubbix::testing {

// The bytes of a high score file: lines in the file's code page, joined with CR LF.
inline QByteArray CrLfLines(const QStringList& lines, bool finalLineEnd = true) {
    return cp1252::encode(lines.join("\r\n") + (finalLineEnd ? "\r\n" : ""));
}

inline QStringList Hyphens(int n) { return QStringList(n, QStringLiteral("-")); }

// The lines of five ranks: points as given, names and dates marked by rank so
// that a move shows whether all three lines of a rank travelled together.
inline QStringList RankLines(const QStringList& points) {
    QStringList lines;
    for (int k = 0; k < 5; ++k)
        lines << QStringLiteral("name%1").arg(k + 1) << points[k] << QStringLiteral("date%1").arg(k + 1);
    return lines;
}

inline QByteArray Ranks(const QStringList& points) { return CrLfLines(RankLines(points)); }

// Five results of one player on one day, with the points as given.
inline QByteArray Results(const QList<int>& points) {
    QStringList lines;
    for (int p : points)
        lines << QStringLiteral("Someone") << QString::number(p) << QStringLiteral("01.01.2000");
    return CrLfLines(lines);
}

} // namespace scrubbix::testing
