// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "geometry.h"

#include <algorithm>
#include <cmath>

namespace quillo {

QPoint helpMenuPoint(QPoint frameTopLeft, int exitButtonLeft, int aboutButtonTop)
{
    // The 32 pixels are not a slip. Counted from the outer frame, 32 left of the Exit
    // button is over the About button (the frame's border adds a few pixels), and 32
    // below the buttons' top clears the tool window's thin caption bar: the menu's corner
    // falls on the About button itself, so the menu opens from under the pointer.
    return {frameTopLeft.x() + exitButtonLeft - 32, frameTopLeft.y() + aboutButtonTop + 32};
}

QPoint desktopCentre(QSize desktop, QSize window, QPoint primaryOrigin)
{
    return primaryOrigin
           + QPoint(std::max(0, (desktop.width() - window.width()) / 2),
                    std::max(0, (desktop.height() - window.height()) / 2));
}

QPoint screenCentre(const QRect &screen, QSize frame)
{
    return {screen.x() + (screen.width() - frame.width()) / 2, screen.y() + (screen.height() - frame.height()) / 2};
}

QPoint keptInside(QPoint place, QSize frame, const QRect &area)
{
    auto along = [](int at, int length, int start, int room) {
        if (length >= room)
            return start;
        return std::clamp(at, start, start + room - length);
    };
    return {along(place.x(), frame.width(), area.x(), area.width()),
            along(place.y(), frame.height(), area.y(), area.height())};
}

qreal fontScale(qreal pointSize)
{
    constexpr qreal normal = 11;
    if (pointSize <= normal)
        return 1;
    // Quarter steps keep the pictures and the lines of the frames on whole pixels more often.
    return std::round(pointSize / normal * 4) / 4;
}

qreal fittingScale(qreal wanted, QSize window, QSize available)
{
    if (window.isEmpty() || available.isEmpty())
        return wanted;
    const qreal largest =
        std::min(qreal(available.width()) / window.width(), qreal(available.height()) / window.height());
    if (wanted <= largest)
        return wanted;
    return std::max(std::min(wanted, qreal(1)), std::floor(largest * 8) / 8);
}

QPoint trayMenuPoint(QPoint point, const QRect &icon, QSize menu, const QRect &screen)
{
    if (icon.isEmpty())
        return point;
    const int right = screen.x() + screen.width(), bottom = screen.y() + screen.height();
    const int across = qBound(screen.x(), point.x(), right - menu.width());
    if (icon.y() + icon.height() + menu.height() <= bottom)
        return {across, icon.y() + icon.height()};
    if (icon.y() - menu.height() >= screen.y())
        return {across, icon.y() - menu.height()};
    // A screen too short for it above or below (a panel along a side): beside the icon.
    const int down = qBound(screen.y(), point.y(), bottom - menu.height());
    if (icon.x() + icon.width() + menu.width() <= right)
        return {icon.x() + icon.width(), down};
    return {icon.x() - menu.width(), down};
}

} // namespace quillo
