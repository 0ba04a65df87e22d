// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "native.h"

#include "xconnection.h"

#include <cstdlib>

namespace quillo::platform::native {

// As the X server holds them, by key code (which is a key event's native scan code here).
QSet<quint32> keysDown(const QSet<quint32> &)
{
    QSet<quint32> down;
    xcb_connection_t *connection = x11::connection();
    if (!connection)
        return down;
    xcb_query_keymap_reply_t *keymap = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!keymap)
        return down;
    for (quint32 code = 0; code < 256; ++code)
        if (keymap->keys[code / 8] & (1u << (code % 8)))
            down.insert(code);
    free(keymap);
    return down;
}

bool marksKeyRepeats()
{
    return false;
}

} // namespace quillo::platform::native
