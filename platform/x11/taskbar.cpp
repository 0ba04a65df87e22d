// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The taskbar on X: the window manager is asked to leave windows out of it.
#include "native.h"

#include "desktoprules.h"
#include "xconnection.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace quillo::platform::native {

namespace {

// The name the window manager gives itself, on a window of its own that the root names.
// Read once: the choice of the taskbar entry is made once too.
QByteArray windowManagerName()
{
    static const QByteArray managerName = [] {
        xcb_connection_t *x = x11::connection();
        if (!x)
            return QByteArray();
        const xcb_atom_t check = x11::internAtom(x, "_NET_SUPPORTING_WM_CHECK");
        const std::vector<uint32_t> manager = x11::cardinals(x, x11::rootOf(x), check, 1);
        if (manager.empty())
            return QByteArray();
        return x11::text(x, manager.front(), x11::internAtom(x, "_NET_WM_NAME"));
    }();
    return managerName;
}

} // namespace

// The owner is one pixel in a corner, where a panel covers it. Wayland compositors place
// windows themselves, so there it could not be kept out of sight; on X the desktop decides
// (ownTaskbarWindowFits). Where the owner is not the entry, the main window carries it.
bool ownerIsTaskbarEntry()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    return ownTaskbarWindowFits(qgetenv("XDG_CURRENT_DESKTOP"), windowManagerName());
}

// Nothing: a hidden owner would only hide the main window from the panels that leave out
// the windows of others.
void prepareHiddenOwner(QWidget *)
{
}

void skipTaskbar(QWidget *window)
{
    xcb_connection_t *connection = x11::connectionFor(window);
    if (!connection)
        return;
    static const xcb_atom_t state = x11::internAtom(connection, "_NET_WM_STATE");
    static const xcb_atom_t skip = x11::internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;
    // Qt merges the states it sets itself with what it finds here when it maps the window.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window->winId()), state,
                        XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(connection);
}

// Taskbars list every window not asked to be left out (skipTaskbar), but Plasma's leaves
// out tool windows, and Qt makes a tool window transient for the program's hidden leader
// window, which KWin and mutter take for a tie to the program's other windows. So on the
// desktops that list applications the window goes on the screen as a plain window of its
// own. Tiling window managers are left the tool window, which they float.
void showOnTaskbar(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (!handle || (handle->flags() & Qt::WindowType_Mask) != Qt::Tool)
        return;
    if (tilesWindows(windowManagerName()))
        return;
    handle->setFlags((handle->flags() & ~Qt::WindowType_Mask) | Qt::Window);
}

// Nothing: such a window is still the owner's child to Qt, so skipTaskbar keeps it off at
// each showing.
void keepUnownedOffTaskbar(QWidget *)
{
}

} // namespace quillo::platform::native
