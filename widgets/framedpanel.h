// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QFrame>

namespace quillo::widgets {

// A panel framed by a 1-pixel lowered outer bevel around a 1-pixel raised inner one.
class FramedPanel : public QFrame {
    Q_OBJECT
public:
    explicit FramedPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillo::widgets
