// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// When the reminder fires: at the ticks whose clock text is the set time's, and once for
// a set second that no tick saw (stalls, suspends, clock jumps and daylight-saving
// changes, as the local wall clock shows them).
#include "remindertrigger.h"

#include <QTest>

using quillo::WallClock;

// Test data columns hold their values by meta-type, so WallClock is declared for the skipped()
// table. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(WallClock)
using Readings = QList<QTime>;
Q_DECLARE_METATYPE(Readings)

namespace {
// A reading on the given day of March 2024, the month of the spring clock change that two rows
// need. The milliseconds must be written out: a text that does not match the format gives an
// invalid QTime.
WallClock at(int day, const char *time)
{
    return {QDate(2024, 3, day), QTime::fromString(QString::fromLatin1(time), "HH:mm:ss.zzz")};
}
// Seconds since midnight, the form in which setSecondSkipped() takes the set time: "10:00:00" is
// 36,000,000 ms, so 36000.
int second(const char *time)
{
    return QTime::fromString(QString::fromLatin1(time), "HH:mm:ss").msecsSinceStartOfDay() / 1000;
}
} // namespace

// Two tables test the trigger from two sides. ticks() plays a run of readings through one
// ReminderTrigger, which remembers the last reading between calls. skipped() asks
// setSecondSkipped() about a single pair of readings and needs no state, so dates, midnight and
// clock changes are tested there.
class ReminderTriggerTest : public QObject {
    Q_OBJECT
private slots:
    // A run of ticks on one day: which of them fire, and what the clock shows at each.
    void ticks_data()
    {
        QTest::addColumn<bool>("twelveHour");
        QTest::addColumn<QTime>("set");
        QTest::addColumn<Readings>("readings");
        QTest::addColumn<QList<bool>>("fires");
        QTest::addColumn<QString>("lastText");
        const QTime ten(10, 0, 0);
        // Only the third reading shows 10:00:00. The last text also checks that milliseconds are
        // cut off and not rounded: 10:00:01.595 reads 10:00:01.
        QTest::newRow("995 ms ticks through the set second fire once")
            << false << ten
            << Readings{QTime(9, 59, 58, 610), QTime(9, 59, 59, 605), QTime(10, 0, 0, 600), QTime(10, 0, 1, 595)}
            << QList<bool>{false, false, true, false} << "10:00:01";
        // 10:00:00.002 and 10:00:00.997 both show the set text and both fire: the trigger does not
        // hold back the repeat.
        QTest::newRow("two ticks in the set second fire twice")
            << false << ten
            << Readings{QTime(9, 59, 59, 7), QTime(10, 0, 0, 2), QTime(10, 0, 0, 997), QTime(10, 0, 1, 992)}
            << QList<bool>{false, true, true, false} << "10:00:01";
        QTest::newRow("a set time with milliseconds counts to the second")
            << false << QTime(10, 0, 0, 900) << Readings{QTime(9, 59, 59, 105), QTime(10, 0, 0, 100)}
            << QList<bool>{false, true} << "10:00:00";
        // No reading shows 10:00:00, so the tick at 10:00:03.000 fires in its place. The next one
        // has nothing left to make up for.
        QTest::newRow("a stall over the set second fires once, late")
            << false << ten << Readings{QTime(9, 59, 58, 500), QTime(10, 0, 3, 0), QTime(10, 0, 3, 995)}
            << QList<bool>{false, true, false} << "10:00:03";
        // A new trigger has no earlier reading to measure from, so it cannot tell that 10:00:00
        // was passed.
        QTest::newRow("the first tick after the set second does not catch up")
            << false << ten << Readings{QTime(10, 0, 5, 0), QTime(10, 0, 5, 995)} << QList<bool>{false, false}
            << "10:00:05";
        QTest::newRow("12-hour clock: the afternoon's time fires")
            << true << QTime(22, 30, 0) << Readings{QTime(22, 29, 59, 300), QTime(22, 30, 0, 295)}
            << QList<bool>{false, true} << "10:30:00 PM";
        // The designator counts in the comparison: 10:30:00 AM and 10:30:00 PM share their digits
        // only.
        QTest::newRow("12-hour clock: the morning's same digits do not")
            << true << QTime(22, 30, 0) << Readings{QTime(10, 29, 59, 300), QTime(10, 30, 0, 295)}
            << QList<bool>{false, false} << "10:30:00 AM";
    }
    void ticks()
    {
        QFETCH(bool, twelveHour);
        QFETCH(QTime, set);
        QFETCH(Readings, readings);
        QFETCH(QList<bool>, fires);
        QFETCH(QString, lastText);
        quillo::TimeSettings settings;
        settings.twelveHour = twelveHour;
        // One trigger serves the whole run. A new one for each reading would have no previous
        // tick, and the row with the stall could not fire.
        quillo::ReminderTrigger trigger;
        QList<bool> fired;
        QString text;
        for (const QTime &time : readings) {
            // The readings of a run share one date, so a run written across midnight would look
            // like a clock set back.
            const quillo::ReminderTrigger::Tick tick = trigger.tick({QDate(2024, 3, 5), time}, set, settings);
            fired << tick.fires;
            text = tick.clockText;
        }
        QCOMPARE(fired, fires);
        QCOMPARE(text, lastText);
    }

