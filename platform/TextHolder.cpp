#include "platform/TextHolder.h"

#include "platform/Cp1252.h"

namespace scrubbix {

QString ReadTextFile(const QString& path) { return cp1252::decode(ReadFileCapped(path, TextFileCap)); }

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
