// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QIcon>

namespace quillo {

// One frame of the turning hourglass in the notification area (0: sand above, 1: a
// third left, 2: almost empty, 3: all sand below), at every size panels ask for: the
// hand-set 16 px picture, and the same drawing made at 22, 24, 32, 48 and 64 px, so
// that no panel has to blow up a small picture.
QIcon hourglassFrame(int frame);

// The drawing alone, at one size.
QImage drawHourglass(int frame, int size);

} // namespace quillo
