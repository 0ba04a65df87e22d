// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QWidget>

namespace quillo::platform {

// The owner of the program's windows: a tiny window titled with the application title,
// kept out of sight. Taskbars list top-level windows, and the program's own windows carry
// captions of their own ("Current time: ..."), so where the desktop lets it (see
// TaskbarEntry) this window carries the program's taskbar entry, and the program's windows,
// its transient children, get none themselves.
// It only reports what happened to it (minimised, closed, activated); the application
// decides what that means.
class OwnerWindow final : public QWidget {
    Q_OBJECT
public:
    OwnerWindow();

signals:
    void minimiseRequested();
    void closeRequested();
    void activated();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace quillo::platform
