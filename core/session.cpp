#include "session.h"

#include <QList>

namespace quillo {

QByteArray preferredQtPlatform(const SessionEnvironment &session)
{
    if (!session.qtPlatform.isEmpty() || session.display.isEmpty())
        return {};
    if (!session.waylandDisplay.isEmpty() || session.sessionType == "wayland")
        return QByteArrayLiteral("xcb");
    return {};
}

bool ownTaskbarWindowFits(const QByteArray &currentDesktop, const QByteArray &windowManager)
{
    // Tiling: i3, and the X window manager of wlroots compositors (sway's).
    if (windowManager == "i3" || windowManager == "wlroots wm")
        return false;
    const QList<QByteArray> desktops = currentDesktop.split(':');
    // GNOME Flashback's panel lists window titles under the GNOME name.
    if (desktops.contains("GNOME-Flashback"))
        return true;
    if (desktops.contains("KDE") || desktops.contains("GNOME"))
        return false;
    if (!currentDesktop.isEmpty())
        return true;
    return windowManager != "KWin" && windowManager != "GNOME Shell";
}

} // namespace quillo
