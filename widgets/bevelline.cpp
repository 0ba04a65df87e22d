// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bevelline.h"

#include <QPainter>

namespace quillo::widgets {

BevelLine::BevelLine(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BevelLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark)); // the button shadow
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Light)); // the button highlight
    painter.drawLine(0, 1, width() - 1, 1);
}

} // namespace quillo::widgets
