#pragma once

#include "platform/Services.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace scrubbix {

// Local time and the user's regional date and time patterns (LC_TIME).
class SystemClock final : public Clock {
public:
    // The patterns of the named locale; "" takes the user's own (LC_ALL, LC_TIME, LANG).
    explicit SystemClock(const char* localeName = "");
    ~SystemClock() override;
    SystemClock(const SystemClock&) = delete;
    SystemClock& operator=(const SystemClock&) = delete;
    // False when the named locale is not installed; the C patterns are used then.
    bool localeFound() const { return found_; }
    QDateTime now() const override;
    QString dateText(const QDateTime& moment) const override;

private:
    void* locale_ = nullptr; // a locale_t
    bool found_ = false;
};

// The date in digits, joined by '/', its day, month and year in the order the
// region's date pattern names them ("%Y年%m月%d日" gives 2023/12/15, "%d %b, %Y"
// 15/12/2023): the date line of a region whose own form the file cannot hold.
QString NumericDate(const char* pattern, const QDate& d);

} // namespace scrubbix
