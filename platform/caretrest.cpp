// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "caretrest.h"

#include <QApplication>
#include <QEvent>

namespace quillo::platform {

CaretRest::CaretRest(QObject *parent) : QObject(parent)
{
    // Read before rest() can set it to 0, since wake() restores this value.
    m_flashTime = QApplication::cursorFlashTime();
    m_rest.setSingleShot(true);
    m_rest.setInterval(10'000);
    connect(&m_rest, &QTimer::timeout, this, &CaretRest::rest);
    m_rest.start();
}

bool CaretRest::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        wake();
        break;
    default:
        break;
    }
    return false;
}

void CaretRest::wake()
{
    // The flash time is restored only after a rest; the countdown restarts either way.
    if (m_resting) {
        m_resting = false;
        QApplication::setCursorFlashTime(m_flashTime);
    }
    m_rest.start();
}

void CaretRest::rest()
{
    m_resting = true;
    QApplication::setCursorFlashTime(0); // shown steadily, no timer
}

} // namespace quillo::platform
