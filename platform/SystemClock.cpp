/*
 * Supplies the local time and turns a moment into one line of text in the style of a C library
 * locale. The constructor opens that locale once, and dateText formats the date and the time
 * separately with its patterns, decoding the bytes to Unicode. Each half is then tested against
 * Windows-1252 on its own, so a date can fall back to digits while the time keeps its regional
 * form.
 */
#include "platform/SystemClock.h"

#include "platform/Cp1252.h"

#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <vector>

namespace scrubbix {

SystemClock::SystemClock(const char* localeName) {
    locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, localeName, locale_t(0));
    found_ = loc != locale_t(0);
    // The handle is replaced by the C locale's, so formatting still has patterns to read; found_
    // keeps the result of the first attempt.
    if (!found_)
        loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", locale_t(0));
    locale_ = loc;
}

SystemClock::~SystemClock() {
    if (locale_)
        freelocale(static_cast<locale_t>(locale_));
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

namespace {

QString decodeFor(locale_t loc, const char* bytes, qsizetype n) {
    const char* codeset = nl_langinfo_l(CODESET, loc);
    if (std::strcmp(codeset, "UTF-8") == 0)
        return QString::fromUtf8(bytes, n);
    // The codeset name comes from the locale; one Qt has no decoder for is read as Latin-1, which
    // maps every byte to some character.
    QStringDecoder decoder(codeset);
    return decoder.isValid() ? decoder.decode(QByteArrayView(bytes, n)) : QString::fromLatin1(bytes, n);
}

QString formatted(locale_t loc, nl_item pattern, const std::tm& tm) {
    char buffer[256];
    // strftime_l returns the length without the terminator, or 0 when the result does not fit,
    // which leaves an empty text.
    const std::size_t n = strftime_l(buffer, sizeof buffer, nl_langinfo_l(pattern, loc), &tm, loc);
    return decodeFor(loc, buffer, qsizetype(n));
}

bool FileCanHold(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return cp1252::canEncode(c); });
}

} // namespace

QString NumericDate(const char* pattern, const QDate& d) {
    enum Field { Day, Month, Year };
    std::vector<Field> order;
    bool shortYear = false;
    // Only the first mention of a field fixes its place; repeats are ignored.
    auto add = [&](Field f) {
        if (std::find(order.begin(), order.end(), f) == order.end())
            order.push_back(f);
    };
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        // The test of *p comes first because strchr also finds the terminating null, which would
        // carry the scan past the pattern's end.
        while (*p && std::strchr("_-0^#EO123456789", *p))
            ++p; // flags, widths and the alternative forms
        switch (*p) {
        case 'd':
        case 'e': add(Day); break;
        case 'm':
        case 'b':
        case 'B':
        case 'h': add(Month); break;
        case 'y':
        case 'g':
            // A year already in the order came from a specifier such as %C, so "%C%y" keeps four
            // digits, while "%y" alone makes 2023 into 23.
            shortYear = std::find(order.begin(), order.end(), Year) == order.end();
            add(Year);
            break;
        case 'C': // the century: with %y after it, the whole year
        case 'Y':
        case 'G': add(Year); break;
        case 'D': // %m/%d/%y
            add(Month);
            add(Day);
            add(Year);
            shortYear = true;
            break;
        case 'F':
            add(Year);
            add(Month);
            add(Day);
            break;
        // A pattern ending in a bare % steps back, so the loop's own increment lands on the
        // terminator.
        case '\0': --p; break;
        default: break;
        }
    }
    // Fields the pattern never named follow in this order, so the result has three parts even for
    // an empty pattern.
    for (Field f : {Day, Month, Year})
        add(f);
    QStringList parts;
    for (Field f : order) {
        if (f == Day)
            parts << QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
        else if (f == Month)
            parts << QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
        else if (shortYear)
            parts << QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'));
        else
            parts << QString::number(d.year());
    }
    return parts.join(u'/');
}

QString SystemClock::dateText(const QDateTime& moment) const {
    const auto loc = static_cast<locale_t>(locale_);
    const QDate d = moment.date();
    const QTime t = moment.time();
    std::tm tm{};
    tm.tm_year = d.year() - 1900;
    tm.tm_mon = d.month() - 1;
    tm.tm_mday = d.day();
    tm.tm_hour = t.hour();
    tm.tm_min = t.minute();
    tm.tm_sec = t.second();
    // Qt counts Monday as 1 to Sunday as 7, while tm wants Sunday as 0.
    tm.tm_wday = d.dayOfWeek() % 7;
    tm.tm_yday = d.dayOfYear() - 1;
    tm.tm_isdst = -1;
    // The date line goes into a Windows-1252 file: a pattern whose text the file
    // cannot hold (Arabic month names, 年, 時, 오전) gives way to digits.
    QString text = formatted(loc, D_FMT, tm);
    if (!FileCanHold(text))
        text = NumericDate(nl_langinfo_l(D_FMT, loc), d);
    // T_FMT carries the region's clock: "%H:%M:%S" for de_DE, 12-hour with AM/PM for en_US.
    // Digits alone are the 24-hour clock: without its AM or PM a 12-hour time could be either.
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0) {
        QString time = formatted(loc, T_FMT, tm);
        if (!FileCanHold(time))
            time = t.toString(QStringLiteral("HH:mm:ss"));
        text += u' ' + time;
    }
    return text;
}

} // namespace scrubbix
