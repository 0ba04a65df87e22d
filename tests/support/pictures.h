// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's pictures as they were drawn, to hold what is shown against: read with Qt's
// own image reader, so that the program's reader is not checked against itself.
#include <QImage>
#include <QPoint>
#include <QSet>
#include <QString>

#include <optional>

namespace pictures {

// The drawing in an XPM file; with `keyed`, its bottom-left colour made transparent, as the
// program does for button pictures.
inline QImage drawing(const QString &file, bool keyed = true)
{
    QImage image = QImage(file).convertToFormat(QImage::Format_ARGB32);
    if (!keyed || image.isNull())
        return image;
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == key)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

inline bool opaque(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 255;
}

// The place in `shown` where every opaque pixel of `drawn` is found as it was drawn; none
// when there is no such place.
inline std::optional<QPoint> placeOf(const QImage &shown, const QImage &drawn)
{
    const QImage screen = shown.convertToFormat(QImage::Format_ARGB32);
    for (int top = 0; top + drawn.height() <= screen.height(); ++top)
        for (int left = 0; left + drawn.width() <= screen.width(); ++left) {
            bool all = true;
            for (int y = 0; y < drawn.height() && all; ++y)
                for (int x = 0; x < drawn.width() && all; ++x)
                    all = !opaque(drawn, x, y) || screen.pixel(left + x, top + y) == drawn.pixel(x, y);
            if (all)
                return QPoint(left, top);
        }
    return std::nullopt;
}

// Whether a navy or black pixel of `drawn` lies within `reach` pixels of this one.
inline bool besideNavyOrBlack(const QImage &drawn, int x, int y, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            if (!drawn.rect().contains(x + dx, y + dy))
                continue;
            const QRgb p = drawn.pixel(x + dx, y + dy);
            if (p == qRgb(0, 0, 128) || p == qRgb(0, 0, 0))
                return true;
        }
    return false;
}

// The colours of a drawing's opaque pixels.
inline QSet<QRgb> coloursOf(const QImage &drawn)
{
    QSet<QRgb> colours;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (opaque(drawn, x, y))
                colours.insert(drawn.pixel(x, y));
    return colours;
}

} // namespace pictures
