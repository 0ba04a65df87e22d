// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "timetext.h"

#include <QLocale>
#include <QTest>

using quillo::TimeSettings;

namespace {
// The flags come in the order twelve-hour, designator in front, leading zero, so settings(true,
// false, true, ":") gives "01:01:02 PM" for 13:01:02. The designators have defaults because only
// the Korean row needs others.
TimeSettings settings(bool twelve, bool first, bool zero, const QString &sep, const QString &am = "AM",
                      const QString &pm = "PM")
{
    TimeSettings s;
    s.twelveHour = twelve;
    s.designatorFirst = first;
    s.leadingZero = zero;
    s.separator = sep;
    s.amText = am;
    s.pmText = pm;
    return s;
}
// Gives a clock time as the fraction of a day that formatTime() takes. Rows that pass 999 ms check
// that the milliseconds are cut off.
double at(int h, int m, int s, int ms = 0)
{
    return quillo::dayFraction(QTime(h, m, s, ms));
}
} // namespace

// QTest keeps column values by metatype, so TimeSettings needs one to be a column in
// formatTime_data() and to come back through QFETCH. The macro specialises a template and has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TimeSettings)

class TimeTextTest : public QObject {
    Q_OBJECT
private slots:
    void timeOfDay_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("msecs");
        // One millisecond as a part of a day: 24 × 60 × 60 × 1000 = 86,400,000 of them. Rows scale
        // it to land just beside a rounding border.
        const double ms = 1.0 / 86'400'000.0;
        QTest::newRow("midnight") << 0.0 << qint64(0);
        QTest::newRow("noon") << 0.5 << qint64(43'200'000);
        QTest::newRow("date part ignored") << 46'000.25 << qint64(21'600'000);
        QTest::newRow("just below a millisecond") << 0.4 * ms << qint64(0);
        QTest::newRow("just above half") << 0.6 * ms << qint64(1);
        // Exact ties: 0.5 ms goes down to 0, 1.5 ms up to 2 (ties to even).
        QTest::newRow("tie to even below") << 0.5 / 86'400'000.0 << qint64(0);
        QTest::newRow("tie to even above") << 1.5 / 86'400'000.0 << qint64(2);
        // Comes to 86,399,999.7 ms and rounds to 86,400,000, a full day. The result has to wrap to
        // 0, as the last time of a day is 86,399,999.
        QTest::newRow("rounds up to the next day") << 1.0 - 0.3 * ms << qint64(0);
        QTest::newRow("one day") << 1.0 << qint64(0);
        // The fraction counts up from the midnight before: -0.25 lies 0.75 above -1, and 0.75 ×
        // 86,400,000 = 64,800,000 ms, or 18:00. Truncating toward zero would leave a negative
        // time.
        QTest::newRow("before 1899") << -0.25 << qint64(64'800'000);
    }
    void timeOfDay()
    {
        QFETCH(double, value);
        QFETCH(qint64, msecs);
        QCOMPARE(quillo::timeOfDayMsecs(value), msecs);
    }

    void formatTime_data()
    {
        QTest::addColumn<TimeSettings>("s");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        const auto h24 = settings(false, false, false, ":");
        const auto h24z = settings(false, false, true, ":");
        const auto h12 = settings(true, false, false, ":");
        const auto h12z = settings(true, false, true, ":");
        const auto front = settings(true, true, false, ":", QString::fromUtf8("오전"), QString::fromUtf8("오후"));
        QTest::newRow("24h 9:05:07") << h24 << at(9, 5, 7) << "9:05:07";
        QTest::newRow("24h zero 09:05:07") << h24z << at(9, 5, 7) << "09:05:07";
        QTest::newRow("24h midnight") << h24 << at(0, 0, 0) << "0:00:00";
        // Rounding the 999 ms up would turn this into midnight; the text has to stay within the
        // second that has begun.
        QTest::newRow("24h last second") << h24z << at(23, 59, 59, 999) << "23:59:59";
        // Hour 0 and hour 12 both read 12 on a twelve-hour clock, and only the designator tells
        // them apart; this row and the next hold the two.
        QTest::newRow("12h after midnight") << h12 << at(0, 30, 15) << "12:30:15 AM";
        QTest::newRow("12h noon") << h12 << at(12, 0, 0) << "12:00:00 PM";
        QTest::newRow("12h morning") << h12 << at(11, 59, 59) << "11:59:59 AM";
        QTest::newRow("12h afternoon") << h12 << at(13, 1, 2) << "1:01:02 PM";
        QTest::newRow("12h zero") << h12z << at(13, 1, 2) << "01:01:02 PM";
        QTest::newRow("12h in front, Korean") << front << at(15, 4, 5) << QString::fromUtf8("오후 3:04:05");
        // Minutes and seconds keep two digits even with the leading zero off; that flag touches
        // the hour alone.
        QTest::newRow("dot separator") << settings(false, false, false, ".") << at(7, 8, 9) << "7.08.09";
        // The separator is copied as it stands, also when it is longer than one character or
        // contains a letter that time formats use, such as h.
        QTest::newRow("two-character separator")
            << settings(false, false, true, " h ") << at(7, 8, 9) << "07 h 08 h 09";
        QTest::newRow("milliseconds dropped") << h24 << at(10, 0, 0, 999) << "10:00:00";
    }
    void formatTime()
    {
        QFETCH(TimeSettings, s);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(quillo::formatTime(value, s), text);
    }

    void fromLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("twelve");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("zero");
        QTest::addColumn<QString>("separator");
        QTest::newRow("en_US") << "en_US" << true << false << false << ":";
        QTest::newRow("de_DE") << "de_DE" << false << false << true << ":";
        QTest::newRow("ko_KR") << "ko_KR" << true << true << false << ":";
        QTest::newRow("fi_FI") << "fi_FI" << false << false << false << ".";
        QTest::newRow("C") << "C" << false << false << true << ":";
    }
    void fromLocale()
    {
        QFETCH(QString, locale);
        QFETCH(bool, twelve);
        QFETCH(bool, first);
        QFETCH(bool, zero);
        QFETCH(QString, separator);
        const QLocale l(locale);
        const TimeSettings s = quillo::timeSettingsFromLocale(l);
        QCOMPARE(s.twelveHour, twelve);
        QCOMPARE(s.designatorFirst, first);
        QCOMPARE(s.leadingZero, zero);
        QCOMPARE(s.separator, separator);
        if (twelve) {
            QCOMPARE(s.amText, l.amText());
            QCOMPARE(s.pmText, l.pmText());
        }
    }

    // The picker shows the same layout as the text it is compared by.
    void editFormatMatchesText_data()
    {
        QTest::addColumn<QString>("locale");
        // en_AU and en_CA write their designators in lower case ("am", "p.m.").
        for (const char *name : {"en_US", "de_DE", "ko_KR", "fi_FI", "C", "en_AU", "en_CA"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void editFormatMatchesText()
    {
        QFETCH(QString, locale);
        const QLocale l(locale);
        const TimeSettings s = quillo::timeSettingsFromLocale(l);
        // Covers hour 0, a one-digit hour, noon and a late hour that a twelve-hour clock shows as
        // 11, so a wrong hour letter in the format fails on at least one of them.
        for (const QTime t : {QTime(0, 30, 15), QTime(9, 5, 7), QTime(12, 0, 0), QTime(23, 59, 58)})
            QCOMPARE(l.toString(t, quillo::timeEditFormat(s)), quillo::formatTime(quillo::dayFraction(t), s));
    }
};

QTEST_GUILESS_MAIN(TimeTextTest)
#include "tst_timetext.moc"
