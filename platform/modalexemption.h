// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QObject>

class QWidget;

namespace quillo::platform {

// Modal windows of the program block its other windows, but not the ones exempted here:
// the reminder must stay answerable while the About box or a dialog is open.
class ModalExemption final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void exempt(QWidget *window);

    // Keeps an exempted window's native window without a parent each time it shows; takes
    // no event.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace quillo::platform
