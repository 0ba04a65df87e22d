// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Message boxes as the forms see them: the program's own box, or a handler a test puts in
// its place.
#include <QString>

#include <functional>

class QWidget;

namespace quillo::platform {

enum class MessageIcon { None, Error };

struct MessageBoxRequest {
    QWidget *owner = nullptr;
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    QString detail; // why, under the text where there is more to say
};

// Shows a modal message box with only an OK button.
void showMessageBox(const MessageBoxRequest &request);
void setMessageBoxHandler(std::function<void(const MessageBoxRequest &)> handler);

// The window a box belongs to while its own is not on the screen (at start-up), or when it
// names none: the program's taskbar entry. Such a box is centred on the screen.
void setDefaultBoxOwner(QWidget *owner);

} // namespace quillo::platform
