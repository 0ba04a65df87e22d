// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QPointer>

namespace quillo {

class AboutBox;
class MainWindow;
class MessageWindow;

namespace platform {
class Application;
}

// The program's three windows. The application's owner widget holds them; a window that
// is gone reads as null.
struct Windows {
    QPointer<MainWindow> main;
    QPointer<MessageWindow> message;
    QPointer<AboutBox> about;
};

// Names the application and creates its three windows in order: the main window
// (shown, with the taskbar entry), then the message window and the About box, hidden.
// Throws what the windows' creation throws.
Windows createWindows(platform::Application &app);

// Start-up and the message loop; anything escaping start-up is shown once and the
// program ends. Always returns 0.
int run(platform::Application &app);

} // namespace quillo
