// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's connection to the X server, and the few requests its X11 code makes there.
#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

class QWidget;

namespace quillo::platform::x11 {

// Qt's connection to the X server; null on any other platform.
xcb_connection_t *connection();
// The connection, for a top-level window that has a native window of its own; else null.
xcb_connection_t *connectionFor(QWidget *window);

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name);
xcb_window_t rootOf(xcb_connection_t *connection);

// The 32-bit values of a property, at most `count` of them.
std::vector<uint32_t> cardinals(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, uint32_t count);
// An 8-bit (text) property; empty when there is none.
QByteArray text(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property);

// Whether the window manager says it handles this request or property (_NET_SUPPORTED).
bool supported(xcb_connection_t *connection, xcb_atom_t feature);
bool isViewable(xcb_connection_t *connection, xcb_window_t window);

// A request to the window manager about one of our windows: a client message to the root.
void askWindowManager(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type,
                      std::initializer_list<uint32_t> data);

} // namespace quillo::platform::x11
