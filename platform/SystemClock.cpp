#include "platform/QtServices.h"

#include <clocale>
#include <ctime>
#include <langinfo.h>

namespace scrubbix {

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

namespace {
QString strftimeText(const char* pattern, const std::tm& tm) {
    char buffer[128];
    const std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &tm);
    return QString::fromLocal8Bit(buffer, qsizetype(n));
}
} // namespace

QString SystemClock::dateText(const QDateTime& moment) const {
    static const bool localeSet = std::setlocale(LC_TIME, "") != nullptr;
    Q_UNUSED(localeSet);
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
    QString text = strftimeText(nl_langinfo(D_FMT), tm);
    // T_FMT carries the region's clock: "%H:%M:%S" for de_DE, "%r" (12-hour with AM/PM) for en_US.
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
        text += u' ' + strftimeText(nl_langinfo(T_FMT), tm);
    return text;
}

} // namespace scrubbix
