/*
 * Talks to the X server and the window manager over the connection Qt already holds, for what Qt
 * does not offer itself. The public functions first look for that connection and return quietly,
 * with an empty or false result, where the platform is not xcb. State is read by requests that
 * wait for a reply, while changes to a window already on the screen are sent as messages to the
 * root window, for the window manager to carry out. Atoms are kept in statics after their first
 * lookup. A build without xcb gets stubs that behave as if there were no connection.
 */
#include "x11.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <vector>

#ifdef QUILLO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace quillo::platform::x11 {

#ifdef QUILLO_HAVE_XCB
namespace {

// The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only when
// the request itself failed. Each call waits for the server, which is why callers keep the result
// in a static.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The connection belongs to Qt: it is borrowed for the call and must not be closed here.
xcb_connection_t *connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_connection_t *connectionOf(QWidget *window)
{
    // The handle is tested first because winId(), which the callers use next, would otherwise
    // create the native window as a side effect.
    return window->windowHandle() ? connection() : nullptr;
}

} // namespace

// For a window that has its native handle but is not mapped yet: a window manager reads this
// property when the window is mapped, and later changes have to be asked for by message, as
// keepAbove does. Appending leaves the states already listed in place.
void skipTaskbar(QWidget *window)
{
    xcb_connection_t *connection = connectionOf(window);
    if (!connection)
        return;
    static const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    static const xcb_atom_t skip = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;
    // Qt merges the states it sets itself with what it finds here when it maps the window.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window->winId()),
                        state, XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(connection);
}

namespace {

xcb_window_t rootOf(xcb_connection_t *connection)
{
    // The root of the first screen, taken from the setup data that came with the connection, so
    // without asking the server.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The 32-bit values of a property, at most `count` of them.
std::vector<uint32_t> cardinals(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                uint32_t count)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, count),
        nullptr);
    std::vector<uint32_t> values;
    // A property that is not set has format 0 and one of another width is no list of 32-bit
    // values; both give an empty vector, as does a failed request.
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // The length is in bytes: four frame extents are 16 bytes, and 16 / 4 gives 4 values.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

// The limit of 256 counts units of four bytes, so at most 1024 bytes are read. A property that is
// missing or not made of bytes gives an empty array.
QByteArray text(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr);
    QByteArray value;
    if (reply && reply->format == 8)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    free(reply);
    return value;
}

bool supported(xcb_connection_t *connection, xcb_atom_t feature)
{
    // Only the atom is kept. The list itself is read again at each call, so a window manager
    // started later is seen with its own features.
    static const xcb_atom_t list = internAtom(connection, "_NET_SUPPORTED");
    const std::vector<uint32_t> atoms = cardinals(connection, rootOf(connection), list, 1024);
    return std::find(atoms.begin(), atoms.end(), feature) != atoms.end();
}

bool isViewable(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    // A mapped window inside an unmapped parent counts as viewable here too; only the unmapped
    // state gives false, or a failed request.
    const bool viewable = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    free(attributes);
    return viewable;
}

} // namespace

// Uses the frame extents the window manager has set on the window, and asks it for an estimate if
// there are none yet. That may block the calling thread for about half a second. No value is
// returned only where there is no X connection or no native window; otherwise missing parts are
// filled in as far as possible.
std::optional<Frame> frame(QWidget *window)
{
    xcb_connection_t *connection = connectionOf(window);
    if (!connection)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    static const xcb_atom_t extentsAtom = internAtom(connection, "_NET_FRAME_EXTENTS");
    static const xcb_atom_t requestAtom = internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");

    std::vector<uint32_t> extents = cardinals(connection, id, extentsAtom, 4);
    // The request is meant for windows not yet mapped. Without the check for support, a window
    // manager that never answers would cost the full wait each time.
    if (extents.size() != 4 && !isViewable(connection, id) && supported(connection, requestAtom)) {
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = id;
        request.type = requestAtom;
        xcb_send_event(connection, 0, rootOf(connection),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&request));
        xcb_flush(connection);
        // The answer is a property on our window; wait for it a short while at most.
        QElapsedTimer waited;
        waited.start();
        while ((extents = cardinals(connection, id, extentsAtom, 4)).size() != 4 && waited.elapsed() < 500)
            QThread::usleep(250); // the window manager answers within a round trip or two
    }

    Frame result;
    // The property's order is left, right, top, bottom, but QMargins takes left, top, right,
    // bottom: {1, 2, 30, 4} becomes QMargins(1, 30, 2, 4).
    if (extents.size() == 4)
        result.extents = QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
    if (isViewable(connection, id)) {
        // Where the X server has the client area, whatever Qt has heard of it so far.
        xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, rootOf(connection), 0, 0), nullptr);
        if (place)
            result.client = QRect(place->dst_x, place->dst_y, window->width(), window->height());
        free(place);
    }
    // Still null when the window is not mapped or the server gave no position; Qt's own idea of
    // the geometry then stands in.
    if (result.client.isNull())
        result.client = window->geometry();
    return result;
}

