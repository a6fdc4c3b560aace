#pragma once

#include <QByteArray>
#include <QString>

namespace scrubbix {

// File names as the system holds them, bytes, carried in the game's texts.
// Bytes that are no UTF-8 (a home folder named under a Latin-1 locale) travel
// as U+DC80..U+DCFF, one for each byte, and come back as the same bytes, so a
// name from the environment is used as it is and never as a look-alike.
QString FileNameText(const QByteArray& bytes);
QByteArray FileNameBytes(const QString& text);
// Whether text[i] carries such a byte: one of U+DC80..U+DCFF that is not the
// low half of a pair.
inline bool CarriesNameByte(QStringView text, qsizetype i) {
    const char16_t c = text[i].unicode();
    return c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && QChar::isHighSurrogate(text[i - 1].unicode()));
}

// The folder a file lies in: the path up to its last '/'.
inline QString FolderOf(const QString& path) { return path.left(path.lastIndexOf(u'/')); }

} // namespace scrubbix
