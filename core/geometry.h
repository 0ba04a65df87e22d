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

// Where the notification-area menu opens when asked at point for the icon at icon (empty
// when the icon's place is not known): beside the icon and never over it, below it where
// the screen has room and above it otherwise, starting at the point across and kept on
// the screen.
QPoint trayMenuPoint(QPoint point, const QRect &icon, QSize menu, const QRect &screen);

} // namespace quillo