    void skipped_data()
    {
        QTest::addColumn<WallClock>("previous");
        QTest::addColumn<WallClock>("now");
        QTest::addColumn<int>("set");
        // True only if the set second lies strictly between the seconds of the two readings. A set
        // second equal to either end is left to the tick that shows it, or it would fire twice.
        QTest::addColumn<bool>("skipped");
        // Ordinary ticks, 995 ms apart: the equal time texts decide, nothing is skipped.
        QTest::newRow("the set second is this tick's")
            << at(5, "09:59:59.600") << at(5, "10:00:00.595") << second("10:00:00") << false;
        QTest::newRow("the set second was the previous tick's")
            << at(5, "10:00:00.100") << at(5, "10:00:01.095") << second("10:00:00") << false;
        QTest::newRow("two ticks in one second")
            << at(5, "10:00:00.002") << at(5, "10:00:00.997") << second("10:00:00") << false;
        // The ticks are 1006 ms apart, just enough to step over the whole of 10:00:00.
        QTest::newRow("a late tick over the set second")
            << at(5, "09:59:59.998") << at(5, "10:00:01.004") << second("10:00:00") << true;
        // A stall or a suspend.
        QTest::newRow("stalled three seconds across it")
            << at(5, "09:59:59.500") << at(5, "10:00:02.500") << second("10:00:00") << true;
        QTest::newRow("stalled three seconds before it")
            << at(5, "09:59:55.500") << at(5, "09:59:58.500") << second("10:00:00") << false;
        QTest::newRow("stalled until just after it")
            << at(5, "09:59:58.900") << at(5, "10:00:01.000") << second("10:00:00") << true;
        QTest::newRow("suspended an hour across it")
            << at(5, "09:40:00.000") << at(5, "10:40:00.000") << second("10:00:00") << true;
        QTest::newRow("suspended an hour after it")
            << at(5, "10:10:00.000") << at(5, "11:10:00.000") << second("10:00:00") << false;
        QTest::newRow("suspended over midnight")
            << at(5, "23:00:00.000") << at(6, "07:00:00.000") << second("06:30:00") << true;
        // 22:00 was over before the suspend, and the next 22:00 is still to come at 07:00.
        QTest::newRow("suspended over midnight, set before the suspend")
            << at(5, "23:00:00.000") << at(6, "07:00:00.000") << second("22:00:00") << false;
        // 09:30 came on the 6th and the 7th, although by time of day alone the clock went from
        // 10:00 back to 09:00. The dates have to count.
        QTest::newRow("suspended three days")
            << at(5, "10:00:00.000") << at(8, "09:00:00.000") << second("09:30:00") << true;
        // The set second is the second of both readings, so both ticks show it themselves.
        QTest::newRow("suspended exactly a day")
            << at(5, "10:00:00.000") << at(6, "10:00:00.000") << second("10:00:00") << false;
        QTest::newRow("suspended a day and a second")
            << at(5, "10:00:00.000") << at(6, "10:00:01.000") << second("10:00:00") << true;
        // Clock jumps.
        QTest::newRow("clock set forward five seconds across it")
            << at(5, "09:59:58.000") << at(5, "10:00:03.000") << second("10:00:00") << true;
        QTest::newRow("clock set back over it")
            << at(5, "10:00:05.000") << at(5, "09:59:58.000") << second("10:00:00") << false;
        // The step is backwards even though the time of day is a second later. A distance without
        // its sign would find 10:00:00 of the 6th in between.
        QTest::newRow("clock set back a day")
            << at(6, "10:00:05.000") << at(5, "10:00:06.000") << second("10:00:00") << false;
        QTest::newRow("across midnight to the set midnight")
            << at(5, "23:59:58.500") << at(6, "00:00:01.500") << second("00:00:00") << true;
        QTest::newRow("across midnight, set at the day's last second")
            << at(5, "23:59:58.500") << at(6, "00:00:01.500") << second("23:59:59") << true;
        // 00:00:01 is what this tick shows, so the equal texts fire it and the skip must stay
        // false.
        QTest::newRow("across midnight, set at this tick's second")
            << at(5, "23:59:58.500") << at(6, "00:00:01.500") << second("00:00:01") << false;
        // Daylight-saving time, in Europe: on 31 March 2024 02:00 became 03:00, on
        // 27 October 2024 03:00 became 02:00 again.
        QTest::newRow("spring forward over a time that never came")
            << at(31, "01:59:59.800") << at(31, "03:00:00.795") << second("02:30:00") << true;
        // At 03:00:00.795 the set second is still ahead, for a later tick to show.
        QTest::newRow("spring forward, set just after the gap")
            << at(31, "01:59:59.800") << at(31, "03:00:00.795") << second("03:00:01") << false;
        // The wall clock runs from 02:59:59 to 02:00:00, which counts as going back, so nothing
        // was skipped. The readings are written out because at() only makes days in March.
        QTest::newRow("fall back into the hour seen again")
            << WallClock{QDate(2024, 10, 27), QTime(2, 59, 59, 800)}
            << WallClock{QDate(2024, 10, 27), QTime(2, 0, 0, 795)} << second("02:30:00") << false;
        // A default WallClock stands for having no previous tick.
        QTest::newRow("no previous tick") << WallClock{} << at(5, "10:00:03.000") << second("10:00:00") << false;
    }
    void skipped()
    {
        QFETCH(WallClock, previous);
        QFETCH(WallClock, now);
        QFETCH(int, set);
        QFETCH(bool, skipped);
        QCOMPARE(quillo::setSecondSkipped(previous, now, set), skipped);
    }
};

QTEST_GUILESS_MAIN(ReminderTriggerTest)
#include "tst_remindertrigger.moc"
