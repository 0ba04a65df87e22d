// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QObject>
#include <QTimer>

namespace quillo::platform {

// The text caret stops blinking after a while without typing or clicking, as on GNOME: a
// blinking caret would wake the program for ever while it sits idle. A key, a click or a
// change of focus sets it blinking again.
class CaretRest final : public QObject {
    Q_OBJECT
public:
    explicit CaretRest(QObject *parent = nullptr);

    void setInterval(int ms) { m_rest.setInterval(ms); }
    bool isResting() const { return m_resting; }

    // Wakes the caret on the events above; takes none.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wake();
    void rest();

    QTimer m_rest;
    int m_flashTime = 0;
    bool m_resting = false;
};

} // namespace quillo::platform
