// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include "messagebox.h"

#include <QString>

class QWidget;

namespace quillo {

// The program's error box: the text under the caption "Error!", with only an OK button;
// detail, where given, says why under the text.
void showErrorBox(QWidget *owner, const QString &text, platform::MessageIcon icon = platform::MessageIcon::None,
                  const QString &detail = QString());

} // namespace quillo
