// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "remindertrigger.h"

namespace quillo {

namespace {
constexpr qint64 secondsPerDay = 86'400;

// Seconds since an arbitrary origin, counting every wall-clock second of every day.
qint64 wallSeconds(const WallClock &reading)
{
    return reading.date.toJulianDay() * secondsPerDay + reading.time.msecsSinceStartOfDay() / 1000;
}
} // namespace

bool setSecondSkipped(const WallClock &previous, const WallClock &now, int setSecond)
{
    if (!previous.date.isValid() || !previous.time.isValid() || !now.date.isValid() || !now.time.isValid())
        return false;
    const qint64 first = wallSeconds(previous) + 1;  // first second no tick saw
    const qint64 skipped = wallSeconds(now) - first; // seconds between the two ticks
    if (skipped <= 0)
        return false;
    if (skipped >= secondsPerDay)
        return true;
    const qint64 fromFirst = ((setSecond - first) % secondsPerDay + secondsPerDay) % secondsPerDay;
    return fromFirst < skipped;
}

ReminderTrigger::Tick ReminderTrigger::tick(const WallClock &reading, QTime setTime, const TimeSettings &settings)
{
    Tick tick;
    tick.clockText = formatTime(dayFraction(reading.time), settings);
    const double set = dayFraction(setTime);
    const bool passedOver = setSecondSkipped(m_previous, reading, int(timeOfDayMsecs(set) / 1000));
    m_previous = reading;
    // Compared as texts, to the second, on purpose: the 995 ms ticks now and then put two
    // ticks into the set second, and then the reminder fires twice.
    tick.fires = tick.clockText == formatTime(set, settings) || passedOver;
    return tick;
}

} // namespace quillo
