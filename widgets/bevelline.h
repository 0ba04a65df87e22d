// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QWidget>

namespace quillo::widgets {

// An etched line (a dark line over a light one) along the top edge.
class BevelLine : public QWidget {
    Q_OBJECT
public:
    explicit BevelLine(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillo::widgets
