// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exceptiontext.h"

namespace quillo {

QString exceptionDisplayText(const QString &message)
{
    // Only characters sorting after '.' get one: letters, digits and ':' do;
    // '.', '!', ')' and the like do not.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

} // namespace quillo
