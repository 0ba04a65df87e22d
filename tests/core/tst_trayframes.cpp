// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trayframes.h"

#include <QList>
#include <QTest>

class TrayFramesTest : public QObject {
    Q_OBJECT
private slots:
    void trayFramesCycle()
    {
        int frame = 0;
        QList<int> seen;
        // Each result goes back in, so nine steps from frame 0 pass the wrap from 3 to 0 twice and
        // take one step beyond it.
        for (int i = 0; i < 9; ++i) {
            frame = quillo::nextTrayFrame(frame);
            seen << frame;
        }
        QCOMPARE(seen, (QList<int>{1, 2, 3, 0, 1, 2, 3, 0, 1}));
    }
};

QTEST_GUILESS_MAIN(TrayFramesTest)
#include "tst_trayframes.moc"
