// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quillo::platform {

// The program's one entry on the taskbar: the owner of its windows carries it where that
// fits (the stacking desktops of X), else the main window or a box that comes before it.
// Every other window of the program is kept off the taskbar as it shows.
class TaskbarEntry final : public QObject {
    Q_OBJECT
public:
    // `minimized` tells whether the program is in the notification area.
    TaskbarEntry(QWidget *owner, std::function<bool()> minimized, QObject *parent = nullptr);

    void setMainWindow(QWidget *window) { m_mainWindow = window; }
    // Puts the program on the taskbar, before its first window shows.
    void show();
    // Takes the owner's entry off the taskbar with the program's windows, and brings it
    // back with them. (The main window's entry comes and goes with the window.)
    void hide();
    void restore();
    // The window whose entry the taskbar shows for the program.
    QWidget *window() const;

    // Places each window of the program as it shows; takes no event.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(QWidget *window);

    QWidget *m_owner;
    std::function<bool()> m_minimized;
    bool m_ownerIsEntry;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_taskbarWindow; // the one with the entry, where the owner is not
};

} // namespace quillo::platform
