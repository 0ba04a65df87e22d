// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fade.h"

#include <QTest>

class FadeTest : public QObject {
    Q_OBJECT
private slots:
    void twoCycles()
    {
        QList<int> cycle;
        for (int v = 250; v >= 0; v -= 25)
            cycle << v;
        for (int v = 0; v <= 250; v += 25)
            cycle << v;
        QCOMPARE(cycle.size(), 22);

        quillo::FadeState state;
        QList<int> seen;
        for (int i = 0; i < 44; ++i)
            seen << quillo::fadeStep(state);
        QCOMPARE(seen, cycle + cycle);
    }

    // The state is all there is: a fade stopped half-way resumes where it was.
    void resumes()
    {
        quillo::FadeState state;
        for (int i = 0; i < 7; ++i)
            quillo::fadeStep(state);
        QCOMPARE(state.level, 100);
        QCOMPARE(state.rising, false);
        const quillo::FadeState kept = state;
        QCOMPARE(quillo::fadeStep(state), 75);
        state = kept;
        QCOMPARE(quillo::fadeStep(state), 75);
    }

    void lowByteOfOddLevels()
    {
        // Levels reached only from outside the cycle still show their low byte.
        quillo::FadeState state{true, 240};
        QCOMPARE(quillo::fadeStep(state), 9); // 265 & 0xFF
        QCOMPARE(quillo::fadeStep(state), 250);
        quillo::FadeState low{false, 10};
        QCOMPARE(quillo::fadeStep(low), 241); // -15 & 0xFF
        QCOMPARE(quillo::fadeStep(low), 0);
    }
};

QTEST_GUILESS_MAIN(FadeTest)
#include "tst_fade.moc"
