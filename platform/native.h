// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the program asks of the system it runs on, where systems differ. The build takes one
// implementation: platform/x11/ (X11 and Linux) or platform/windows/. Where a system has no
// such thing, its implementation does the honest equivalent: nothing, or Qt's own answer.
#include "messagecodec.h"

#include <QByteArray>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSet>

#include <functional>
#include <optional>

class QUrl;
class QWidget;

namespace quillo::platform::native {

// The start

// The Qt platform the program asks for, chosen from the session; empty to leave it to Qt.
QByteArray preferredPlatform();

// The taskbar

// Whether the owner of the program's windows, a tiny window of its own, stands for the
// program on the taskbar. Where it does not, the main window carries the entry.
bool ownerIsTaskbarEntry();
// Readies the owner of the program's windows where it is not the taskbar entry and stays
// hidden. Before the program's first window shows.
void prepareHiddenOwner(QWidget *owner);
// Keeps a window that has an owner off the taskbar: the program's one entry stands for it.
// Before the window is mapped.
void skipTaskbar(QWidget *window);
// Gives a window that has an owner a taskbar entry of its own. Before it is first shown.
void showOnTaskbar(QWidget *window);
// Keeps a window that was given no owner (see Application::keepUsableUnderModalWindows) off
// the taskbar. For windows without a caption.
void keepUnownedOffTaskbar(QWidget *window);

// Windows on the screen

struct Frame {
    QRect client;     // the client area, in screen coordinates
    QMargins extents; // the window manager's frame around it
};
// The client area and frame of a top-level window as the system has them, where they can
// be known before Qt learns them (after the first mapping, too late to place the window
// right). Nothing where Qt's own frame geometry is right from the start.
std::optional<Frame> frame(QWidget *window);
// Asks for a mapped window to be kept above others, or to go back among the ordinary
// windows.
void keepAbove(QWidget *window, bool above);
// Asks for a mapped window to go below all others of its layer.
void lower(QWidget *window);
// Whether the system may minimise the program's windows without telling it, so that a window
// the program counts as shown may be out of sight.
bool minimizesUnseen();
// Whether the system makes a window active only as it maps it, not when the program asks
// (Wine): a window that is not active comes forward by showing it anew.
bool bringsForwardOnlyAsItMaps();
// For a moment after it was shown without activation (two seconds), while another window of
// the program's is active, the window turns down the system's offers to make it active: Wine
// offers one to every window the X window manager focuses as it maps, and one taken would
// leave the window active in place of the one the program activates. Nothing on X itself,
// where the window manager gets no user time for such a window.
void declineActivationForAMoment(QWidget *window);
// Sends the requests queued for the window system now rather than when the event loop next
// runs: a window shown before more start-up work is mapped while that work goes on.
void flush();

// Sets the memory allocator up for a program that may hold a large text for a while: first
// thing in main().
void tuneAllocator();
// Hands memory the program has freed back to the system where its allocator keeps it, as
// after a large message has been dropped.
void giveBackFreedMemory();

// The keys held down at this moment, by the scan codes key events carry
// (QKeyEvent::nativeScanCode()), as far as the system can say. `seenDown` are the keys whose
// press the program received without a release after it. X asks the server. Windows goes by
// `seenDown`: its own key state lags wherever a key was let go over another program's window
// (under Wine, until the program's window next takes the focus).
QSet<quint32> keysDown(const QSet<quint32> &seenDown);
// Whether every repeat of a key held down comes marked as one (QKeyEvent::isAutoRepeat()), so
// that an unmarked press is a new one. Windows marks each key message; on X a repeat is told
// only from a release and a press that arrive together, which a busy program can miss.
bool marksKeyRepeats();

// Starts the system's own opener of a URL and calls done (once, at any time, or never) when
// it has done its part. False where the system offers the program no such way for it: Qt's
// portable opening is left.
bool launch(const QUrl &url, const std::function<void()> &done);

// The regional settings and the system's faces

// Calls `changed` after the system announced a change of the regional settings, once Qt's
// system locale has read them again.
void watchRegionalSettings(const std::function<void()> &changed);
// Whether Qt's own boxes, dialogs and menus are given the face of the program's windows.
// Windows: the system's face (Segoe UI; Tahoma under Wine, where Qt may not find it and
// falls back to a serif) is not the windows' one. Elsewhere they keep the desktop's face,
// which is the windows' own sans where the desktop has no other.
bool boxesTakeTheWindowsFace();
// The encoding the system writes its text files in: its 8-bit code page where the message
// file knows it, UTF-8 elsewhere.
TextEncoding systemTextEncoding();

// The notification area

// Whether the icon's menu is handed to the notification area, for hosts that show it
// themselves. Where no host does, Qt would pop it up on a right click beside the program's
// own.
bool trayTakesMenu();
// Whether Qt's Trigger and MiddleClick are the host's activation of the icon (which
// restores) rather than single clicks of the buttons.
bool trayClickActivates();
// Starts noting where the host asks for the icon's menu, where it says. Once is enough.
void watchTrayMenuRequests();
// Where the host last asked for the menu, in device pixels, if it said; forgotten once read.
std::optional<QPoint> takeTrayMenuRequest();
// Whether a notification area is there for the icon now: on X, a panel holding the tray's
// selection; on X and Wayland, a StatusNotifierItem host registered with the watcher.
bool notificationAreaPresent();

} // namespace quillo::platform::native
