// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Typing a time field by field: digits, separators, designator letters, moving between
// fields, taking a digit back and stepping, and pasting a text, in 24- and 12-hour layouts.
#include "timeentry.h"

#include <QLocale>
#include <QTest>

using quillo::TextSpan;
using quillo::TimeEntry;
using quillo::TimeField;
using quillo::TimeSettings;

Q_DECLARE_METATYPE(TextSpan)

namespace {
// The settings of a locale given by name. QLocale falls back to the C locale for a name it cannot
// read, so a misspelt one would quietly test the 24-hour layout.
TimeSettings of(const char *locale)
{
    return quillo::timeSettingsFromLocale(QLocale(QString::fromLatin1(locale)));
}

// Plays keys into an entry: characters are typed; {L} {R} move a field left or right,
// {U} {D} step the current field, {B} takes a digit back, {0}..{3} select a field.
// Counts the keys that were refused.
struct Played {
    // The time after the last accepted key; refused keys leave it as it was.
    QTime time;
    int field;
    // Counts the characters and the {U}, {D} and {B} tokens that gave no time. Moving or selecting
    // a field is not counted, even where the field stays the same.
    int refused;
};
// The entry does not hold the time being edited: each key gets the current time and hands back the
// new one, which has to be passed on to the next key. erase() is given no time, so the entry
// itself keeps what a taken-back digit restores.
Played play(TimeEntry &entry, QTime time, const QString &keys)
{
    int refused = 0;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys.at(i);
        if (c == u'{') {
            // Each opening brace in a key text needs its closing one, as the token is whatever
            // stands between the two.
            const qsizetype end = keys.indexOf(u'}', i);
            const QString token = keys.mid(i + 1, end - i - 1);
            // Leaves i on the closing brace; the loop's own step then goes past it.
            i = end;
            // Starts as the unchanged time because moveField() and selectField() have no result to
            // report. Without this a plain move would count as refused.
            std::optional<QTime> result = time;
            // Whatever is not one of the five letters is read as a field number. toInt() gives 0
            // for a text that is no number, so a mistyped token selects the first field.
            if (token == "L")
                entry.moveField(-1);
            else if (token == "R")
                entry.moveField(1);
            else if (token == "U")
                result = entry.stepped(time, 1);
            else if (token == "D")
                result = entry.stepped(time, -1);
            else if (token == "B")
                result = entry.erase();
            else
                entry.selectField(token.toInt());
            if (result)
                time = *result;
            else
                ++refused;
            continue;
        }
        // A separator that is accepted gives a time too, the unchanged one, so an empty result
        // always means refused.
        if (const std::optional<QTime> typed = entry.type(c, time))
            time = *typed;
        else
            ++refused;
    }
    return {time, entry.field(), refused};
}
} // namespace

// Most tests are tables whose rows name a locale, because the locale decides the order of the
// fields, the separator and the designator texts. Typing, the caret and pasting are tested on a
// fresh TimeEntry for each case. The later tests call the free functions for the fields, their
// spans, values and ranges, which number the fields in the same order as the entry does.
class TimeEntryTest : public QObject {
    Q_OBJECT
private slots:
    void typing_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QTime>("expected");
        QTest::addColumn<int>("refused");

