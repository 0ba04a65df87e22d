// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hourglass.h"

#include "xpmpictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillo {

namespace {
// Where the sand is in each frame, on the 16 x 16 grid of the hand-set pictures: the
// top of the sand left above, the stream through the neck, the top of the heap below
// (equal numbers: none there).
struct Sand {
    qreal upper;  // sand above, from here down to the neck's middle (8)
    qreal stream; // a thin stream from the neck's middle down to here
    qreal lower;  // the heap, from here down to the base (14)
};
constexpr Sand sand[] = {{3, 8, 14}, {5, 11, 11}, {7, 10, 10}, {8, 8, 8}};

QPainterPath glassSide(qreal x, qreal inward)
{
    // Down one side of the glass through the pixel centres: straight, in to the neck,
    // straight, out again, straight.
    QPainterPath path(QPointF(x, 2));
    path.lineTo(x, 3.5);
    path.lineTo(x + 3 * inward, 6.5);
    path.lineTo(x + 3 * inward, 9.5);
    path.lineTo(x, 12.5);
    path.lineTo(x, 14);
    return path;
}
} // namespace

QImage drawHourglass(int frame, int size)
{
    const QColor maroon(0x80, 0, 0), navy(0, 0, 0x80), blue(0, 0, 0xff), yellow(0xff, 0xff, 0), grey(0x80, 0x80, 0x80);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);

    QPen pen(grey, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // The drop shadow: one step right of the right-hand side, the cap and the base.
    p.setPen(pen);
    p.drawPath(glassSide(13.5, -1));
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(14, 1, 1, 1), grey);
    p.fillRect(QRectF(14, 15, 1, 1), grey);

    // The sand, inside the glass.
    QPainterPath inside(QPointF(4, 2));
    for (const QPointF &corner :
         {QPointF(4, 3.5), QPointF(7, 6.5), QPointF(7, 9.5), QPointF(4, 12.5), QPointF(4, 14), QPointF(12, 14),
          QPointF(12, 12.5), QPointF(9, 9.5), QPointF(9, 6.5), QPointF(12, 3.5), QPointF(12, 2)})
        inside.lineTo(corner);
    inside.closeSubpath();
    const Sand &s = sand[frame];
    p.save();
    p.setClipPath(inside);
    p.fillRect(QRectF(0, s.upper, 16, 8 - s.upper), yellow);
    p.fillRect(QRectF(7, 8, 1, s.stream - 8), yellow);
    p.fillRect(QRectF(0, s.lower, 16, 14 - s.lower), yellow);
    p.restore();

    pen.setColor(blue);
    p.setPen(pen);
    p.drawPath(glassSide(3.5, 1));
    p.drawPath(glassSide(12.5, -1));
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(2, 0, 12, 2), maroon);
    p.fillRect(QRectF(2, 14, 12, 2), navy);
    return image;
}

QIcon hourglassFrame(int frame)
{
    QIcon icon(QPixmap::fromImage(widgets::picture(QStringLiteral("hourglass%1").arg(frame))));
    for (int size : {22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(drawHourglass(frame, size)));
    return icon;
}

} // namespace quillo
