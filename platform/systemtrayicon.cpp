#include "systemtrayicon.h"

#include "error.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

#include <optional>
#include <utility>

#ifdef QUILLO_HAVE_DBUS
#include <QDBusMessage>

// Qt's StatusNotifierItem drops the point of a ContextMenu(x, y) call before it reports
// the call, so the calls are watched on their way in. QtDBus exports this hook (its
// message spies) for exactly such watching; it runs on the main thread just before the
// call itself is delivered.
void qDBusAddSpyHook(void (*hook)(const QDBusMessage &));
#endif

namespace quillo::platform {

namespace {
bool isTrayIconWindow(const QObject *object)
{
    // Qt's X11 tray icon is a private widget class; this is the only way to reach it.
    return object->isWidgetType()
           && qstrcmp(object->metaObject()->className(), "QSystemTrayIconSys") == 0;
}

// Where the host last asked for the menu, in device pixels, until it is used.
std::optional<QPoint> requestedMenuPoint;

#ifdef QUILLO_HAVE_DBUS
void watchStatusNotifierCall(const QDBusMessage &message)
{
    if (message.member() != QLatin1String("ContextMenu")
        || message.interface() != QLatin1String("org.kde.StatusNotifierItem"))
        return;
    const QList<QVariant> args = message.arguments();
    if (args.size() == 2)
        requestedMenuPoint = QPoint(args.at(0).toInt(), args.at(1).toInt());
}
#endif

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
#ifdef QUILLO_HAVE_DBUS
    static const bool watching = [] {
        qDBusAddSpyHook(watchStatusNotifierCall);
        return true;
    }();
    Q_UNUSED(watching);
#endif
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

void SystemTrayIcon::setContextMenu(QMenu *menu)
{
    // On the D-Bus road Qt exports this menu (com.canonical.dbusmenu) and its items
    // trigger the menu's own actions. On the XEmbed road Qt would pop it up on the
    // right button's press; the icon's mouse events never reach Qt's handler there.
    m_menu = menu;
#ifdef Q_OS_WIN
    // Windows reports the right click (Context below) and the window pops the menu up
    // itself; given to Qt, the menu would come up a second time.
    Q_UNUSED(menu)
#else
    m_icon.setContextMenu(menu);
#endif
}

QRect SystemTrayIcon::iconGeometry() const
{
    // The XEmbed icon is a window of our own inside the panel; other hosts may say.
    if (m_iconWindow)
        return {m_iconWindow->mapToGlobal(QPoint(0, 0)), m_iconWindow->size()};
    return m_icon.geometry();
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
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    const bool onIcon = isTrayIconWindow(watched);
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
    case QSystemTrayIcon::Trigger:     // the host's Activate: its click or double-click
    case QSystemTrayIcon::MiddleClick: // SecondaryActivate
#ifdef Q_OS_WIN
        // On Windows these are single clicks of the left and middle buttons.
        break;
#endif
    case QSystemTrayIcon::DoubleClick:
        emit doubleClicked();
        break;
    case QSystemTrayIcon::Context: {
        const std::optional<QPoint> point = std::exchange(requestedMenuPoint, std::nullopt);
        emit rightButtonReleased(point ? fromDevicePixels(*point) : QCursor::pos());
        break;
    }
    case QSystemTrayIcon::Unknown:
        break;
    }
}

} // namespace quillo::platform
