// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ownerwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace quillo::platform {

OwnerWindow::OwnerWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("OwnerWindow"));
    setAttribute(Qt::WA_QuitOnClose, false);
    // One pixel in the primary screen's bottom-right corner, where a panel usually
    // covers it; window managers keep windows on the screen. Of a fixed size, so that a
    // tiling window manager floats it rather than make it a tile.
    setFixedSize(1, 1);
}

void OwnerWindow::showEvent(QShowEvent *event)
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().bottomRight());
    QWidget::showEvent(event);
}

void OwnerWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Leave the state change's own handling first, then hide everything.
        QTimer::singleShot(0, this, &OwnerWindow::minimiseRequested);
    }
}

void OwnerWindow::closeEvent(QCloseEvent *event)
{
    // The entry itself stays; what closing means is the application's business.
    event->ignore();
    emit closeRequested();
}

bool OwnerWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &OwnerWindow::activated);
    return QWidget::event(event);
}

} // namespace quillo::platform
