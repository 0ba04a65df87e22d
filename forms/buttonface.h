// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
class QWidget;

namespace quillo {

// Gives a text field the desktop's button face as its ground, under the desktop's own
// text colour, so that it reads on light and dark desktops alike. Call again when the
// desktop's colours change.
void putOnButtonFace(QWidget *field);

} // namespace quillo