namespace {

// A request to the window manager about one of our mapped windows.
void askWindowManager(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type,
                      std::initializer_list<uint32_t> data)
{
    // Starts zeroed, so the words a caller leaves out are sent as 0. The message holds five 32-bit
    // words, and data must not have more.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), std::begin(message.data.data32));
    xcb_send_event(connection, 0, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

} // namespace

// Does nothing for a window that is not visible, and the wish is not remembered: call it once the
// window is shown.
void keepAbove(QWidget *window, bool above)
{
    xcb_connection_t *connection = connectionOf(window);
    if (!connection || !window->isVisible())
        return;
    static const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    static const xcb_atom_t aboveAtom = internAtom(connection, "_NET_WM_STATE_ABOVE");
    // Add or remove; the last 2 says the program itself asks, as a pager would.
    askWindowManager(connection, static_cast<xcb_window_t>(window->winId()), state,
                     {above ? 1u : 0u, aboveAtom, 0u, 2u});
}

// Like keepAbove, this works on visible windows only. The 2 again marks the request as a pager's;
// with no sibling named, "below" means below all the others.
void lower(QWidget *window)
{
    xcb_connection_t *connection = connectionOf(window);
    if (!connection || !window->isVisible())
        return;
    static const xcb_atom_t restack = internAtom(connection, "_NET_RESTACK_WINDOW");
    askWindowManager(connection, static_cast<xcb_window_t>(window->winId()), restack,
                     {2u, XCB_NONE, uint32_t(XCB_STACK_MODE_BELOW)});
}

// Sends what is still queued on the connection, Qt's own requests included, since both share it.
// It does not wait until the server has handled them.
void flush()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr)
        xcb_flush(connection);
}

bool tilesWindows()
{
    xcb_connection_t *x = connection();
    if (!x)
        return false;
    // The window manager names itself on a window of its own, which the root names.
    static const xcb_atom_t check = internAtom(x, "_NET_SUPPORTING_WM_CHECK");
    static const xcb_atom_t name = internAtom(x, "_NET_WM_NAME");
    const std::vector<uint32_t> manager = cardinals(x, rootOf(x), check, 1);
    // No window manager is running, or it does not announce itself this way.
    if (manager.empty())
        return false;
    // i3, and the one wlroots compositors (sway among them) run for their XWayland.
    const QByteArray managerName = text(x, manager.front(), name);
    // The whole name must match, including case; an unreadable name is empty and counts as not
    // tiling.
    return managerName == "i3" || managerName == "wlroots wm";
}

// Asks the server for the keyboard's state at this moment, whichever window has the focus. The
// values are X keycodes.
QSet<quint32> keysDown()
{
    QSet<quint32> down;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return down;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return down;
    xcb_query_keymap_reply_t *keymap =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!keymap)
        return down;
    for (quint32 code = 0; code < 256; ++code)
        if (keymap->keys[code / 8] & (1u << (code % 8)))
            down.insert(code);
    free(keymap);
    return down;
}
#else
// Built without xcb, callers get the same answers as on a platform other than xcb, so they need no
// conditions of their own.
void skipTaskbar(QWidget *) {}
std::optional<Frame> frame(QWidget *) { return std::nullopt; }
void keepAbove(QWidget *, bool) {}
void lower(QWidget *) {}
void flush() {}
bool tilesWindows() { return false; }
QSet<quint32> keysDown() { return {}; }
#endif

} // namespace quillo::platform::x11
