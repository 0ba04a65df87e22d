// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Where the program reaches past Qt's public API, each time because the API has no way to
// the thing. Nothing here is promised to stay across Qt versions: every use was checked
// against Qt 6.4 (Debian 12's, and the Windows build's) and Qt 6.8 (Debian 13's), and
// qtinternals.cpp says at build time when another Qt is used. Each use names how it was
// checked on each: the tests that would notice a change, run on that Qt, or where no
// build of ours runs on it (Windows with Qt 6.8), Qt's headers and sources read.

class QDBusMessage;
class QObject;
class QWindow;

namespace quillo::platform::qtinternals {

// Whether the object is the widget of Qt's XEmbed notification-area icon (the private
// class QSystemTrayIconSys), whose mouse events the program watches.
// Checked on 6.4.2 and 6.8.2: tst_tray (its xembed rows), tst_desktop.
bool isTrayIconWindow(const QObject *object);

// Has QtDBus call `hook` with each incoming D-Bus call on the main thread just before it is
// delivered (its exported qDBusAddSpyHook). Qt's StatusNotifierItem drops the point of a
// ContextMenu(x, y) call before it reports the call. Linux only.
// Checked on 6.4.2 and 6.8.2: tst_tray contextMenuOpensAtThePoint.
void watchIncomingDBusCalls(void (*hook)(const QDBusMessage &));

// Tells Qt where the pointer is when Qt has not seen it yet (its last cursor position,
// private). A menu takes a press as the one that opened it until the pointer has moved
// from where it was at the popup; Qt 6.8 checks so at the press too, and with no position
// known its test overflows, so that a press on an item closes the menu and does nothing
// until the pointer has moved over it several times. A menu a StatusNotifierItem host asks
// for opens before Qt has seen the pointer at all.
// Checked on 6.4.2 and 6.8.2: tst_tray contextMenuOpensAtThePoint (fails without on 6.8).
void notePointerPosition();

// Whether showing the window makes it active (the window property
// _q_showWithoutActivating, which Qt reads at every showing; the widget attribute of the
// same name reaches the window only as it is made).
// Checked on 6.4.2 and 6.8.2: tst_desktop theReminderIsActiveOnce.
bool showsWithoutActivating(const QWindow *window);
void setShowsWithoutActivating(QWindow *window, bool quietly);

// Has Qt read the user's regional settings again: Qt keeps the locale as it first read it,
// and a system locale object made and dropped has it read anew (QSystemLocale, private).
// Windows.
// Checked on 6.4.2: tst_mainwindow regionalSettingsChange (the Windows build, under Wine).
// On 6.8.2: its header and qlocale.cpp read (making one still marks the system locale for
// reading again), and the same made-and-dropped object on Linux has a changed LC_ALL read.
void rereadSystemLocale();

// Has Qt make a window active when the program asks, even while another program is in the
// foreground (the windows integration's AlwaysActivateWindow, private): Windows otherwise
// lets a program that was hidden only flash its taskbar button. Windows only.
// Checked on 6.4.2: tst_wine theReminderIsActiveAtEachFiring. On 6.8.2: its header read
// (the same interface, revision 1, and the same behaviour value).
void activateWindowsFromTheBackground();

// Turns Qt's accessibility on or off, as a screen reader turns it on: Qt hands events to
// update handlers only while it is on (the platform integration's accessibility, private).
// Checked on 6.4.2 and 6.8.2: tst_timepicker.
void setAccessibilityActive(bool active);

} // namespace quillo::platform::qtinternals
