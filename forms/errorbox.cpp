// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errorbox.h"

namespace quillo {

void showErrorBox(QWidget *owner, const QString &text, platform::MessageIcon icon, const QString &detail)
{
    platform::showMessageBox({owner, text, QStringLiteral("Error!"), icon, detail});
}

} // namespace quillo
