#include "geometry.h"

#include <algorithm>

namespace quillo {

QPoint helpMenuPoint(QPoint frameTopLeft, int exitButtonLeft, int aboutButtonTop)
{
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
