// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "modalexemption.h"

#include "native.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace quillo::platform {

void ModalExemption::exempt(QWidget *window)
{
    // A window-modal box blocks every window that shares an ancestor with it. The
    // window stays the taskbar entry's child (hidden and destroyed with the others),
    // but its native window gets no parent, so no modal box of the program is its kin.
    window->installEventFilter(this);
    window->winId();
    window->windowHandle()->setTransientParent(nullptr);
    // A window without an owner may get a taskbar entry of its own.
    native::keepUnownedOffTaskbar(window);
}

bool ModalExemption::eventFilter(QObject *watched, QEvent *event)
{
    // Sent before the window is mapped: drop a parent Qt may have given it meanwhile, and
    // keep it off the taskbar at every showing (Wine gave it a button from the second on).
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (QWindow *window = widget->windowHandle())
            window->setTransientParent(nullptr);
        native::keepUnownedOffTaskbar(widget);
    }
    return false;
}

} // namespace quillo::platform
