#include "geometry.h"

#include <algorithm>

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
    return primaryOrigin + QPoint(std::max(0, (desktop.width() - window.width()) / 2),
                                  std::max(0, (desktop.height() - window.height()) / 2));
}

QPoint screenCentre(const QRect &screen, QSize frame)
{
    return {screen.x() + (screen.width() - frame.width()) / 2,
            screen.y() + (screen.height() - frame.height()) / 2};
}

} // namespace quillo
