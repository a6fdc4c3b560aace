#include "platform/TextHolder.h"

#include "platform/Cp1252.h"
#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace scrubbix {

QString ReadTextFile(const QString& path) {
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw GameError::cannotOpen(path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw GameError::cannotOpen(path);
    return cp1252::decode(bytes);
}

void WriteFileSafely(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    // Replacing by rename would get past a read-only file; it must stay as it is.
    if (info.isDir() || (info.exists() && !info.isWritable()))
        throw GameError::cannotCreate(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw GameError::cannotCreate(path);
}

void TextHolder::setText(const QString& text) {
    lines_.clear();
    finalLineEnd_ = false;
    QString current;
    bool open = false; // a line has started and has no line end yet
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines_.append(current);
            current.clear();
            open = false;
        } else {
            current.append(c);
            open = true;
        }
    }
    if (open)
        lines_.append(current);
    finalLineEnd_ = !text.isEmpty() && !open;
}

QString TextHolder::text() const {
    QString out = lines_.join(QStringLiteral("\r\n"));
    if (finalLineEnd_ && !lines_.isEmpty())
        out += QStringLiteral("\r\n");
    return out;
}

void TextHolder::loadFromFile(const QString& path) { setText(ReadTextFile(path)); }

void TextHolder::saveToFile(const QString& path) const { WriteFileSafely(path, cp1252::encode(text())); }

} // namespace scrubbix
