// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
        // In the middle, then moved off any panel and, where the screen is too small for
        // the window, to the top-left corner of what the panels leave.
        if (m_centring == Centring::OnDesktop) {
            const QPoint centre =
                desktopCentre(screen->virtualGeometry().size(), window->size(), screen->geometry().topLeft());
            window->move(keptInside(centre, window->size(), screen->availableVirtualGeometry()));
        } else {
            const QSize frame = platform::frameGeometry(window).size();
            platform::moveFrameTo(
                window, keptInside(screenCentre(screen->geometry(), frame), frame, screen->availableGeometry()));
        }
    }

    Centring m_centring;
};
} // namespace

void centreOnFirstShow(QWidget *window, Centring centring)
{
    new FirstShowCentring(window, centring);
}

} // namespace quillo
