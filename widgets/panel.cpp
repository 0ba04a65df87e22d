/*
 * Draws two nested one-pixel bevels in palette colours, with the frame's own shape turned off.
 */
#include "panel.h"

#include <QPainter>

namespace quillo::widgets {

Panel::Panel(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Two pixels a side, one for each bevel, keep laid-out children off the painted lines.
    setContentsMargins(2, 2, 2, 2);
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    auto bevel = [&painter](QRect r, const QColor &topLeft, const QColor &bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        // Drawn second, this colour also takes the corner pixels at top right and bottom left.
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    bevel(rect(), shadow, light);                        // lowered outer
    bevel(rect().adjusted(1, 1, -1, -1), light, shadow); // raised inner
}

} // namespace quillo::widgets
