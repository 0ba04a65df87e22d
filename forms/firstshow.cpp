#include "firstshow.h"

#include "geometry.h"
#include "placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quillo {

namespace {
// Watches one window for its first show event, places it and goes.
class FirstShowCentring : public QObject {
public:
    FirstShowCentring(QWidget *window, Centring centring) : QObject(window), m_centring(centring)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sent before the window is mapped; the filter runs before the window's own handler.
        if (event->type() == QEvent::Show && watched == parent()) {
            centre(static_cast<QWidget *>(watched));
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    void centre(QWidget *window) const
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        if (m_centring == Centring::OnDesktop)
            window->move(desktopCentre(screen->virtualGeometry().size(), window->size(),
                                       screen->geometry().topLeft()));
        else
            platform::moveFrameTo(window, screenCentre(screen->geometry(),
                                                       platform::frameGeometry(window).size()));
    }

    Centring m_centring;
};
} // namespace

void centreOnFirstShow(QWidget *window, Centring centring)
{
    new FirstShowCentring(window, centring);
}

} // namespace quillo
