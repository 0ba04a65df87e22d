// The taskbar on X: the window manager is asked to leave windows out of it.
#include "native.h"

#include "xconnection.h"

#include <QGuiApplication>
#include <QWidget>

namespace quillo::platform::native {

namespace {

// Whether the window manager lays windows out whatever size they ask for: as tiles, or
// floating, but never smaller than a box of its own (i3; the X window manager of wlroots
// compositors, sway's among them).
bool tilesWindows()
{
    xcb_connection_t *x = x11::connection();
    if (!x)
        return false;
    // The window manager names itself on a window of its own, which the root names.
    static const xcb_atom_t check = x11::internAtom(x, "_NET_SUPPORTING_WM_CHECK");
    static const xcb_atom_t name = x11::internAtom(x, "_NET_WM_NAME");
    const std::vector<uint32_t> manager = x11::cardinals(x, x11::rootOf(x), check, 1);
    if (manager.empty())
        return false;
    // i3, and the one wlroots compositors (sway among them) run for their XWayland.
    const QByteArray managerName = x11::text(x, manager.front(), name);
    return managerName == "i3" || managerName == "wlroots wm";
}

} // namespace

// One pixel in a corner, where a panel covers it. Wayland compositors place windows
// themselves, and tiling window managers make every window a tile or a box of their own
// least size: there that window would be an empty box on the screen, and those desktops
// have no taskbar of their own anyway. The main window carries the entry of whatever panel
// lists windows there.
bool ownerIsTaskbarEntry()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && !tilesWindows();
}

// Nothing: a hidden owner would only hide the main window from the panels that leave out
// the windows of others.
void prepareHiddenOwner(QWidget *) {}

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
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window->winId()),
                        state, XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(connection);
}

// Nothing: taskbars list every window not asked to be left out (skipTaskbar).
void showOnTaskbar(QWidget *) {}

// Nothing: such a window is still the owner's child to Qt, so skipTaskbar keeps it off at
// each showing.
void keepUnownedOffTaskbar(QWidget *) {}

} // namespace quillo::platform::native
