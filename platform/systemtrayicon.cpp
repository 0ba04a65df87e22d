// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "systemtrayicon.h"

#include "application.h"
#include "error.h"
#include "native.h"
#include "qtinternals.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace quillo::platform {

namespace {
// The host speaks in the screen's own pixels; Qt places windows in scaled ones.
QPoint fromDevicePixels(QPoint point)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QRect geometry = screen->geometry();
        const QRect native(geometry.topLeft() * ratio, geometry.size() * ratio);
        if (native.contains(point))
            return geometry.topLeft() + (point - native.topLeft()) / ratio;
    }
    return point;
}
} // namespace

SystemTrayIcon::SystemTrayIcon(QObject *parent) : TrayIcon(parent)
{
    native::watchTrayMenuRequests();
    qApp->installEventFilter(this);
}

SystemTrayIcon::~SystemTrayIcon() = default;

void SystemTrayIcon::setIcon(const QIcon &icon)
{
    m_picture = icon;
    if (m_icon)
        m_icon->setIcon(icon);
}

void SystemTrayIcon::show()
{
    if (!m_icon) {
        // Qt chooses its road to the notification area once, as the icon is made: it is
        // made when there is one to find.
        const bool found = waitForNotificationArea();
        if (!found && Application::instance()->isQuitting())
            return;
        m_icon = std::make_unique<QSystemTrayIcon>(m_picture);
        connect(m_icon.get(), &QSystemTrayIcon::activated, this, &SystemTrayIcon::onActivated);
        if (m_menu && native::trayTakesMenu())
            m_icon->setContextMenu(menuForHost());
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        throw Error(QStringLiteral("Cannot Create System Shell Notification Icon"));
    m_icon->show();
}

bool SystemTrayIcon::waitForNotificationArea()
{
    if (native::notificationAreaPresent())
        return true;
    // At login a session may start the program a moment before the panel that holds the
    // notification area (Windows' shell starts the programs of a login once it has its
    // own). Meanwhile the program's other events go on, an end request among them, but
    // nothing reaches its windows: there are none yet but the taskbar entry.
    std::fprintf(stderr, "quillo: waiting up to %d seconds for a notification area (system tray)\n",
                 notificationAreaWaitMs / 1000);
    QElapsedTimer waited;
    waited.start();
    while (!native::notificationAreaPresent()) {
        if (waited.elapsed() >= notificationAreaWaitMs || Application::instance()->isQuitting())
            return false;
        QEventLoop pause;
        QTimer::singleShot(200, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

void SystemTrayIcon::hide()
{
    if (m_icon)
        m_icon->hide();
}

bool SystemTrayIcon::isVisible() const
{
    return m_icon && m_icon->isVisible();
}

void SystemTrayIcon::setContextMenu(QMenu *menu)
{
    // The menu's items trigger its own actions, wherever the host shows it.
    m_menu = menu;
    // The host's copy of an earlier menu goes once the icon has the new one.
    const std::unique_ptr<QMenu> earlier = std::move(m_hostMenu);
    if (m_icon && native::trayTakesMenu())
        m_icon->setContextMenu(menuForHost());
}

QMenu *SystemTrayIcon::menuForHost()
{
    // Over D-Bus a label is shown as it is: "Exit\tAlt+F4" would read so in the panel, while
    // the menu format has a shortcut of its own. The copy's items trigger the menu's own
    // actions; being in no window, their keys are never dispatched.
    if (!m_hostMenu && m_menu) {
        m_hostMenu = std::make_unique<QMenu>();
        for (QAction *action : m_menu->actions()) {
            if (action->isSeparator()) {
                m_hostMenu->addSeparator();
                continue;
            }
            QAction *item = m_hostMenu->addAction(action->text().section(QLatin1Char('\t'), 0, 0));
            item->setShortcut(QKeySequence(action->text().section(QLatin1Char('\t'), 1), QKeySequence::PortableText));
            item->setShortcutVisibleInContextMenu(true);
            connect(item, &QAction::triggered, action, &QAction::trigger);
        }
    }
    return m_hostMenu.get();
}

QRect SystemTrayIcon::iconGeometry() const
{
    // The XEmbed icon is a window of our own inside the panel; other hosts may say.
    if (m_iconWindow)
        return {m_iconWindow->mapToGlobal(QPoint(0, 0)), m_iconWindow->size()};
    return m_icon ? m_icon->geometry() : QRect();
}

bool SystemTrayIcon::isSecondRightClick(const QMouseEvent *mouse) const
{
    return mouse->button() == Qt::RightButton && m_iconWindow && m_sinceRightRelease.isValid()
           && m_sinceRightRelease.elapsed() <= QApplication::doubleClickInterval()
           && m_iconWindow->rect().contains(m_iconWindow->mapFromGlobal(mouse->globalPosition().toPoint()));
}

bool SystemTrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const bool onIcon = qtinternals::isTrayIconWindow(watched);
    QWidget *popup = QApplication::activePopupWidget();
    if (!onIcon && (!popup || watched != popup))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (onIcon)
        m_iconWindow = static_cast<QWidget *>(watched);

    // The rest of a double-click that has already restored: the second release, and the
    // double-click event Qt makes of the second press.
    if (m_sinceDoubleClick.isValid()) {
        if (m_sinceDoubleClick.elapsed() <= QApplication::doubleClickInterval()) {
            if (type == QEvent::MouseButtonRelease)
                m_sinceDoubleClick.invalidate();
            return true;
        }
        m_sinceDoubleClick.invalidate();
    }

    // The first right click opened the menu, which now takes the mouse: a second right
    // click on the icon in time still makes a double-click.
    if (type != QEvent::MouseButtonRelease && isSecondRightClick(mouse)) {
        if (popup)
            popup->close();
        m_sinceRightRelease.invalidate();
        m_sinceDoubleClick.start();
        emit doubleClicked();
        return true;
    }
    if (!onIcon)
        return false;
    if (type == QEvent::MouseButtonDblClick) {
        m_sinceDoubleClick.start();
        emit doubleClicked();
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
        m_sinceRightRelease.start();
        emit rightButtonReleased(mouse->globalPosition().toPoint());
    }
    return true;
}

void SystemTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Qt reports no activations from the XEmbed icon: its mouse events stop above.
    if (m_iconWindow)
        return;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::MiddleClick:
        if (!native::trayClickActivates())
            break;
        [[fallthrough]];
    case QSystemTrayIcon::DoubleClick:
        emit doubleClicked();
        break;
    case QSystemTrayIcon::Context: {
        // The host's click was in its own window: Qt has not seen where the pointer is,
        // which the menu needs to take a click on its items.
        qtinternals::notePointerPosition();
        const std::optional<QPoint> point = native::takeTrayMenuRequest();
        emit rightButtonReleased(point ? fromDevicePixels(*point) : QCursor::pos());
        break;
    }
    case QSystemTrayIcon::Unknown:
        break;
    }
}

} // namespace quillo::platform
