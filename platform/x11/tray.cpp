// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The notification area on X: an XEmbed icon, or a StatusNotifierItem over D-Bus.
#include "native.h"
#include "qtinternals.h"

#include <QDBusMessage>
#include <QList>
#include <QVariant>

#include <optional>
#include <utility>

namespace quillo::platform::native {

namespace {

// Where the host last asked for the menu, in device pixels, until it is used.
std::optional<QPoint> requestedMenuPoint;

// Qt's StatusNotifierItem drops the point of a ContextMenu(x, y) call before it reports
// the call, so the calls are watched on their way in.

void watchStatusNotifierCall(const QDBusMessage &message)
{
    if (message.member() != QLatin1String("ContextMenu")
        || message.interface() != QLatin1String("org.kde.StatusNotifierItem"))
        return;
    const QList<QVariant> args = message.arguments();
    if (args.size() == 2)
        requestedMenuPoint = QPoint(args.at(0).toInt(), args.at(1).toInt());
}

} // namespace

// StatusNotifierItem hosts read the menu over D-Bus (com.canonical.dbusmenu) and show it
// themselves. The XEmbed icon's mouse events never reach Qt's own handler, which would pop
// the menu up on the right button's press.
bool trayTakesMenu()
{
    return true;
}

// The StatusNotifierItem host's Activate and SecondaryActivate: its click or double-click.
bool trayClickActivates()
{
    return true;
}

void watchTrayMenuRequests()
{
    static const bool watching = [] {
        qtinternals::watchIncomingDBusCalls(watchStatusNotifierCall);
        return true;
    }();
    Q_UNUSED(watching);
}

std::optional<QPoint> takeTrayMenuRequest()
{
    return std::exchange(requestedMenuPoint, std::nullopt);
}

} // namespace quillo::platform::native