        const QTime zero(0, 0, 0), other(10, 20, 30);
        // 24 hours, two-digit hour, ':'.
        QTest::newRow("six digits fill the three fields") << "C" << zero << "143000" << QTime(14, 30, 0) << 0;
        // 14 fills the hour and moves to the minutes by itself, so the ':' typed next is
        // swallowed. If it moved again, 30 would land in the seconds.
        QTest::newRow("a separator after a full field is that field's move")
            << "C" << zero << "14:30:00" << QTime(14, 30, 0) << 0;
        QTest::newRow("two digits and separators throughout") << "C" << zero << "11:22:33" << QTime(11, 22, 33) << 0;
        // The two separators work differently here. 9 cannot begin a two-digit hour, so it fills
        // the field and the first ':' is swallowed. 5 could still become 50 to 59, so the second
        // ':' ends it and moves on.
        QTest::newRow("single digits ended by separators") << "C" << zero << "9:5:7" << QTime(9, 5, 7) << 0;
        QTest::newRow("dots as separators") << "C" << zero << "9.05.07" << QTime(9, 5, 7) << 0;
        QTest::newRow("blanks as separators") << "C" << zero << "9 5 7" << QTime(9, 5, 7) << 0;
        // 1 waits for a second digit, as 10 to 19 are hours too. The separator settles it as 1.
        QTest::newRow("a digit ended by a separator is that value") << "C" << other << "1:" << QTime(1, 20, 30) << 0;
        QTest::newRow("leading zeros typed") << "C" << zero << "08:03:19" << QTime(8, 3, 19) << 0;
        // A first digit waits only while a second one could still fit: 30 is past 23, so 3 is the
        // whole hour and 45 goes to the minutes.
        QTest::newRow("hour 3 is full at once") << "C" << zero << "345" << QTime(3, 45, 0) << 0;
        // 60 is past 59, so 6 fills the minutes and 5 goes to the seconds.
        QTest::newRow("minute 6 is full at once") << "C" << zero << "{1}65" << QTime(0, 6, 5) << 0;
        QTest::newRow("digits replace one field and keep the others")
            << "C" << other << "{1}45" << QTime(10, 45, 30) << 0;
        QTest::newRow("a separator with nothing typed moves on") << "C" << other << ":45" << QTime(10, 45, 30) << 0;
        QTest::newRow("two separators skip a field") << "C" << other << "::7" << QTime(10, 20, 7) << 0;
        // The last field has nowhere to move, so it stays current once it is full. The ':' is
        // swallowed, and 5 begins a new value instead of being added to the 00.
        QTest::newRow("typing on in the last field starts it afresh")
            << "C" << zero << "143000:5" << QTime(14, 30, 5) << 0;
        // 2 waits, 24 is refused, and the 2 goes on waiting, so 3 makes 23. A refused digit must
        // not end or clear the pending one.
        QTest::newRow("hour 24 is refused and the first digit waits")
            << "C" << other << "243" << QTime(23, 20, 30) << 1;
        QTest::newRow("hour 29 is refused") << "C" << zero << "29" << QTime(2, 0, 0) << 1;
        QTest::newRow("letters are refused in 24 hours") << "C" << other << "ap" << other << 2;
        QTest::newRow("other characters are refused") << "C" << other << "-/+" << other << 3;
        // Moving away ends a waiting digit: the 5 stays as second 05, and the 1 replaces the hour
        // 10.
        QTest::newRow("left and right move between fields") << "C" << other << "{R}{R}5{L}{L}1" << QTime(1, 20, 5) << 0;
        QTest::newRow("right stops at the last field") << "C" << other << "{R}{R}{R}{R}9" << QTime(10, 20, 9) << 0;
        // The 1 has already made the time 01:20:30, so taking it back has to bring back the 10 it
        // replaced.
        QTest::newRow("a digit taken back restores the field") << "C" << other << "1{B}" << other << 0;
        // If the 2 were still waiting, the 3 would make 23.
        QTest::newRow("after taking back, typing starts afresh") << "C" << other << "2{B}3" << QTime(3, 20, 30) << 0;
        QTest::newRow("nothing to take back") << "C" << other << "{B}" << other << 1;
        QTest::newRow("hour steps down from 0 to 23") << "C" << zero << "{D}" << QTime(23, 0, 0) << 0;
        QTest::newRow("minute steps down from 00 to 59, hour kept") << "C" << zero << "{R}{D}" << QTime(0, 59, 0) << 0;
        // Steps wrap round within their own field and carry nothing over: 23:59:59 becomes
        // 23:59:00, not midnight.
        QTest::newRow("second steps up from 59 to 00, minute kept")
            << "C" << QTime(23, 59, 59) << "{2}{U}" << QTime(23, 59, 0) << 0;
        QTest::newRow("hour steps up from 23 to 0") << "C" << QTime(23, 59, 59) << "{U}" << QTime(0, 59, 59) << 0;
        // Finnish: one-digit hour, '.'; ':' still works.
        QTest::newRow("fi_FI with its own separator") << "fi_FI" << zero << "9.05.07" << QTime(9, 5, 7) << 0;
        QTest::newRow("fi_FI with colons") << "fi_FI" << zero << "14:30:00" << QTime(14, 30, 0) << 0;
        QTest::newRow("de_DE digits") << "de_DE" << zero << "235959" << QTime(23, 59, 59) << 0;
        // 12 hours, designator behind.
        QTest::newRow("en_US hour 2 is full at once") << "en_US" << zero << "230" << QTime(2, 30, 0) << 0;
        // An hour typed in 12-hour layout stays in the half of the day the time was in: 9 typed at
        // 15:00 is 9 PM, 21:00.
        QTest::newRow("en_US typed in the afternoon stays there")
            << "en_US" << QTime(15, 0, 0) << "9" << QTime(21, 0, 0) << 0;
        QTest::newRow("en_US designator by its letter") << "en_US" << zero << "2:30:00 p" << QTime(14, 30, 0) << 0;
        // The seconds are current when p is typed, so a designator letter is taken from any field.
        // The leading 0 is also accepted, as the first digit of 02.
        QTest::newRow("en_US designator letter without the blank")
            << "en_US" << zero << "0230p" << QTime(14, 30, 0) << 0;
        QTest::newRow("en_US upper-case letter") << "en_US" << QTime(15, 0, 0) << "A" << QTime(3, 0, 0) << 0;
        // 12 is the first hour of its half, so with AM it is hour 0. On the way the 1 alone makes
        // 01:00, still in the morning.
        QTest::newRow("en_US 12 in the morning is midnight")
            << "en_US" << QTime(9, 0, 0) << "12" << QTime(0, 0, 0) << 0;
        // 1 first makes 13:00 and 12 then makes 12:00. Adding 12 hours for PM without treating 12
        // apart would give 24.
        QTest::newRow("en_US 12 in the afternoon is noon")
            << "en_US" << QTime(15, 0, 0) << "12" << QTime(12, 0, 0) << 0;
        QTest::newRow("en_US hour 13 is refused") << "en_US" << zero << "13" << QTime(1, 0, 0) << 1;
        // The first 0 is accepted, since 01 to 09 can follow. The second is refused because a
        // 12-hour clock has no hour 0, and the time stays untouched.
        QTest::newRow("en_US hour 00 is refused") << "en_US" << other << "00" << other << 1;
        // The 0 waits for its second digit, and it is the separator that is refused, as it would
        // settle the hour as 0.
        QTest::newRow("en_US 0 alone is no hour") << "en_US" << other << "0:" << other << 1;
        QTest::newRow("en_US other letters are refused") << "en_US" << other << "x" << other << 1;
        QTest::newRow("en_US designator steps") << "en_US" << other << "{3}{U}" << QTime(22, 20, 30) << 0;
        // The half is kept while the hour wraps: 11 AM goes up to 12 AM, which is 00:00 and not
        // noon.
        QTest::newRow("en_US hour steps from 11 to 12 in the same half")
            << "en_US" << QTime(11, 0, 0) << "{U}" << QTime(0, 0, 0) << 0;
        QTest::newRow("en_US hour steps from 12 down to 11 in the same half")
            << "en_US" << QTime(12, 0, 0) << "{D}" << QTime(23, 0, 0) << 0;
        // In this layout the designator comes last, so there is no field behind it to take the
        // digit. The Korean row with 930 shows the other case, where the hour follows.
        QTest::newRow("en_US digits in the designator have nowhere to go") << "en_US" << other << "{3}5" << other << 1;
        // 12 hours, designator in front (Korean), and a locale with other letters.
        QTest::newRow("ko_KR digits from the designator go to the hour")
            << "ko_KR" << zero << "930" << QTime(9, 30, 0) << 0;
        // The Latin letters a and p work although the Korean texts do not contain them. The p
        // moves on to the hour, and the blank after it is swallowed like a separator.
        QTest::newRow("ko_KR designator first, then the time")
            << "ko_KR" << zero << "p 2:30:00" << QTime(14, 30, 0) << 0;
        // Both texts, 오전 and 오후, begin with this syllable, so it does not tell the halves apart.
        QTest::newRow("ko_KR same first syllable for both is refused")
            << "ko_KR" << other << QString::fromUtf8("오") << other << 1;
        QTest::newRow("ko_KR designator steps") << "ko_KR" << QTime(14, 0, 0) << "{D}" << QTime(2, 0, 0) << 0;
        QTest::newRow("sq_AL a and p where both texts start alike")
            << "sq_AL" << other << "p" << QTime(22, 20, 30) << 0;
        QTest::newRow("en_AU lower-case texts") << "en_AU" << other << "P" << QTime(22, 20, 30) << 0;
    }
    void typing()
    {
        QFETCH(QString, locale);
        QFETCH(QTime, start);
        QFETCH(QString, keys);
        QFETCH(QTime, expected);
        QFETCH(int, refused);
        TimeEntry entry(quillo::timeSettingsFromLocale(QLocale(locale)));
        const Played played = play(entry, start, keys);
        QCOMPARE(played.time, expected);
        // The time alone would not show a key that was wrongly accepted without effect: in the row
        // with the two letters, "ap" would end in the morning either way.
        QCOMPARE(played.refused, refused);
    }

    // Where typing leaves the caret: a full field moves on, the last one stays.
    void fieldAfterTyping_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("pending");
        // Pending means that a further digit would still be added to this one: 1 may become 10 to
        // 19.
        QTest::newRow("a first digit that may grow stays") << "C"
                                                           << "1" << 0 << true;
        QTest::newRow("a full hour moves to the minutes") << "C"
                                                          << "14" << 1 << false;
        // The field is already 1 after the 14, so the separator has to leave it there.
        QTest::newRow("the swallowed separator does not move again") << "C"
                                                                     << "14:" << 1 << false;
        QTest::newRow("a second separator does") << "C"
                                                 << "14::" << 2 << false;
        QTest::newRow("the last field stays current") << "C"
                                                      << "143000" << 2 << false;
        // 2 fills the hour, 30 the minutes and 00 the seconds; the designator is field 3 here.
        QTest::newRow("en_US seconds move on to the designator") << "en_US"
                                                                 << "23000" << 3 << false;
        QTest::newRow("ko_KR designator moves on to the hour") << "ko_KR"
                                                               << "a" << 1 << false;
    }
    void fieldAfterTyping()
    {
        QFETCH(QString, locale);
        QFETCH(QString, keys);
        QFETCH(int, field);
        QFETCH(bool, pending);
        TimeEntry entry(quillo::timeSettingsFromLocale(QLocale(locale)));
        // Only where the caret ends up matters here, so the resulting time is dropped.
        play(entry, QTime(0, 0, 0), keys);
        QCOMPARE(entry.field(), field);
        QCOMPARE(entry.digitPending(), pending);
    }

    // A paste is typed into the fields, all or nothing; a whole time starts at the first
    // field, less than that at the current one. An invalid expected time: refused.
    void pasting_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("expected");
        // After a paste that is taken, the field that typing the same text would have left
        // current; after a refused one, the field from before.
        QTest::addColumn<int>("fieldAfter");

        // A default QTime is invalid and so differs from every real time, midnight included.
        const QTime refused;
        // The entry holds 10:20:30.
        QTest::newRow("C: a whole time pasted with the seconds current starts at the hours")
            << "C" << 2 << "14:30:00" << QTime(14, 30, 0) << 2;
        // Six digits are enough for all three fields, so the paste goes back to the hours instead
        // of starting at the current minutes.
        QTest::newRow("C: six digits with the minutes current are a whole time")
            << "C" << 1 << "143000" << QTime(14, 30, 0) << 2;
        QTest::newRow("C: single digits with separators are a whole time")
            << "C" << 2 << "9:5:7" << QTime(9, 5, 7) << 2;
        QTest::newRow("C: two digits go into the current minutes") << "C" << 1 << "45" << QTime(10, 45, 30) << 2;
        // Four digits are less than a whole time and start where the caret is: 14 becomes the
        // minutes and 30 the seconds, not 14:30.
        QTest::newRow("C: four digits go on from the current minutes") << "C" << 1 << "1430" << QTime(10, 14, 30) << 2;
        QTest::newRow("C: blanks and a line end around the time are left out") << "C" << 0 << " 14:30:00\n"
                                                                               << QTime(14, 30, 0) << 2;
        // The 14 would have fitted the minutes, but nothing of a refused paste may remain: no time
        // comes back and the current field stays 1.
        QTest::newRow("C: a letter anywhere refuses the whole paste") << "C" << 1 << "14:3x" << refused << 1;
        QTest::newRow("C: an hour out of range refuses the whole paste") << "C" << 0 << "25:00:00" << refused << 0;
        QTest::newRow("C: designator texts are refused in 24 hours") << "C" << 0 << "2:30:00 PM" << refused << 0;
        QTest::newRow("en_US: the designator's whole text behind the time")
            << "en_US" << 0 << "2:30:00 PM" << QTime(14, 30, 0) << 3;
        QTest::newRow("en_US: the designator's text in lower case")
            << "en_US" << 1 << "2:30:00 am" << QTime(2, 30, 0) << 3;
        QTest::newRow("en_US: the designator's first letter alone")
            << "en_US" << 2 << "2:30:00 p" << QTime(14, 30, 0) << 3;
        // The entry's time is 10:20:30, a morning, and a text without designator does not change
        // the half.
        QTest::newRow("en_US: a time without designator keeps the morning")
            << "en_US" << 3 << "2:30:00" << QTime(2, 30, 0) << 3;
        // The designator's text goes to its own field whichever one is current, and leaves
        // 10:20:30 otherwise as it was.
        QTest::newRow("en_US: the designator's text alone, with the hours current")
            << "en_US" << 0 << "PM" << QTime(22, 20, 30) << 3;
        // The M of "PM" is only let through as part of the whole text, which must end there; the X
        // makes it something else.
        QTest::newRow("en_US: a designator's text that goes on into other letters is refused")
            << "en_US" << 0 << "2:30:00 PMX" << refused << 0;
        QTest::newRow("en_US: an hour of 24 hours is refused") << "en_US" << 0 << "14:30:00" << refused << 0;
        QTest::newRow("ko_KR: the designator's whole text in front")
            << "ko_KR" << 2 << QString::fromUtf8("오후 2:30:00") << QTime(14, 30, 0) << 3;
        // The designator is field 0 in this layout, so once it is filled the hour, field 1,
        // becomes current.
        QTest::newRow("ko_KR: the designator's text alone, with the seconds current")
            << "ko_KR" << 3 << QString::fromUtf8("오후") << QTime(22, 20, 30) << 1;
        QTest::newRow("ko_KR: the syllable both texts begin with is refused")
            << "ko_KR" << 0 << QString::fromUtf8("오 2:30:00") << refused << 0;
        // The time is filled first and the designator last, so the caret ends on the hour that
        // follows the designator, not on the seconds.
        QTest::newRow("ko_KR: the designator's text behind the time goes to the designator")
            << "ko_KR" << 1 << QString::fromUtf8("2:30:00 오후") << QTime(14, 30, 0) << 1;
        // "p.m." has to be matched as one text before its dots can be taken for separators between
        // fields.
        QTest::newRow("en_CA: a designator with dots, which are separators elsewhere")
            << "en_CA" << 0 << "1:04:05 p.m." << QTime(13, 4, 5) << 3;
        QTest::newRow("fi_FI: its own separator") << "fi_FI" << 1 << "9.05.07" << QTime(9, 5, 7) << 2;
    }
    void pasting()
    {
        QFETCH(QString, locale);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QTime, expected);
        QFETCH(int, fieldAfter);
        TimeEntry entry(quillo::timeSettingsFromLocale(QLocale(locale)));
        // Comes before the paste, as the current field decides where anything short of a whole
        // time goes.
        entry.selectField(field);
        const std::optional<QTime> pasted = entry.paste(text, QTime(10, 20, 30));
        // Turns a refused paste into the invalid time that the rows use for it.
        QCOMPARE(pasted.value_or(QTime()), expected);
        QCOMPARE(entry.field(), fieldAfter);
    }

    // Whatever the picker shows for a time pastes back as that time: from a time in either
    // half of the day and with each field current in turn.
    void shownTextPastesBack_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("time");
        // Midnight and noon are in the list because both show the hour 12 in a 12-hour layout, and
        // 00:07:09 and 9:05:07 because their hours have one digit in some layouts.
        const QList<std::pair<const char *, QTime>> times{{"midnight", QTime(0, 0, 0)},
                                                          {"noon", QTime(12, 0, 0)},
                                                          {"00:07:09", QTime(0, 7, 9)},
                                                          {"12:34:56", QTime(12, 34, 56)},
                                                          {"23:59:59", QTime(23, 59, 59)},
                                                          {"a morning's 9:05:07", QTime(9, 5, 7)},
                                                          {"an evening's 22:28:17", QTime(22, 28, 17)},
                                                          {"10:30:00 at night", QTime(22, 30, 0)}};
        for (const char *locale : {"C", "en_US", "de_DE", "ko_KR", "fi_FI"}) {
            for (const auto &[name, time] : times)
                QTest::addRow("%s: the text shown for %s pastes back to it", locale, name)
                    << QString::fromLatin1(locale) << time;
        }
    }
    void shownTextPastesBack()
    {
        QFETCH(QString, locale);
        QFETCH(QTime, time);
        const TimeSettings settings = of(qPrintable(locale));
        // The time goes through its fraction of the day before it is shown, so a second lost in
        // that conversion would make the comparison below fail as well.
        const QString shown = quillo::formatTime(quillo::dayFraction(time), settings);
        // One morning and one afternoon: a paste that ignored the designator would still come out
        // right from one of them, but not from both.
        for (const QTime before : {QTime(1, 2, 3), QTime(14, 15, 16)}) {
            for (int field = 0; field < quillo::timeFields(settings).size(); ++field) {
                // A new entry for each try, since a paste moves the current field.
                TimeEntry entry(settings);
                entry.selectField(field);
                const std::optional<QTime> pasted = entry.paste(shown, before);
                // An empty result never equals a time, so a refused paste fails here too.
                QVERIFY2(pasted == time,
                         qPrintable(QStringLiteral("\"%1\" pasted over %2 with field %3 current gave %4")
                                        .arg(shown, before.toString(), QString::number(field),
                                             pasted ? pasted->toString() : QStringLiteral("nothing"))));
            }
        }
    }

    void fields()
    {
        using F = TimeField;
        // The position in this list is the field number used by selectField() and field(): the
        // hour is 0 here and 1 in Korean. The list stands in parentheses because the macro would
        // otherwise split it at its commas.
        QCOMPARE(quillo::timeFields(of("de_DE")), (QList<F>{F::Hour, F::Minute, F::Second}));
        QCOMPARE(quillo::timeFields(of("en_US")), (QList<F>{F::Hour, F::Minute, F::Second, F::Designator}));
        QCOMPARE(quillo::timeFields(of("ko_KR")), (QList<F>{F::Designator, F::Hour, F::Minute, F::Second}));
    }

    // Each span covers exactly its field's characters in the shown text.
    void spans_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("C") << "C" << QTime(9, 5, 7) << QStringList{"09", "05", "07"};
        QTest::newRow("fi_FI one-digit hour") << "fi_FI" << QTime(9, 5, 7) << QStringList{"9", "05", "07"};
        // The hour is one character wide at 9 and two at 19, which shifts all the later spans.
        // They depend on the time, not on the layout alone.
        QTest::newRow("fi_FI two-digit hour") << "fi_FI" << QTime(19, 5, 7) << QStringList{"19", "05", "07"};
        QTest::newRow("en_US") << "en_US" << QTime(21, 5, 7) << QStringList{"9", "05", "07", "PM"};
        QTest::newRow("en_US noon") << "en_US" << QTime(12, 0, 0) << QStringList{"12", "00", "00", "PM"};
        QTest::newRow("ko_KR") << "ko_KR" << QTime(3, 4, 5) << QStringList{QString::fromUtf8("오전"), "3", "04", "05"};
        // The shown text is "1:04:05 p.m.", and the dots belong to the designator's span.
        QTest::newRow("en_CA dotted designator") << "en_CA" << QTime(13, 4, 5) << QStringList{"1", "04", "05", "p.m."};
    }
    void spans()
    {
        QFETCH(QString, locale);
        QFETCH(QTime, time);
        QFETCH(QStringList, texts);
        const TimeSettings s = quillo::timeSettingsFromLocale(QLocale(locale));
        const QString text = quillo::formatTime(quillo::dayFraction(time), s);
        QStringList got;
        // Start and length count QString characters, as mid() does, so each Korean syllable counts
        // as one.
        for (const TextSpan &span : quillo::timeFieldSpans(time, s))
            got << text.mid(span.start, span.length);
        QCOMPARE(got, texts);
    }

    // A click between two fields belongs to the one it touches on the left.
    void fieldAt_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("field");
        // "14:30:00" and "오후 2:30:00".
        QTest::newRow("start of the hour") << "C" << 0 << 0;
        // Positions lie between characters: 2 is between the 4 and the ':' of "14:30:00" and
        // touches the hour on its left.
        QTest::newRow("just behind the hour") << "C" << 2 << 0;
        QTest::newRow("just behind the separator") << "C" << 3 << 1;
        QTest::newRow("inside the seconds") << "C" << 7 << 2;
        QTest::newRow("the very end") << "C" << 8 << 2;
        // A position behind the text's 8 characters gives the last field and is no error.
        QTest::newRow("past the end") << "C" << 20 << 2;
        QTest::newRow("ko_KR inside the designator") << "ko_KR" << 1 << 0;
        // Position 3 is right before the 2. The blank on its left is no field, so the hour gets
        // it.
        QTest::newRow("ko_KR behind the blank") << "ko_KR" << 3 << 1;
    }
    void fieldAt()
    {
        QFETCH(QString, locale);
        QFETCH(int, position);
        QFETCH(int, field);
        const TimeSettings s = quillo::timeSettingsFromLocale(QLocale(locale));
        QCOMPARE(quillo::timeFieldAt(QTime(14, 30, 0), s, position), field);
    }

    // Each field's value as the clock shows it, and the values it runs through.
    void fieldValues_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QList<int>>("values"); // in timeFields() order
        QTest::addColumn<QList<int>>("minimums");
        QTest::addColumn<QList<int>>("maximums");
        const QList<int> h24{0, 0, 0}, top24{23, 59, 59};
        QTest::newRow("C: midnight") << "C" << QTime(0, 0, 0) << QList<int>{0, 0, 0} << h24 << top24;
        QTest::newRow("C: the last second") << "C" << QTime(23, 59, 59) << QList<int>{23, 59, 59} << h24 << top24;
        // The hour runs from 1 to 12 and the designator from 0 for the morning to 1 for the
        // afternoon. These lists have the designator last, so the Korean row needs its own.
        const QList<int> min12{1, 0, 0, 0}, max12{12, 59, 59, 1};
        // 00:05:09 and a time just after noon both have the hour value 12; only the designator, 0
        // or 1, tells them apart.
        QTest::newRow("en_US: midnight is 12 AM")
            << "en_US" << QTime(0, 5, 9) << QList<int>{12, 5, 9, 0} << min12 << max12;
        QTest::newRow("en_US: noon is 12 PM")
            << "en_US" << QTime(12, 0, 0) << QList<int>{12, 0, 0, 1} << min12 << max12;
        QTest::newRow("en_US: 11 PM") << "en_US" << QTime(23, 30, 1) << QList<int>{11, 30, 1, 1} << min12 << max12;
        // 14:30 gives 1 for the afternoon, then hour 2.
        QTest::newRow("ko_KR: the designator first") << "ko_KR" << QTime(14, 30, 0) << QList<int>{1, 2, 30, 0}
                                                     << QList<int>{0, 1, 0, 0} << QList<int>{1, 12, 59, 59};
    }
    void fieldValues()
    {
        QFETCH(QString, locale);
        QFETCH(QTime, time);
        QFETCH(QList<int>, values);
        QFETCH(QList<int>, minimums);
        QFETCH(QList<int>, maximums);
        const TimeSettings s = quillo::timeSettingsFromLocale(QLocale(locale));
        QList<int> gotValues, gotMinimums, gotMaximums;
        // Collecting in timeFields() order puts the values and both limits in the order of the
        // row's lists.
        for (const quillo::TimeField f : quillo::timeFields(s)) {
            gotValues.append(quillo::timeFieldValue(time, f, s));
            gotMinimums.append(quillo::timeFieldRange(f, s).minimum);
            gotMaximums.append(quillo::timeFieldRange(f, s).maximum);
        }
        QCOMPARE(gotValues, values);
        QCOMPARE(gotMinimums, minimums);
        QCOMPARE(gotMaximums, maximums);
    }

    // Field numbers mean something else in another layout, so new settings must go back to the
    // first field and drop a waiting digit.
    void newSettingsStartOver()
    {
        TimeEntry entry(of("C"));
        // Leaves the seconds current with a 1 waiting, so that both the field and the digit have
        // something to reset.
        play(entry, QTime(0, 0, 0), "{2}1");
        // Without a waiting digit at this point, the check after setSettings() would pass without
        // proving anything.
        QVERIFY(entry.digitPending());
        entry.setSettings(of("en_US"));
        QCOMPARE(entry.field(), 0);
        QVERIFY(!entry.digitPending());
        QCOMPARE(entry.fields().size(), 4);
    }
};

// Locales, times and texts need no window system, so the test runs on a plain core application.
QTEST_GUILESS_MAIN(TimeEntryTest)
#include "tst_timeentry.moc"
