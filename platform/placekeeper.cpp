// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "placekeeper.h"

#include <QEvent>

#include <algorithm>

namespace quillo::platform {

namespace {
// The windows that have a place of their own on the screen (not menus or tooltips).
bool isPlacedWindow(const QObject *object)
{
    if (!object->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(object);
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool);
}
// How long after a showing a move is taken for the window manager's word on the earlier
// hiding: a round trip or two through a busy window manager.
constexpr int echoMs = 1500;
} // namespace

PlaceKeeper::Hidden *PlaceKeeper::find(const QWidget *window)
{
    // Windows that are gone leave their entries here; drop them as we go.
    std::erase_if(m_hidden, [](const Hidden &hidden) { return hidden.window.isNull(); });
    const auto it = std::find_if(m_hidden.begin(), m_hidden.end(),
                                 [window](const Hidden &hidden) { return hidden.window == window; });
    return it == m_hidden.end() ? nullptr : &*it;
}

bool PlaceKeeper::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Hide && type != QEvent::Move && type != QEvent::Show) || !isPlacedWindow(watched))
        return false;
    auto *window = static_cast<QWidget *>(watched);
    Hidden *hidden = find(window);
    switch (type) {
    case QEvent::Hide:
        if (window->testAttribute(Qt::WA_WState_Created)) {
            const Hidden now{window, window->geometry(), false, {}};
            if (hidden)
                *hidden = now;
            else
                m_hidden.push_back(now);
        }
        break;
    case QEvent::Move:
        if (!hidden || !event->spontaneous())
            break;
        if (!window->isVisible()) {
            // The window system's word on a window it no longer shows.
            hidden->movedBy = true;
        } else if (hidden->shown.isValid()) {
            // The window manager's late move of the window it let go of, once.
            if (hidden->shown.elapsed() < echoMs && window->geometry() != hidden->place)
                window->setGeometry(hidden->place);
            hidden->window = nullptr;
        }
        break;
    default: // Show, before the window is mapped again
        if (hidden) {
            if (hidden->movedBy && window->geometry() != hidden->place) {
                window->setGeometry(hidden->place);
                hidden->window = nullptr;
            } else {
                hidden->shown.start();
            }
        }
        break;
    }
    return false;
}

} // namespace quillo::platform
