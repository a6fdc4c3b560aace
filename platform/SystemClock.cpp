#include "platform/QtServices.h"

#include <QStringDecoder>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <locale.h>

namespace scrubbix {

SystemClock::SystemClock(const char* localeName) {
    locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, localeName, locale_t(0));
    found_ = loc != locale_t(0);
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
    QStringDecoder decoder(codeset);
    return decoder.isValid() ? decoder.decode(QByteArrayView(bytes, n)) : QString::fromLatin1(bytes, n);
}

QString formatted(locale_t loc, nl_item pattern, const std::tm& tm) {
    char buffer[256];
    const std::size_t n = strftime_l(buffer, sizeof buffer, nl_langinfo_l(pattern, loc), &tm, loc);
    return decodeFor(loc, buffer, qsizetype(n));
}

} // namespace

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
    tm.tm_wday = d.dayOfWeek() % 7;
    tm.tm_yday = d.dayOfYear() - 1;
    tm.tm_isdst = -1;
    QString text = formatted(loc, D_FMT, tm);
    // T_FMT carries the region's clock: "%H:%M:%S" for de_DE, 12-hour with AM/PM for en_US.
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
        text += u' ' + formatted(loc, T_FMT, tm);
    return text;
}

} // namespace scrubbix
