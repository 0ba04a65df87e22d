// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Typing a time of day field by field, as a time picker takes it from the keyboard.
#include "timetext.h"

#include <QList>
#include <QTime>

#include <optional>

namespace quillo {

// The fields a time of day is shown in.
enum class TimeField { Designator, Hour, Minute, Second };

// The fields in the order the settings show them.
QList<TimeField> timeFields(const TimeSettings &settings);

// The values a field runs through, both ends included: a 12-hour hour 1..12, a 24-hour
// one 0..23, minutes and seconds 0..59, the designator 0 (morning) or 1 (afternoon).
struct FieldRange {
    int minimum = 0;
    int maximum = 0;
    bool operator==(const FieldRange &) const = default;
};
FieldRange timeFieldRange(TimeField field, const TimeSettings &settings);

// A field's value in a time as the clock shows it: 12 for the hour of midnight or noon on
// a 12-hour clock, 1 for the afternoon's designator.
int timeFieldValue(QTime time, TimeField field, const TimeSettings &settings);

// Where one field stands in a time text: its first character and its length.
struct TextSpan {
    int start = 0;
    int length = 0;
    bool operator==(const TextSpan &) const = default;
};

// The place of each field, in timeFields() order, in the time's text as formatTime shows it.
QList<TextSpan> timeFieldSpans(QTime time, const TimeSettings &settings);

// The field a caret position in that text belongs to: the first field that ends at or
// after it, so a position just behind a field's last character is still that field's.
int timeFieldAt(QTime time, const TimeSettings &settings, int position);

// The state of typing into one time: which field is current, the digit typed into it so
// far, and whether the last key moved on by itself. Every accepted key gives the new
// time at once; a refused key leaves the time as it was.
//
// Digits replace the current field. A field moves on by itself once it is full: two
// digits, or one that no second digit could extend (hour 3 of a 24-hour clock, minute 6).
// A separator (the settings' own, ':', '.' or a blank) moves to the next field, except
// right after a field moved on by itself: then it is taken as that move. A letter that
// starts one of the designator texts (or 'a'/'p' where those texts leave them free)
// sets the designator. In a text typed at once (a paste, an input method's commit) a
// designator's whole text, as the picker shows it, is one key.
class TimeEntry {
public:
    explicit TimeEntry(const TimeSettings &settings = {});

    // New settings end any typing in progress and select the first field.
    void setSettings(const TimeSettings &settings);
    const TimeSettings &settings() const { return m_settings; }

    const QList<TimeField> &fields() const { return m_fields; }
    int field() const { return m_field; }
    TimeField currentField() const { return m_fields.at(m_field); }

    // Makes a field current with nothing typed into it yet; out of range is clamped.
    void selectField(int index);
    // Moves to the field `delta` places on, stopping at either end; false if it could not move.
    bool moveField(int delta);

    // A typed character: the new time, or nothing when the character is refused.
    std::optional<QTime> type(QChar c, QTime time);
    // A text typed at once, from the current field: all or nothing, so a text refused
    // anywhere gives nothing and leaves the entry as it was.
    std::optional<QTime> typeText(const QString &text, QTime time);
    // A pasted text, blanks around it left out. A whole time (a digit for the hour, the
    // minute and the second) is typed from the first field, wherever the caret is, so any
    // time the picker shows pastes back as that time; less than that goes into the fields
    // from the current one on, as typed. All or nothing, as typeText.
    std::optional<QTime> paste(const QString &text, QTime time);
    // Backspace or Delete: takes back the digit typed into the current field, giving the
    // field its value from before; nothing when no digit is pending.
    std::optional<QTime> erase();
    // The time with the current field stepped, wrapping at its ends (59 -> 00) and leaving
    // the other fields alone; a 12-hour hour runs 12, 1, ..., 11 and keeps its designator.
    QTime stepped(QTime time, int steps) const;

    // Whether a digit has been typed into the current field and a second may follow.
    bool digitPending() const { return m_pending >= 0; }

private:
    int lowest(TimeField f) const;
    int highest(TimeField f) const;
    std::optional<QTime> typeDigit(int digit, QTime time);
    std::optional<QTime> typeSeparator(QTime time);
    std::optional<QTime> typeDesignator(bool afternoon, QTime time);
    // The length of the designator text that starts at `at` in `text`, 0 if none does;
    // `afternoon` says which one it is.
    qsizetype designatorAt(const QString &text, qsizetype at, bool &afternoon) const;
    // Fills the current field's value into the time; nothing if the value is out of range.
    std::optional<QTime> withValue(QTime time, int value) const;
    void moveOn();

    TimeSettings m_settings;
    QList<TimeField> m_fields;
    int m_field = 0;
    int m_pending = -1;         // the first digit typed into the current field, if any
    QTime m_before;             // the time before that digit, for erase()
    bool m_movedOn = false;     // the last key filled a field, which moved on by itself
    unsigned m_digitFields = 0; // the fields (a bit per TimeField) typeText's digits went into
};

} // namespace quillo
