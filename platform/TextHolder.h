#pragma once

#include "platform/FileCache.h"

#include <QString>
#include <QStringList>

namespace scrubbix {

// A hidden multi-line holder used as the line buffer of a text file.
// CR LF, a lone CR and a lone LF each end a line; a line the holder lacks reads
// as empty, and storing into it changes nothing. Written back with CR LF between
// lines and a final line end only where the file read had one. Windows-1252 on disk.
class TextHolder {
public:
    TextHolder() = default;
    explicit TextHolder(QStringList lines, bool finalLineEnd = true)
        : lines_(std::move(lines)), finalLineEnd_(finalLineEnd) {}

    // Throws "Cannot open file <path>". The file the holder was last loaded from,
    // unchanged since and with the holder unchanged too, is not read again.
    void loadFromFile(const QString& path);
    void saveToFile(const QString& path) const; // throws "Cannot create file <path>"

    void setText(const QString& text);
    QString text() const;

    int count() const { return int(lines_.size()); }
    QString line(int n) const { return n >= 0 && n < count() ? lines_[n] : QString(); }
    void setLine(int n, const QString& text) {
        if (n >= 0 && n < count()) {
            lines_[n] = text;
            loaded_.clear();
        }
    }
    const QStringList& lines() const { return lines_; }

private:
    QStringList lines_;
    bool finalLineEnd_ = false;
    // The file the lines were read from, while they still hold just that.
    struct Read {};
    FileCache<Read> loaded_;
};

// Reads a whole Windows-1252 text file of at most TextFileCap bytes;
// throws "Cannot open file <path>".
QString ReadTextFile(const QString& path, FileStamp* stamp = nullptr);

} // namespace scrubbix
