#pragma once

#include "platform/FileNames.h"

#include <QString>
#include <exception>
#include <functional>

namespace scrubbix {

// The one error type of the game: a failed file, picture or number operation.
// Its text is shown in the error box followed by a full stop.
class GameError : public std::exception {
public:
    explicit GameError(QString text) : text_(std::move(text)), utf8_(text_.toUtf8()) {}
    const QString& text() const { return text_; }
    const char* what() const noexcept override { return utf8_.constData(); }

    static GameError cannotOpen(const QString& path) {
        return GameError(QStringLiteral("Cannot open file %1").arg(ShownFileName(path)));
    }
    static GameError cannotCreate(const QString& path) {
        return GameError(QStringLiteral("Cannot create file %1").arg(ShownFileName(path)));
    }
    // Memory that ran out, as the platform's default report names it.
    static GameError outOfMemory() { return GameError(QStringLiteral("Out of memory")); }
    static GameError notAnInteger(const QString& text) {
        return GameError(QStringLiteral("'%1' is not a valid integer value").arg(Quoted(text)));
    }

    // A file name as it can be shown: the bytes of the name that are no UTF-8
    // (carried as U+DC80..U+DCFF, see FileNameText) each as U+FFFD.
    static QString ShownFileName(QString path) {
        for (qsizetype i = 0; i < path.size(); ++i)
            if (CarriesNameByte(path, i))
                path[i] = QChar::ReplacementCharacter;
        return path;
    }

    // A value as it is quoted in an error text: cut to QuotedLength characters
    // and an ellipsis, so that a long line never makes the box wider than the screen.
    static constexpr qsizetype QuotedLength = 40;
    static QString Quoted(const QString& value) {
        if (value.size() <= QuotedLength)
            return value;
        const qsizetype keep = value[QuotedLength - 1].isHighSurrogate() ? QuotedLength - 1 : QuotedLength;
        return value.left(keep) + QChar(0x2026);
    }

private:
    QString text_;
    QByteArray utf8_;
};

class ErrorReport {
public:
    virtual ~ErrorReport() = default;
    // The message box titled "Scrubbix!" with an error icon; the text gets a full stop.
    virtual void show(const QString& text) = 0;
    // True while a box is open: the game stands still under it.
    virtual bool showing() const = 0;
};

// Runs a handler as the event loop does: a GameError ends it there and is shown.
void RunReported(ErrorReport& errors, const std::function<void()>& handler);

// A whole number: an optional sign and decimal digits, within 32 bits.
int StrToInt(const QString& text);

} // namespace scrubbix
