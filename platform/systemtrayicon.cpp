#include "systemtrayicon.h"

#include "error.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

namespace quillo::platform {

namespace {
bool isTrayIconWindow(const QObject *object)
{
    // Qt's X11 tray icon is a private widget class; this is the only way to reach it.
    return object->isWidgetType()
           && qstrcmp(object->metaObject()->className(), "QSystemTrayIconSys") == 0;
}
} // namespace

SystemTrayIcon::SystemTrayIcon(QObject *parent) : TrayIcon(parent)
{
    connect(&m_icon, &QSystemTrayIcon::activated, this, &SystemTrayIcon::onActivated);
    qApp->installEventFilter(this);
}

void SystemTrayIcon::setIcon(const QIcon &icon)
{
    m_icon.setIcon(icon);
}

void SystemTrayIcon::show()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        throw Error(QStringLiteral("Cannot Create System Shell Notification Icon"));
    m_icon.show();
}

void SystemTrayIcon::hide()
{
    m_icon.hide();
}

bool SystemTrayIcon::isVisible() const
{
    return m_icon.isVisible();
}

bool SystemTrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    if (!isTrayIconWindow(watched))
        return false;
    m_ownMouseHandling = true;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonDblClick) {
        emit doubleClicked();
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
        emit rightButtonReleased(mouse->globalPosition().toPoint());
    }
    return true;
}

void SystemTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (m_ownMouseHandling)
        return;
    if (reason == QSystemTrayIcon::DoubleClick)
        emit doubleClicked();
    else if (reason == QSystemTrayIcon::Context)
        emit rightButtonReleased(QCursor::pos());
}

} // namespace quillo::platform
