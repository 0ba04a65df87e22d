#pragma once
#include <QObject>
#include <QPoint>

class QIcon;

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

signals:
    void doubleClicked();
    void rightButtonReleased(QPoint globalPos);
};

} // namespace quillo::platform
