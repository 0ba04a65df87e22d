// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Choices the program makes from the desktop it runs on: the Qt platform, the taskbar entry.
#include <QByteArray>

namespace quillo {

// The desktop session the program starts in, as its environment tells it.
struct SessionEnvironment {
    QByteArray qtPlatform;     // QT_QPA_PLATFORM: the user's own choice, if any
    QByteArray display;        // DISPLAY: an X server (XWayland in a Wayland session)
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
};

// The Qt platform the program asks for, or nothing to leave it to Qt. Where a Wayland
// session also offers X, the program runs on X: Wayland lets no program keep a window
// above the others, place its windows or pop a menu where it likes, and the message
// window must stay on top of them. A platform the user chose wins.
QByteArray preferredQtPlatform(const SessionEnvironment &session);

// Whether the program stands on the taskbar as a tiny window of its own, titled with its
// name, rather than as its main window (whose caption is the ticking time). That window
// only pays where a panel lists window titles. The desktops that list applications or
// have no taskbar (KDE Plasma, GNOME) show the main window under the program's name and
// icon anyway, and their window managers act on the tiny window: KWin minimises the
// windows tied to it when it is withdrawn, mutter centres boxes on it in a screen corner
// and shows it in its overview. Tiling window managers would make it a tile of its own.
// `currentDesktop` is the session's XDG_CURRENT_DESKTOP ("ubuntu:GNOME"), which decides
// when it names KDE or GNOME; `windowManager` is the name the X window manager gives
// itself (_NET_SUPPORTING_WM_CHECK), which decides otherwise (KWin in an LXQt session
// still has LXQt's panel, which lists titles).
bool ownTaskbarWindowFits(const QByteArray &currentDesktop, const QByteArray &windowManager);

// Whether the X window manager of that name lays windows out as tiles (i3, and the X window
// manager of wlroots compositors, sway's among them); it floats tool windows.
bool tilesWindows(const QByteArray &windowManager);

} // namespace quillo
