// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's own pictures, drawn pixel by pixel in XPM and compiled in, and the icons
// and button pictures made of them.
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QStringView>

namespace quillo::widgets {

// A button picture whose bottom-left pixel's colour is transparent.
QPixmap glyph(QStringView name);

// A picture drawn pixel by pixel at two sizes: `normal` for a device pixel ratio of 1 and
// `doubled`, twice as large, for sharper screens. An icon of one small pixmap is blown up
// with smoothing there, which blurs such drawings; this icon gives ratio 1 the normal
// drawing as Qt would, and a higher ratio the doubled one, fitted (at 1.5, say) without
// smoothing, so that its edges stay hard. Its one size is the normal drawing's.
QIcon pixelIcon(const QPixmap &normal, const QPixmap &doubled);

// The colour of a rim that keeps navy and black parts of a picture in sight on this
// palette: the button text colour where the window colour is dark, none (invalid) where
// navy and black already stand out.
QColor rimColour(const QPalette &palette);

// A button picture drawn at 1x (`name`, 16 x 16) and at 2x (`name`@2x), each with
// its bottom-left pixel's colour transparent. With a valid rim colour, the transparent
// pixels beside its navy and black parts take that colour (two pixels wide at 2x).
QIcon buttonPicture(const QString &name, const QColor &rim = QColor());

// One of the program's pictures by the name of its file in resources/ without ".xpm"
// ("check", "check@2x", "hourglass0"); null for a name it has none of.
QImage picture(QStringView name);

} // namespace quillo::widgets
