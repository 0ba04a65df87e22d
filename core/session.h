#pragma once
#include <QByteArray>

namespace quillo {

// The desktop session the program starts in, as its environment tells it.
struct SessionEnvironment {
    QByteArray qtPlatform;     // QT_QPA_PLATFORM: the user's own choice, if any
    QByteArray display;        // DISPLAY: an X server (XWayland in a Wayland session)
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
};

// The Qt platform the program asks for, or nothing to leave it to Qt. Where a Wayland
// session also offers X, the program runs on X: Wayland lets no program keep a window
// above the others, place its windows or pop a menu where it likes, and the message
// window must stay on top of them. A platform the user chose wins.
QByteArray preferredQtPlatform(const SessionEnvironment &session);

} // namespace quillo
