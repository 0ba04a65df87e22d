// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QFont>
#include <QString>

namespace quillo::widgets {

// The dialog font (8 point, 11 px) and a 16 px monospace font, bold when asked:
// "Courier" or "Lucida Console" where installed, else the closest faces that are.
QFont dialogFont();
QFont monospaceFont(const QString &preferredFamily, bool bold = false);
// Gives Qt's own boxes, dialogs and menus the dialog font's face, at their own sizes.
void useDialogFaceThroughout();

} // namespace quillo::widgets
