// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

namespace quillo {

// Where the help menu opens when the About button is clicked: tied to the main
// window's outer frame so it keeps its place wherever the window is moved.
QPoint helpMenuPoint(QPoint frameTopLeft, int exitButtonLeft, int aboutButtonTop);

// Top-left corner that centres a window of the given size on the whole desktop
// (all monitors together), counted from the primary screen's top-left corner and
// never above or left of it.
QPoint desktopCentre(QSize desktop, QSize window, QPoint primaryOrigin = {});

// Top-left corner that centres a window's outer frame on one screen.
QPoint screenCentre(const QRect &screen, QSize frame);

// Where a window's outer frame of the given size goes so that it lies inside `area` (the
// part of the screens that no panel covers): `place` moved in no further than needed. A
// frame wider or taller than the area starts at its left or top edge, where the window's
// beginning and its caption stay in reach.
QPoint keptInside(QPoint place, QSize frame, const QRect &area);

// How much larger than normal the desktop's font of `pointSize` points is, in quarter steps:
// 1 up to 11 points, the largest of the desktops' usual fonts (GNOME's; Plasma's is 10, Qt's
// own 9), so that none of them changes the windows.
qreal fontScale(qreal pointSize);

// The scale, at most `wanted`, at which a window of `window` pixels at scale 1 fits into
// `available` device pixels; where it does not fit at `wanted`, the largest eighth step that
// fits, yet never below 1 unless `wanted` is.
qreal fittingScale(qreal wanted, QSize window, QSize available);

// Where the notification-area menu opens when asked at point for the icon at icon (empty
// when the icon's place is not known): beside the icon and never over it, below it where
// the screen has room and above it otherwise, starting at the point across and kept on
// the screen.
QPoint trayMenuPoint(QPoint point, const QRect &icon, QSize menu, const QRect &screen);

} // namespace quillo
