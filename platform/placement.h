// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Where a top-level window's outer frame (the window manager's title bar and borders
// around it) is, and putting it there, on the first showing as well as later.
#include <QPoint>
#include <QRect>

class QWidget;

namespace quillo::platform {

// The outer frame of a top-level window, as the window manager draws it or, before the
// window is first mapped, will draw it. Without a window manager it is the window itself.
QRect frameGeometry(QWidget *window);

// Moves a window so that its outer frame's top-left corner is at `frameTopLeft`. Meant for
// the show event before the window is first mapped, when Qt does not know the frame yet.
void moveFrameTo(QWidget *window, QPoint frameTopLeft);

} // namespace quillo::platform
