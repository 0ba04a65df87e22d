// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The notification area on X: an XEmbed icon, or a StatusNotifierItem over D-Bus.
#include "native.h"
#include "qtinternals.h"
#include "xconnection.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QList>
#include <QString>
#include <QVariant>

#include <xcb/xcb.h>

#include <cstdlib>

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

namespace {

// A panel's XEmbed notification area holds the selection _NET_SYSTEM_TRAY_S<screen>.
bool xembedTrayPresent()
{
    xcb_connection_t *x = x11::connection();
    if (!x)
        return false;
    int screen = 0;
    char *host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) != 0)
        std::free(host);
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
    const xcb_atom_t atom = x11::internAtom(x, selection.constData());
    xcb_get_selection_owner_reply_t *reply =
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, atom), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

// What Qt asks before it takes the StatusNotifierItem road: the watcher on the session bus
// says a host has registered with it.
bool statusNotifierHostPresent()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(watcher))
        return false;
    QDBusMessage get =
        QDBusMessage::createMethodCall(watcher, QStringLiteral("/StatusNotifierWatcher"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 1000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
           && qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}

} // namespace

bool notificationAreaPresent()
{
    return xembedTrayPresent() || statusNotifierHostPresent();
}

} // namespace quillo::platform::native
