// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "timeentry.h"

namespace quillo {

namespace {

bool isAfternoon(QTime time)
{
    return time.hour() >= 12;
}

QTime withHMS(QTime time, int hour, int minute, int second)
{
    return {hour, minute, second, time.msec()};
}

// The letter a designator text starts with, folded for comparing without case.
QChar firstLetter(const QString &text)
{
    return text.isEmpty() ? QChar() : text.at(0).toCaseFolded();
}

} // namespace

QList<TimeField> timeFields(const TimeSettings &settings)
{
    QList<TimeField> fields{TimeField::Hour, TimeField::Minute, TimeField::Second};
    if (settings.twelveHour) {
        if (settings.designatorFirst)
            fields.prepend(TimeField::Designator);
        else
            fields.append(TimeField::Designator);
    }
    return fields;
}

FieldRange timeFieldRange(TimeField field, const TimeSettings &settings)
{
    switch (field) {
    case TimeField::Hour:
        return settings.twelveHour ? FieldRange{1, 12} : FieldRange{0, 23};
    case TimeField::Minute:
    case TimeField::Second:
        return {0, 59};
    case TimeField::Designator:
        break;
    }
    return {0, 1};
}

int timeFieldValue(QTime time, TimeField field, const TimeSettings &settings)
{
    switch (field) {
    case TimeField::Hour:
        if (settings.twelveHour)
            return time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        return time.hour();
    case TimeField::Minute:
        return time.minute();
    case TimeField::Second:
        return time.second();
    case TimeField::Designator:
        break;
    }
    return isAfternoon(time) ? 1 : 0;
}

QList<TextSpan> timeFieldSpans(QTime time, const TimeSettings &settings)
{
    // Built the way formatTime lays the text out, field by field.
    const QString text = formatTime(dayFraction(time), settings);
    const QString designator = isAfternoon(time) ? settings.pmText : settings.amText;
    const int designatorLength = int(designator.size());
    const int separatorLength = int(settings.separator.size());
    int hour = time.hour();
    if (settings.twelveHour)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    const int hourLength = (settings.leadingZero || hour >= 10) ? 2 : 1;

    QList<TextSpan> spans;
    int pos = 0;
    if (settings.twelveHour && settings.designatorFirst) {
        spans.append({pos, designatorLength});
        pos += designatorLength + 1;
    }
    spans.append({pos, hourLength});
    pos += hourLength + separatorLength;
    spans.append({pos, 2});
    pos += 2 + separatorLength;
    spans.append({pos, 2});
    pos += 2;
    if (settings.twelveHour && !settings.designatorFirst)
        spans.append({pos + 1, designatorLength});
    Q_ASSERT(spans.constLast().start + spans.constLast().length == text.size());
    return spans;
}

int timeFieldAt(QTime time, const TimeSettings &settings, int position)
{
    const QList<TextSpan> spans = timeFieldSpans(time, settings);
    for (int i = 0; i < spans.size(); ++i) {
        if (position <= spans.at(i).start + spans.at(i).length)
            return i;
    }
    return int(spans.size()) - 1;
}

TimeEntry::TimeEntry(const TimeSettings &settings)
{
    setSettings(settings);
}

void TimeEntry::setSettings(const TimeSettings &settings)
{
    m_settings = settings;
    m_fields = timeFields(settings);
    selectField(0);
}

void TimeEntry::selectField(int index)
{
    m_field = qBound(0, index, int(m_fields.size()) - 1);
    m_pending = -1;
    m_movedOn = false;
}

bool TimeEntry::moveField(int delta)
{
    const int from = m_field;
    selectField(m_field + delta);
    return m_field != from;
}

int TimeEntry::lowest(TimeField f) const
{
    return timeFieldRange(f, m_settings).minimum;
}

int TimeEntry::highest(TimeField f) const
{
    return timeFieldRange(f, m_settings).maximum;
}

std::optional<QTime> TimeEntry::withValue(QTime time, int value) const
{
    const TimeField f = currentField();
    if (value < lowest(f) || value > highest(f))
        return std::nullopt;
    switch (f) {
    case TimeField::Hour: {
        int hour = value;
        if (m_settings.twelveHour) // 12 is the first hour of its half of the day
            hour = value % 12 + (isAfternoon(time) ? 12 : 0);
        return withHMS(time, hour, time.minute(), time.second());
    }
    case TimeField::Minute:
        return withHMS(time, time.hour(), value, time.second());
    case TimeField::Second:
        return withHMS(time, time.hour(), time.minute(), value);
    case TimeField::Designator:
        break;
    }
    return std::nullopt;
}

void TimeEntry::moveOn()
{
    // The last field stays current: the next digit starts it afresh.
    selectField(m_field + 1);
    m_movedOn = true;
}

std::optional<QTime> TimeEntry::type(QChar c, QTime time)
{
    if (!time.isValid())
        return std::nullopt;
    if (c.isDigit() && c.digitValue() >= 0 && c.digitValue() <= 9)
        return typeDigit(c.digitValue(), time);

    const bool separator = c == u':' || c == u'.' || c == u' ' || m_settings.separator.contains(c);
    if (separator)
        return typeSeparator(time);

    if (m_settings.twelveHour && c.isLetter()) {
        const QChar folded = c.toCaseFolded();
        const QChar am = firstLetter(m_settings.amText);
        const QChar pm = firstLetter(m_settings.pmText);
        if (am != pm) {
            if (folded == am)
                return typeDesignator(false, time);
            if (folded == pm)
                return typeDesignator(true, time);
        }
        // The common Latin letters, where the locale's own texts leave them free.
        if (folded == u'a' && pm != u'a')
            return typeDesignator(false, time);
        if (folded == u'p' && am != u'p')
            return typeDesignator(true, time);
    }
    return std::nullopt;
}

std::optional<QTime> TimeEntry::typeText(const QString &text, QTime time)
{
    if (!time.isValid())
        return std::nullopt;
    // Typed into a copy, which becomes this entry only once every key is taken.
    TimeEntry entry = *this;
    entry.m_digitFields = 0;
    for (qsizetype i = 0; i < text.size();) {
        bool afternoon = false;
        std::optional<QTime> next;
        // The designator's whole text, not only its first letter: "PM" would otherwise
        // stop at its 'M', and Korean 오전/오후 at their shared first syllable.
        if (const qsizetype length = entry.designatorAt(text, i, afternoon)) {
            next = entry.typeDesignator(afternoon, time);
            i += length;
        } else {
            next = entry.type(text.at(i), time);
            ++i;
        }
        if (!next)
            return std::nullopt;
        time = *next;
    }
    *this = entry;
    return time;
}

std::optional<QTime> TimeEntry::paste(const QString &text, QTime time)
{
    const QString trimmed = text.trimmed();
    constexpr unsigned wholeTime =
        1U << unsigned(TimeField::Hour) | 1U << unsigned(TimeField::Minute) | 1U << unsigned(TimeField::Second);
    // A copied time put back with the caret in, say, the minutes must not start there.
    TimeEntry fromFirst = *this;
    fromFirst.selectField(0);
    const std::optional<QTime> whole = fromFirst.typeText(trimmed, time);
    if (whole && (fromFirst.m_digitFields & wholeTime) == wholeTime) {
        *this = fromFirst;
        return whole;
    }
    return typeText(trimmed, time);
}

qsizetype TimeEntry::designatorAt(const QString &text, qsizetype at, bool &afternoon) const
{
    if (!m_settings.twelveHour)
        return 0;
    const QStringView rest = QStringView(text).mid(at);
    qsizetype length = 0;
    // The longer text wins where one begins the other.
    for (const bool pm : {false, true}) {
        const QString &designator = pm ? m_settings.pmText : m_settings.amText;
        if (designator.size() > length && rest.startsWith(designator, Qt::CaseInsensitive)) {
            length = designator.size();
            afternoon = pm;
        }
    }
    return length;
}

std::optional<QTime> TimeEntry::typeDigit(int digit, QTime time)
{
    if (currentField() == TimeField::Designator) {
        // Digits belong to the hour that follows the designator; with nothing after it,
        // they have nowhere to go.
        if (m_field + 1 >= m_fields.size())
            return std::nullopt;
        selectField(m_field + 1);
    }
    const TimeField f = currentField();
    m_digitFields |= 1U << unsigned(f);

    if (m_pending >= 0) {
        const std::optional<QTime> filled = withValue(time, m_pending * 10 + digit);
        if (!filled)
            return std::nullopt; // e.g. hour 25: the first digit stays, waiting for a better one
        moveOn();
        return filled;
    }

    const QTime before = time;
    m_movedOn = false;
    if (digit * 10 > highest(f)) {
        // No second digit could follow: the field is full.
        const std::optional<QTime> filled = withValue(time, digit);
        if (!filled)
            return std::nullopt;
        moveOn();
        return filled;
    }
    m_pending = digit;
    m_before = before;
    // A first digit that is not a value of its own (0 of a 12-hour hour) waits for the second.
    return withValue(time, digit).value_or(time);
}

std::optional<QTime> TimeEntry::typeSeparator(QTime time)
{
    if (m_movedOn) {
        // The field already moved on by itself: this separator is that move.
        m_movedOn = false;
        return time;
    }
    if (m_pending >= 0 && !withValue(time, m_pending))
        return std::nullopt; // "0" alone is no 12-hour hour
    if (m_field + 1 < m_fields.size())
        selectField(m_field + 1);
    else
        selectField(m_field);
    return time;
}

std::optional<QTime> TimeEntry::typeDesignator(bool afternoon, QTime time)
{
    const int index = int(m_fields.indexOf(TimeField::Designator));
    selectField(index);
    const int hour = time.hour() % 12 + (afternoon ? 12 : 0);
    moveOn();
    return withHMS(time, hour, time.minute(), time.second());
}

std::optional<QTime> TimeEntry::erase()
{
    if (m_pending < 0)
        return std::nullopt;
    m_pending = -1;
    m_movedOn = false;
    return m_before;
}

QTime TimeEntry::stepped(QTime time, int steps) const
{
    if (!time.isValid())
        return time;
    auto wrap = [](int value, int count) { return ((value % count) + count) % count; };
    int hour = time.hour(), minute = time.minute(), second = time.second();
    switch (currentField()) {
    case TimeField::Designator:
        if (wrap(steps, 2) == 1)
            hour = (hour + 12) % 24;
        break;
    case TimeField::Hour:
        if (m_settings.twelveHour)
            hour = (hour / 12) * 12 + wrap(hour % 12 + steps, 12);
        else
            hour = wrap(hour + steps, 24);
        break;
    case TimeField::Minute:
        minute = wrap(minute + steps, 60);
        break;
    case TimeField::Second:
        second = wrap(second + steps, 60);
        break;
    }
    return withHMS(time, hour, minute, second);
}

} // namespace quillo
