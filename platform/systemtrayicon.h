// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include "trayicon.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

class QMouseEvent;
class QWidget;

namespace quillo::platform {

// The desktop's notification area through QSystemTrayIcon. Qt takes one of two roads:
// - XEmbed: the icon is a small window of Qt's; its mouse events are read directly so
//   that a double-click with any button restores and the menu comes on the right
//   button's release, on every panel alike;
// - StatusNotifierItem (D-Bus), where a watcher is on the session bus: the host sends
//   clicks as Activate, SecondaryActivate and ContextMenu(x, y) and may show the
//   exported menu itself. Activations restore; ContextMenu opens the menu at the
//   point the host gave.
class SystemTrayIcon final : public TrayIcon {
    Q_OBJECT
public:
    // How long the first show() waits for a notification area where there is none yet.
    static constexpr int notificationAreaWaitMs = 10000;

    explicit SystemTrayIcon(QObject *parent = nullptr);
    ~SystemTrayIcon() override;

    void setIcon(const QIcon &icon) override;
    void show() override;
    void hide() override;
    bool isVisible() const override;
    void setContextMenu(QMenu *menu) override;
    QRect iconGeometry() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether a notification area came, waiting for one as long as the program does not
    // end: false after notificationAreaWaitMs without one, or once the program is ending.
    static bool waitForNotificationArea();
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    bool isSecondRightClick(const QMouseEvent *mouse) const;

    // The menu as a host that shows it itself reads it: each item's label without the key
    // that our menu shows after a tab, that key as the item's shortcut.
    QMenu *menuForHost();

    QPointer<QMenu> m_menu;
    std::unique_ptr<QMenu> m_hostMenu;       // made from m_menu for the host; outlives the icon
    std::unique_ptr<QSystemTrayIcon> m_icon; // made by the first show()
    QIcon m_picture;
    QPointer<QWidget> m_iconWindow; // XEmbed only
    QElapsedTimer m_sinceRightRelease;
    QElapsedTimer m_sinceDoubleClick;
};

} // namespace quillo::platform
