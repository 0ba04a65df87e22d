// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A simulated week of ticks with a reminder every minute, files chosen and the About box
// opened now and then: every firing comes exactly when the rules say, and memory stays flat.
#include "formstest.h"

#include <QFile>
#include <QTimeEdit>

using fakes::Fixture;

namespace {
// Gives this process's resident size in kB. The second field of /proc/self/statm is the resident
// size in pages, and a page is counted as 4 kB, so 5000 pages give 20000. The result is -1 when
// the file can't be opened or has fewer than two fields.
qint64 residentKb()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * 4 : -1;
}
} // namespace

class SoakTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void week()
    {
        f->start("Every minute, on the half minute");
        child<QTimer>(f->mainWindow(), "clock")->stop(); // the clock is driven by hand, 995 ms a tick
        f->messageWindow()->showOkButton();              // OK up from the start, so it can be pressed
        int firings = 0;
        connect(child<QAction>(f->mainWindow(), "openFilesAction"), &QAction::triggered, f->mainWindow(),
                [&] { ++firings; });

        // A tick shorter than 1000 ms skips no second, though now and then two ticks share one.
        // Second 90 of the day, for example, is met at t = 91 * 995 = 90,545 ms.
        constexpr qint64 day = 86'400'000, week = 7 * day, tick = 995;
        qint64 expectedFirings = 0, expectedOpens = 0, ticks = 0;
        qint64 minute = -1, setSecond = -1, kbAfterFirstHour = -1;
        bool armed = false;
        for (qint64 t = 0; t < week; t += tick, ++ticks) {
            const qint64 ofDay = t % day;
            if (ofDay / 60'000 != minute) {
                minute = ofDay / 60'000;
                setSecond = minute * 60 + 30;
                child<QTimeEdit>(f->mainWindow(), "timePicker")
                    ->setTime(QTime::fromMSecsSinceStartOfDay(int(setSecond * 1000)));
                const qint64 minutesSoFar = t / 60'000;
                if (minutesSoFar % 60 == 7) { // a new choice of two files every hour
                    // Queued before chooseFiles() asks for it. The minutes count on over midnight,
                    // so no two choices share a name.
                    f->dialogs.answers.push_back(
                        {true,
                         {QString("/files/%1-a.txt").arg(minutesSoFar), QString("/files/%1-b.txt").arg(minutesSoFar)}});
                    f->mainWindow()->chooseFiles();
                    armed = true;
                }
                if (minutesSoFar % 997 == 13) { // the About box, now and then
                    // Posted before the box is shown, so that the step and the accept run as soon
                    // as an event loop turns, be it inside showAbout() or in processEvents()
                    // below.
                    QTimer::singleShot(0, f->aboutBox(), [this] {
                        f->aboutBox()->nextFadeStep();
                        f->aboutBox()->accept();
                    });
                    f->mainWindow()->showAbout();
                }
                if (minutesSoFar % 5 == 0 && f->messageWindow()->isVisible())
                    f->messageWindow()->dismiss();
                QCoreApplication::processEvents();
            }
            // The rule, worked out apart from the program: a tick within the set second fires, and
            // waiting files open at the first such tick, not again at a second one.
            if (ofDay / 1000 == setSecond) {
                ++expectedFirings;
                if (armed) {
                    expectedOpens += 2;
                    armed = false;
                }
            }
            f->clock.now = QTime::fromMSecsSinceStartOfDay(int(ofDay));
            f->mainWindow()->onClockTick();
            // True for a single tick, the one at 3,599,910 ms. Measuring from there leaves out
            // what the program allocates once while it warms up.
            if (t < 3'600'000 && t + tick >= 3'600'000) {
                QCoreApplication::processEvents();
                kbAfterFirstHour = residentKb();
            }
        }
        QCoreApplication::processEvents();
        const qint64 kbAtEnd = residentKb();

        QVERIFY(ticks > 600'000);
        QVERIFY(expectedFirings >= 7 * 24 * 60); // some minutes see two ticks in the second
        QCOMPARE(qint64(firings), expectedFirings);
        QCOMPARE(qint64(f->opener.opened.size()), expectedOpens);
        // The last choice falls in minute 10,080 - 53 = 10,027, which is 7 past the hour.
        QCOMPARE(f->opener.opened.constLast().what, QString("/files/%1-b.txt").arg(week / 60'000 - 53));
        qInfo() << ticks << "ticks," << firings << "firings," << f->opener.opened.size() << "files opened;"
                << "resident" << kbAfterFirstHour << "kB after the first hour," << kbAtEnd << "kB at the end";
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer keeps freed memory in quarantine: resident size says nothing here");
#endif
        // Some 10,000 firings follow the first measurement, so 2048 kB leaves room for roughly 200
        // bytes a firing.
        QVERIFY2(kbAtEnd - kbAfterFirstHour < 2048,
                 qPrintable(QString("grew by %1 kB").arg(kbAtEnd - kbAfterFirstHour)));
    }
};

QUILLO_FORMS_TEST_MAIN(SoakTest)
#include "tst_soak.moc"
