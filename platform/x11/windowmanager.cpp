// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the window manager frames windows and how it stacks them.
#include "native.h"

#include "xconnection.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <optional>
#include <vector>

namespace quillo::platform::native {

// Before the window is first mapped the frame is asked of the window manager
// (_NET_REQUEST_FRAME_EXTENTS), whose answer comes at once.
std::optional<Frame> frame(QWidget *window)
{
    xcb_connection_t *connection = x11::connectionFor(window);
    if (!connection)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    static const xcb_atom_t extentsAtom = x11::internAtom(connection, "_NET_FRAME_EXTENTS");
    static const xcb_atom_t requestAtom = x11::internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");

    std::vector<uint32_t> extents = x11::cardinals(connection, id, extentsAtom, 4);
    if (extents.size() != 4 && !x11::isViewable(connection, id) && x11::supported(connection, requestAtom)) {
        x11::askWindowManager(connection, id, requestAtom, {});
        // The answer is a property on our window; wait for it a short while at most.
        QElapsedTimer waited;
        waited.start();
        while ((extents = x11::cardinals(connection, id, extentsAtom, 4)).size() != 4 && waited.elapsed() < 500)
            QThread::usleep(250); // the window manager answers within a round trip or two
    }

    Frame result;
    if (extents.size() == 4)
        result.extents = QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
    if (x11::isViewable(connection, id)) {
        // Where the X server has the client area, whatever Qt has heard of it so far.
        xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, x11::rootOf(connection), 0, 0), nullptr);
        if (place)
            result.client = QRect(place->dst_x, place->dst_y, window->width(), window->height());
        free(place);
    }
    if (result.client.isNull())
        result.client = window->geometry();
    return result;
}

// _NET_WM_STATE_ABOVE.
void keepAbove(QWidget *window, bool above)
{
    xcb_connection_t *connection = x11::connectionFor(window);
    if (!connection || !window->isVisible())
        return;
    static const xcb_atom_t state = x11::internAtom(connection, "_NET_WM_STATE");
    static const xcb_atom_t aboveAtom = x11::internAtom(connection, "_NET_WM_STATE_ABOVE");
    // Add or remove; the last 2 says the program itself asks, as a pager would.
    x11::askWindowManager(connection, static_cast<xcb_window_t>(window->winId()), state,
                          {above ? 1u : 0u, aboveAtom, 0u, 2u});
}

// Window managers differ in what they make of "just above that window" (openbox raises to
// the top); lowering is done the same by all.
void lower(QWidget *window)
{
    xcb_connection_t *connection = x11::connectionFor(window);
    if (!connection || !window->isVisible())
        return;
    static const xcb_atom_t restack = x11::internAtom(connection, "_NET_RESTACK_WINDOW");
    x11::askWindowManager(connection, static_cast<xcb_window_t>(window->winId()), restack,
                          {2u, XCB_NONE, uint32_t(XCB_STACK_MODE_BELOW)});
}

// Wayland has no minimised state for programs: the compositor minimises a window without a
// word. X window managers tell it through the window's state.
bool minimizesUnseen()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Nothing: the window manager is given no user time for a window shown without activation.
void declineActivationForAMoment(QWidget *)
{
}

// X window managers take _NET_ACTIVE_WINDOW, and Wayland compositors what they take.
bool bringsForwardOnlyAsItMaps()
{
    return false;
}

void flush()
{
    if (xcb_connection_t *connection = x11::connection())
        xcb_flush(connection);
}

} // namespace quillo::platform::native
