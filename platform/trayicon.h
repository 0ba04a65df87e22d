// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QObject>
#include <QPoint>
#include <QRect>

class QIcon;
class QMenu;

namespace quillo::platform {

// Notification-area icon. It only reports what the mouse did; the window decides what
// that means.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setIcon(const QIcon &icon) = 0;
    // Puts the icon into the notification area; throws when there is none.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // The icon's menu, for hosts that show it themselves (StatusNotifierItem hosts read
    // it over D-Bus). The window still pops it up itself on rightButtonReleased.
    virtual void setContextMenu(QMenu *) {}
    // Where the icon is on the screen; empty where the host does not say.
    virtual QRect iconGeometry() const { return {}; }

signals:
    // A double-click with any button, or the host's activation of the icon where the
    // host reports clicks instead of buttons.
    void doubleClicked();
    // The right button went up over the icon, or the host asked for the icon's menu at
    // this point.
    void rightButtonReleased(QPoint globalPos);
};

} // namespace quillo::platform
