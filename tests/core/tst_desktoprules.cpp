// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktoprules.h"

#include <QTest>

using quillo::SessionEnvironment;

// Checks two decisions about the desktop against tables of environment values: which Qt platform
// to prefer, and whether a taskbar window of the program's own fits. Qt Test runs a test slot once
// for each row of its _data twin, and QFETCH finds a value by its column's name, so both must
// spell it alike. The values are passed in as arguments, so the session the tests run in does not
// matter.
class DesktopRulesTest : public QObject {
    Q_OBJECT
private slots:
    void qtPlatform_data()
    {
        QTest::addColumn<QByteArray>("qtPlatform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("expected");
        // The full case for xcb: no platform chosen by the user, an X display, and signs of
        // Wayland. The rows below take one of these away at a time.
        QTest::newRow("a Wayland session with XWayland runs on X")
            << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("wayland")
            << QByteArray("xcb");
        // Here the socket's name alone points to Wayland, in the next row the session type alone:
        // either is enough.
        QTest::newRow("a Wayland socket without a session type still means Wayland")
            << QByteArray() << QByteArray(":1") << QByteArray("wayland-1") << QByteArray() << QByteArray("xcb");
        QTest::newRow("a Wayland session type with the default socket and X runs on X")
            << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray("wayland") << QByteArray("xcb");
        // With no X display there is nothing for xcb to connect to, so the answer is empty, which
        // leaves the choice to Qt.
        QTest::newRow("Wayland without X is left to Qt")
            << QByteArray() << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray();
        QTest::newRow("a plain X session is left to Qt")
            << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray("x11") << QByteArray();
        // The same as the first row but for the user's choice, which alone turns the answer from
        // xcb to empty.
        QTest::newRow("the user's choice of Wayland wins")
            << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("wayland")
            << QByteArray();
        QTest::newRow("the user's choice of X wins too")
            << QByteArray("xcb") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray() << QByteArray();
        QTest::newRow("the user's offscreen platform wins")
            << QByteArray("offscreen") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray() << QByteArray();
    }
    void qtPlatform()
    {
        QFETCH(QByteArray, qtPlatform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, expected);
        // The four values are given by position and share one type, so the compiler would not
        // notice two of them swapped.
        QCOMPARE(quillo::preferredQtPlatform({qtPlatform, display, waylandDisplay, sessionType}), expected);
    }

    // The desktops as they name themselves: the session, and the X window manager.
    void ownTaskbarWindow_data()
    {
        QTest::addColumn<QByteArray>("currentDesktop");
        QTest::addColumn<QByteArray>("windowManager");
        QTest::addColumn<bool>("expected");
        QTest::newRow("openbox with tint2 lists titles") << QByteArray() << QByteArray("Openbox") << true;
        QTest::newRow("Xfce lists titles") << QByteArray("XFCE") << QByteArray("Xfwm4") << true;
        // KWin with no session named gives false further down: here the session's name outweighs
        // the window manager's.
        QTest::newRow("LXQt lists titles, with KWin as its window manager too")
            << QByteArray("LXQt") << QByteArray("KWin") << true;
        // GNOME is an entry in this colon-separated list just as in "ubuntu:GNOME" below, yet the
        // answers differ, so finding GNOME in the list is not enough to decide.
        QTest::newRow("GNOME Flashback lists titles")
            << QByteArray("GNOME-Flashback:GNOME") << QByteArray("Metacity") << true;
        QTest::newRow("a window manager that names nothing is taken for one with a panel")
            << QByteArray() << QByteArray() << true;
        QTest::newRow("KDE Plasma lists applications") << QByteArray("KDE") << QByteArray("KWin") << false;
        QTest::newRow("GNOME has no taskbar") << QByteArray("GNOME") << QByteArray("GNOME Shell") << false;
        QTest::newRow("Ubuntu's GNOME names itself first")
            << QByteArray("ubuntu:GNOME") << QByteArray("GNOME Shell") << false;
        QTest::newRow("the GNOME session decides before its window manager's name")
            << QByteArray("GNOME") << QByteArray("Mutter") << false;
        QTest::newRow("KWin without a session named is Plasma's") << QByteArray() << QByteArray("KWin") << false;
        QTest::newRow("GNOME Shell without a session named") << QByteArray() << QByteArray("GNOME Shell") << false;
        // The other way round from LXQt with KWin: XFCE alone would give true, but a tiling window
        // manager overrides the session.
        QTest::newRow("i3 tiles, whatever the session says") << QByteArray("XFCE") << QByteArray("i3") << false;
        QTest::newRow("sway's X window manager tiles") << QByteArray("sway") << QByteArray("wlroots wm") << false;
    }
    void ownTaskbarWindow()
    {
        QFETCH(QByteArray, currentDesktop);
        QFETCH(QByteArray, windowManager);
        QFETCH(bool, expected);
        QCOMPARE(quillo::ownTaskbarWindowFits(currentDesktop, windowManager), expected);
    }
};

// Needs no display: the guiless main creates a QCoreApplication.
QTEST_GUILESS_MAIN(DesktopRulesTest)
#include "tst_desktoprules.moc"
