// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "taskbarentry.h"

#include "native.h"

#include <QEvent>

#include <utility>

namespace quillo::platform {

TaskbarEntry::TaskbarEntry(QWidget *owner, std::function<bool()> minimized, QObject *parent)
    : QObject(parent), m_owner(owner), m_minimized(std::move(minimized)), m_ownerIsEntry(native::ownerIsTaskbarEntry())
{
}

void TaskbarEntry::show()
{
    if (m_ownerIsEntry)
        m_owner->show();
    else
        native::prepareHiddenOwner(m_owner);
}

void TaskbarEntry::hide()
{
    // Left minimised while hidden: clearing the state now would map it again.
    if (m_ownerIsEntry)
        m_owner->hide();
}

void TaskbarEntry::restore()
{
    if (m_ownerIsEntry)
        m_owner->showNormal();
}

QWidget *TaskbarEntry::window() const
{
    if (m_ownerIsEntry)
        return m_owner;
    if (m_taskbarWindow && m_taskbarWindow->isVisible())
        return m_taskbarWindow.data();
    return m_mainWindow.data();
}

bool TaskbarEntry::eventFilter(QObject *watched, QEvent *event)
{
    // Every window the program owns (its forms, boxes and dialogs) stands under its one
    // taskbar entry. Sent before the window is mapped, when the hint still counts.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && widget->parentWidget()
            && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool))
            place(widget);
    }
    return false;
}

void TaskbarEntry::place(QWidget *window)
{
    if (m_ownerIsEntry) {
        native::skipTaskbar(window);
        return;
    }
    // The main window is on the taskbar, and so is a box that comes before it (at
    // start-up), or the program could not be found while it asks; no other window is.
    const bool mainShown = m_mainWindow && m_mainWindow->isVisible();
    const bool box = window->windowType() == Qt::Dialog || window->windowType() == Qt::Sheet; // a window-modal one
    if (window == m_mainWindow || (box && !mainShown && !m_minimized())) {
        native::showOnTaskbar(window);
        m_taskbarWindow = window;
    } else {
        native::skipTaskbar(window);
    }
}

} // namespace quillo::platform
