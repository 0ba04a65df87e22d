// The session and the regional settings on Linux.
#include "native.h"

#include "session.h"

namespace quillo::platform::native {

QByteArray preferredPlatform()
{
    return preferredQtPlatform({qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
                                qgetenv("XDG_SESSION_TYPE")});
}

// Nothing: the locale comes from the environment the program started with, which no one
// changes while it runs.
void watchRegionalSettings(const std::function<void()> &) {}

TextEncoding systemTextEncoding()
{
    return TextEncoding::Utf8;
}

} // namespace quillo::platform::native
