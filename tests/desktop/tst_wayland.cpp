// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A Wayland session that also offers X: the program runs on X, where it can place its
// windows and keep the message on top, unless the user chose the platform himself.
// The Wayland compositor is weston without a screen of its own; X is the private display.
#include "desktop.h"

using desktop::Program;
using desktop::waitFor;

class WaylandTest : public desktop::TestCase {
    Q_OBJECT
    QString socket;

    // Weston beside the shared X display.
    void prepareDesktop() override
    {
        const QString runtime = display->environment().value("XDG_RUNTIME_DIR");
        socket = QStringLiteral("quillo-wayland");
        display->start("weston", {"--backend=headless-backend.so", "--socket=" + socket, "--idle-time=0"});
        QVERIFY2(waitFor([&] { return QFile::exists(runtime + "/" + socket); }, 10000),
                 "weston did not start (packages weston, qt6-wayland)");
    }

private slots:
    void platform_data()
    {
        QTest::addColumn<QString>("userChoice");
        QTest::addColumn<bool>("onX");
        QTest::newRow("with X and Wayland and no choice of the user's, the windows are X windows") << QString() << true;
        QTest::newRow("the user's choice of Wayland wins") << "wayland" << false;
        QTest::newRow("the user's choice of X is kept") << "xcb" << true;
    }
    void platform()
    {
        QFETCH(QString, userChoice);
        QFETCH(bool, onX);
        Program quillo(*display, " New message", true, [&](QProcessEnvironment &env) {
            env.insert("WAYLAND_DISPLAY", socket);
            env.insert("XDG_SESSION_TYPE", "wayland");
            if (!userChoice.isEmpty())
                env.insert("QT_QPA_PLATFORM", userChoice);
        });
        if (onX) {
            QVERIFY2(!quillo.mainWindow().isEmpty(), "the main window did not appear on X");
        } else {
            // On Wayland the program runs, and none of its windows is on X.
            QThread::msleep(3000); // time to end or to show an X window, were it to
            QCOMPARE(quillo.process().state(), QProcess::Running);
            QVERIFY(display->visibleWindowsOf(quillo.pid()).isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(WaylandTest)
#include "tst_wayland.moc"
