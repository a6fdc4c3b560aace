#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace scrubbix::testing {

// The bytes of a high score file: lines joined with CR LF.
inline QByteArray CrLfLines(const QStringList& lines, bool finalLineEnd = true) {
    return (lines.join("\r\n") + (finalLineEnd ? "\r\n" : "")).toLatin1();
}

inline QStringList Hyphens(int n) { return QStringList(n, QStringLiteral("-")); }

// Five ranks: points as given, names and dates marked by rank.
inline QByteArray Ranks(const QStringList& points) {
    QStringList lines;
    for (int k = 0; k < 5; ++k)
        lines << QStringLiteral("name%1").arg(k + 1) << points[k] << QStringLiteral("date%1").arg(k + 1);
    return CrLfLines(lines);
}

} // namespace scrubbix::testing
