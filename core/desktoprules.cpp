// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktoprules.h"

#include <QList>

namespace quillo {

QByteArray preferredQtPlatform(const SessionEnvironment &session)
{
    // With no X display the choice stays with Qt, even in a Wayland session.
    if (!session.qtPlatform.isEmpty() || session.display.isEmpty())
        return {};
    if (!session.waylandDisplay.isEmpty() || session.sessionType == "wayland")
        return QByteArrayLiteral("xcb");
    return {};
}

bool ownTaskbarWindowFits(const QByteArray &currentDesktop, const QByteArray &windowManager)
{
    // Comes before the desktop names, so i3 under a desktop that lists titles still gets false.
    if (tilesWindows(windowManager))
        return false;
    const QList<QByteArray> desktops = currentDesktop.split(':');
    // GNOME Flashback's panel lists window titles under the GNOME name.
    if (desktops.contains("GNOME-Flashback"))
        return true;
    // Whole entries are compared: "ubuntu:GNOME" matches by its second, as "GNOME-Flashback:GNOME"
    // would without the earlier return.
    if (desktops.contains("KDE") || desktops.contains("GNOME"))
        return false;
    if (!currentDesktop.isEmpty())
        return true;
    // Reached only when no desktop is named; an empty window manager name gives true.
    return windowManager != "KWin" && windowManager != "GNOME Shell";
}

bool tilesWindows(const QByteArray &windowManager)
{
    return windowManager == "i3" || windowManager == "wlroots wm";
}

} // namespace quillo
