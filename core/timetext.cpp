// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "timetext.h"

#include <QLocale>

#include <cmath>

namespace quillo {

namespace {

// Reads a locale's clock conventions into a TimeSettings and lays times of day out by them.
// timeSettingsFromLocale fills the settings, and formatTime and timeEditFormat then place the same
// fields in the same order, so a change to one layout needs the same change in the other. Times
// travel as fractions of a day: dayFraction makes them, and timeOfDayMsecs turns them back into
// the whole milliseconds that formatTime splits.
constexpr qint64 msecsPerDay = 86'400'000;

// Strips QDateTime-format quoting ('...' and '' for a quote) from a literal run.
QString unquote(const QString &literal)
{
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal.at(i) == u'\'') {
            // A doubled quote yields one and is consumed as a pair; a lone quote only delimits and
            // is dropped, so 'o''clock' gives o'clock.
            if (i + 1 < literal.size() && literal.at(i + 1) == u'\'') {
                out += u'\'';
                ++i;
            }
            continue;
        }
        out += literal.at(i);
    }
    return out;
}

// Quotes text so QDateTimeEdit shows it literally.
QString quote(const QString &text)
{
    // Two quotes with nothing between them would be read as a literal quote character.
    if (text.isEmpty())
        return {};
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

TimeSettings timeSettingsFromLocale(const QLocale &locale)
{
    TimeSettings s;
    const QString format = locale.timeFormat(QLocale::ShortFormat);

    // Walk the format outside quotes to find the hour, minute and designator fields.
    qsizetype hourPos = -1, hourEnd = -1, minutePos = -1, designatorPos = -1;
    bool inQuote = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A doubled quote flips the state twice and so leaves it unchanged.
        if (c == u'\'') {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            continue;
        if ((c == u'h' || c == u'H') && hourPos < 0) {
            hourPos = i;
            hourEnd = i;
            while (hourEnd < format.size() && format.at(hourEnd) == c)
                ++hourEnd;
            s.leadingZero = hourEnd - hourPos >= 2;
            // The loop's own ++i then lands on hourEnd, the first character after the run.
            i = hourEnd - 1;
        } else if (c == u'm' && minutePos < 0) {
            minutePos = i;
        } else if ((c == u'a' || c == u'A') && designatorPos < 0) {
            designatorPos = i;
        }
    }

    // The designator alone decides this; whether the hour is written h or H is not consulted.
    s.twelveHour = designatorPos >= 0;
    s.designatorFirst = s.twelveHour && hourPos >= 0 && designatorPos < hourPos;
    // "HH:mm" has hourEnd 2 and minutePos 3, which gives ":". With the minute first, or directly
    // behind the hour, the default separator stays.
    if (hourPos >= 0 && minutePos > hourEnd) {
        const QString separator = unquote(format.mid(hourEnd, minutePos - hourEnd));
        if (!separator.isEmpty())
            s.separator = separator;
    }
    if (!locale.amText().isEmpty())
        s.amText = locale.amText();
    if (!locale.pmText().isEmpty())
        s.pmText = locale.pmText();
    return s;
}

QString timeEditFormat(const TimeSettings &s)
{
    QString format;
    // "Ap": the locale's designator texts in their own case, as the time text has them.
    if (s.twelveHour && s.designatorFirst)
        format += QStringLiteral("Ap ");
    if (s.twelveHour)
        format += s.leadingZero ? QStringLiteral("hh") : QStringLiteral("h");
    else
        format += s.leadingZero ? QStringLiteral("HH") : QStringLiteral("H");
    // Unquoted, a separator holding a letter such as h would be taken for a field.
    format += quote(s.separator) + QStringLiteral("mm") + quote(s.separator) + QStringLiteral("ss");
    if (s.twelveHour && !s.designatorFirst)
        format += QStringLiteral(" Ap");
    return format;
}

double dayFraction(QTime time)
{
    return double(time.msecsSinceStartOfDay()) / double(msecsPerDay);
}

qint64 timeOfDayMsecs(double dateTime)
{
    // nearbyint rounds ties to even under the default rounding mode.
    const double scaled = std::nearbyint(dateTime * double(msecsPerDay));
    // Rounding comes first, so a value a hair below midnight becomes a full day and wraps to 0
    // here. fmod keeps the sign: -0.25 gives -21,600,000, which the next step lifts to 64,800,000
    // (18:00).
    auto msecs = qint64(std::fmod(scaled, double(msecsPerDay)));
    if (msecs < 0)
        msecs += msecsPerDay;
    return msecs;
}

QString formatTime(double dateTime, const TimeSettings &s)
{
    const qint64 msecs = timeOfDayMsecs(dateTime);
    const int hour = int(msecs / 3'600'000);
    // 45,296,789 ms is 754 whole minutes, so hour 12, minute 34, second 56.
    const int minute = int(msecs / 60'000 % 60);
    const int second = int(msecs / 1000 % 60);

    int shownHour = hour;
    QString designator;
    if (s.twelveHour) {
        designator = hour < 12 ? s.amText : s.pmText;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        shownHour = hour % 12 == 0 ? 12 : hour % 12;
    }

    QString text;
    text.reserve(24);
    if (s.twelveHour && s.designatorFirst)
        text += designator + u' ';
    text += s.leadingZero ? twoDigits(shownHour) : QString::number(shownHour);
    text += s.separator + twoDigits(minute) + s.separator + twoDigits(second);
    if (s.twelveHour && !s.designatorFirst)
        text += u' ' + designator;
    return text;
}

} // namespace quillo
