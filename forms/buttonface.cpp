// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buttonface.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace quillo {

void putOnButtonFace(QWidget *field)
{
    // Read afresh from the application: the field's own palette would keep old colours on later
    // calls.
    QPalette palette = QApplication::palette(field);
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    field->setPalette(palette);
}

} // namespace quillo
