#pragma once

#include <QByteArray>
#include <QString>

namespace scrubbix::cp1252 {

// Windows-1252. The five unassigned bytes map to the C1 controls of the same
// value, so every byte sequence survives a read and a write unchanged.
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text); // characters without a byte become '?'
bool canEncode(QChar c);

} // namespace scrubbix::cp1252
