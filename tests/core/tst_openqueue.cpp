// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening many documents: in order, each once, and only a few launches at a time.
#include "openqueue.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <functional>

using quillo::OpenQueue;

namespace {
QUrl numbered(int i)
{
    return QUrl::fromLocalFile(QStringLiteral("/files/%1.txt").arg(i, 3, 10, QChar(u'0')));
}

// A launcher that only writes down what it was asked and keeps its "done" for later.
struct Launches {
    QList<QUrl> started;
    QList<std::function<void()>> pending;
    bool doneAtOnce = false;
    OpenQueue::Launcher launcher()
    {
        return [this](const QUrl &url, std::function<void()> done) {
            started.append(url);
            if (doneAtOnce)
                done();
            else
                pending.append(std::move(done));
        };
    }
};
} // namespace

class OpenQueueTest : public QObject {
    Q_OBJECT
private slots:
    void aFewAtATimeInOrder()
    {
        Launches launches;
        OpenQueue queue(launches.launcher(), 4, 60'000);
        for (int i = 0; i < 500; ++i)
            queue.open(numbered(i));
        QCOMPARE(launches.started.size(), 4);
        QCOMPARE(queue.running(), 4);
        QCOMPARE(queue.waiting(), 496);
        // Each finished launch lets the next one start; a second report changes nothing.
        launches.pending[1]();
        launches.pending[1]();
        launches.pending[0]();
        QCOMPARE(launches.started.size(), 6);
        while (launches.started.size() < 500) {
            const qsizetype before = launches.started.size();
            for (qsizetype i = before - queue.running(); i < before; ++i)
                launches.pending[i]();
            QVERIFY(queue.running() <= 4);
        }
        QList<QUrl> expected;
        for (int i = 0; i < 500; ++i)
            expected << numbered(i);
        QCOMPARE(launches.started, expected);
    }

    // A launcher that never reports (it waits for the program it started) holds its place
    // for the longest time only.
    void heldForTheLongestTimeAtMost()
    {
        Launches launches;
        OpenQueue queue(launches.launcher(), 4, 100);
        for (int i = 0; i < 10; ++i)
            queue.open(numbered(i));
        QCOMPARE(launches.started.size(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(launches.started.size(), 8, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(launches.started.size(), 10, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(queue.running(), 0, 2000);
        // A late report of a launch whose time ran out starts nothing twice.
        launches.pending[0]();
        QCOMPARE(launches.started.size(), 10);
    }

    // A launcher that never reports holds its place for the whole time from the moment it
    // has started, however long the start took, and never less.
    void heldFromTheStartOn()
    {
        QElapsedTimer clock;
        clock.start();
        QList<qint64> asked, started;
        const int holdMs = 300;
        OpenQueue queue(
            [&](const QUrl &, std::function<void()>) {
                asked.append(clock.nsecsElapsed());
                QThread::msleep(80); // a slow fork on a busy machine
                started.append(clock.nsecsElapsed());
            },
            2, holdMs);
        for (int i = 0; i < 8; ++i)
            queue.open(numbered(i));
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 8, 5000);
        for (qsizetype i = 2; i < asked.size(); ++i) {
            const qint64 heldMs = (asked[i] - started[i - 2]) / 1'000'000;
            QVERIFY2(
                heldMs >= holdMs,
                qPrintable(QString("launch %1 asked for %2 ms after launch %3 started").arg(i).arg(heldMs).arg(i - 2)));
        }
    }

    void launchesThatFinishAtOnce()
    {
        Launches launches;
        launches.doneAtOnce = true;
        OpenQueue queue(launches.launcher(), 4, 60'000);
        for (int i = 0; i < 50; ++i)
            queue.open(numbered(i));
        QCOMPARE(launches.started.size(), 50);
        QCOMPARE(launches.started.constLast(), numbered(49));
        QCOMPARE(queue.running(), 0);
    }
};

QTEST_GUILESS_MAIN(OpenQueueTest)
#include "tst_openqueue.moc"
