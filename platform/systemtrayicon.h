#pragma once
#include "trayicon.h"

#include <QSystemTrayIcon>

namespace quillo::platform {

// The desktop's notification area through QSystemTrayIcon. On X11 the icon is a small
// window of Qt's; its mouse events are read directly so that a double-click with any
// button restores and the menu comes on the right button's release, as users of the
// program know it. Where the icon has no such window (a StatusNotifierItem host), Qt's
// own activation reasons stand in.
class SystemTrayIcon final : public TrayIcon {
    Q_OBJECT
public:
    explicit SystemTrayIcon(QObject *parent = nullptr);

    void setIcon(const QIcon &icon) override;
    void show() override;
    void hide() override;
    bool isVisible() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon m_icon;
    bool m_ownMouseHandling = false;
};

} // namespace quillo::platform
