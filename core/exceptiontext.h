// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QString>

namespace quillo {

// Text of the error box that reports an exception nobody handled: the message, with a
// full stop added when it does not already end in punctuation.
QString exceptionDisplayText(const QString &message);

} // namespace quillo
