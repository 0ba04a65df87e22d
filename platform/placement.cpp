// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "placement.h"

#include "native.h"

#include <QWidget>

#include <optional>

namespace quillo::platform {

QRect frameGeometry(QWidget *window)
{
    if (const std::optional<native::Frame> frame = native::frame(window))
        return frame->client.marginsAdded(frame->extents);
    return window->frameGeometry();
}

void moveFrameTo(QWidget *window, QPoint frameTopLeft)
{
    if (const std::optional<native::Frame> frame = native::frame(window)) {
        // The client area goes inside the frame; Qt asks the window manager to keep a
        // geometry given this way where it is, frame around it.
        const QPoint client = frameTopLeft + QPoint(frame->extents.left(), frame->extents.top());
        window->setGeometry(QRect(client, window->size()));
        return;
    }
    window->move(frameTopLeft);
}

} // namespace quillo::platform
