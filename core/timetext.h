// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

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

// The long time format in QDateTimeEdit's format syntax, for showing the set time.
QString timeEditFormat(const TimeSettings &settings);

// A date-time value counts days since 30 December 1899; its fraction is the time of day.
// The time as such a fraction of a day.
double dayFraction(QTime time);

// Milliseconds since midnight of a date-time value: scaled to milliseconds, rounded to
// nearest with ties to even, taken modulo one day.
qint64 timeOfDayMsecs(double dateTime);

// Formats a date-time value's time of day in the long time format, always with seconds:
// the designator before ("AMPM h") or after ("h AMPM") for a 12-hour clock, the hour
// with or without a leading zero, then minutes and seconds, each after the locale's
// separator; milliseconds dropped.
QString formatTime(double dateTime, const TimeSettings &settings);

} // namespace quillo
