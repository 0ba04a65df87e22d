// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QString>
#include <QWidget>

#include <functional>

namespace quillo::platform {

// What assistive tools see of the program: its windows as windows, each under the
// application, and nothing of the taskbar entry's own tiny window.
void installAccessibility();

// Makes a window an alert to assistive tools: that role, `text` as what it says (asked for
// only when a tool reads it), and at every showing the alert event. Screen readers on
// Windows take that event; Orca says an alert's role, name and text as it becomes active
// (Qt does not pass the event on to AT-SPI). Call before anything asks for the window's
// accessible interface.
void presentAsAlert(QWidget *window, std::function<QString()> text);

// A word for assistive tools alone: it takes no room and shows nothing, and as it is shown
// a screen reader says it, as it says a notification.
class Notice final : public QWidget {
public:
    Notice(const QString &text, QWidget *parent);
};

} // namespace quillo::platform
