#include "platform/TextHolder.h"

#include "platform/Cp1252.h"

namespace scrubbix {

QString ReadTextFile(const QString& path, FileStamp* stamp) {
    return cp1252::decode(ReadFileCapped(path, TextFileCap, stamp));
}

void TextHolder::setText(const QString& text) {
    loaded_.clear();
    lines_.clear();
    qsizetype start = 0; // where the current line begins
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines_.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    const bool open = start < text.size(); // a last line without a line end
    if (open)
        lines_.append(text.sliced(start));
    finalLineEnd_ = !text.isEmpty() && !open;
}

QString TextHolder::text() const {
    QString out = lines_.join(QStringLiteral("\r\n"));
    if (finalLineEnd_ && !lines_.isEmpty())
        out += QStringLiteral("\r\n");
    return out;
}

void TextHolder::loadFromFile(const QString& path) {
    // The help window looks at the language file every second: an unchanged
    // file costs one look at its stamp, however much it holds.
    if (loaded_.find(path))
        return;
    FileStamp stamp;
    setText(ReadTextFile(path, &stamp));
    loaded_.keep(path, stamp, {});
}

void TextHolder::saveToFile(const QString& path) const { WriteFileSafely(path, cp1252::encode(text())); }

} // namespace scrubbix
