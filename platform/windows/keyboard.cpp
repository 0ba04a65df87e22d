// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "native.h"

namespace quillo::platform::native {

// GetAsyncKeyState is not asked: it still reports a key down that was let go over another
// program's window, and a held F2 would then swallow the next real press.
QSet<quint32> keysDown(const QSet<quint32> &seenDown)
{
    return seenDown;
}

// Each key message says whether the key was down before it.
bool marksKeyRepeats()
{
    return true;
}

} // namespace quillo::platform::native
