// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xconnection.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace quillo::platform::x11 {

// Wraps the few exchanges with the X server that the window code needs, all over the connection
// that Qt already holds. Callers get the connection first and pass it on; the helpers do not test
// it for null. A query sends its request and waits for the reply at once, so it costs a round
// trip, and a null reply turns into an empty or false result. xcb hands replies over as malloc'd
// memory, which is freed here after the values are copied out.
xcb_connection_t *connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_connection_t *connectionFor(QWidget *window)
{
    // Testing windowHandle() first also keeps a caller's later winId() from creating a native
    // window as a side effect.
    return window->windowHandle() ? connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // The 0 is only_if_exists: the server makes an atom for a name it has not met, so
    // XCB_ATOM_NONE comes back only when the request fails.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

xcb_window_t rootOf(xcb_connection_t *connection)
{
    // Read from the setup data sent on connecting, so this needs no round trip; it is the first
    // screen's root.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

std::vector<uint32_t> cardinals(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, uint32_t count)
{
    // The length is asked in units of four bytes, which for 32-bit values is the count itself: 4
    // asks for at most 16 bytes.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, count), nullptr);
    std::vector<uint32_t> values;
    // A property that is not set still brings a reply, with format 0, so a null test alone would
    // not do.
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // The length comes back in bytes: 16 bytes of frame extents make 4 values.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

QByteArray text(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    // 256 units of four bytes, so text past 1024 bytes is cut off.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    QByteArray value;
    if (reply && reply->format == 8)
        value =
            QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    free(reply);
    return value;
}

bool supported(xcb_connection_t *connection, xcb_atom_t feature)
{
    static const xcb_atom_t list = internAtom(connection, "_NET_SUPPORTED");
    // Only the atom is kept between calls; the list is read anew, so a change of window manager
    // shows.
    const std::vector<uint32_t> atoms = cardinals(connection, rootOf(connection), list, 1024);
    return std::find(atoms.begin(), atoms.end(), feature) != atoms.end();
}

bool isViewable(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    free(attributes);
    return viewable;
}

void askWindowManager(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type,
                      std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    // data32 has room for five values, so callers may pass five at most; those left out stay zero
    // from the initialisation.
    std::copy(data.begin(), data.end(), std::begin(message.data.data32));
    xcb_send_event(connection, 0, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    // xcb only queues the event; without this it could sit in the buffer until some later request.
    xcb_flush(connection);
}

} // namespace quillo::platform::x11
