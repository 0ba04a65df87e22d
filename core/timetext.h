#pragma once
#include <QString>
#include <QTime>

class QLocale;

namespace quillo {

// The parts of the user's regional settings that shape a time of day.
struct TimeSettings {
    bool twelveHour = false;      // 12-hour clock with a morning/afternoon designator
    bool designatorFirst = false; // designator in front of the time (only with twelveHour)
    bool leadingZero = true;      // hours always with two digits
    QString separator = QStringLiteral(":");
    QString amText = QStringLiteral("AM");
    QString pmText = QStringLiteral("PM");

    bool operator==(const TimeSettings &) const = default;
};

// Reads the settings from a locale's own short time format and designator texts.
TimeSettings timeSettingsFromLocale(const QLocale &locale);

// The long time format, always with seconds: "AMPM " prefix or " AMPM" postfix for a
// 12-hour clock, "h" or "hh", then ":mm:ss" with the locale's separator for ':'.
QString longTimeFormat(const TimeSettings &settings);

// The same layout in QDateTimeEdit's format syntax, for showing the set time.
QString timeEditFormat(const TimeSettings &settings);

// A date-time value counts days since 30 December 1899; its fraction is the time of day.
double toDateTimeValue(QTime time);

// Milliseconds since midnight of a date-time value: scaled to milliseconds, rounded to
// nearest with ties to even, taken modulo one day.
qint64 timeOfDayMsecs(double dateTime);

// Formats a date-time value's time of day with the long time format; milliseconds dropped.
QString timeToStr(double dateTime, const TimeSettings &settings);

} // namespace quillo
