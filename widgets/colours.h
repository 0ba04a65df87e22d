// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QColor>

namespace quillo::widgets {

// The fixed colours the forms name. System colours (button face, window text, ...)
// come from the palette, so they follow a dark desktop.
namespace colors {
inline const QColor navy{0, 0, 128};
inline const QColor blue{0, 0, 255};
} // namespace colors

// How far apart two colours are for the eye: 1 (the same) to 21 (black on white); text
// wants 4.5 or more against its ground.
double contrast(const QColor &a, const QColor &b);

} // namespace quillo::widgets
