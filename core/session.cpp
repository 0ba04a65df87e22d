#include "session.h"

namespace quillo {

QByteArray preferredQtPlatform(const SessionEnvironment &session)
{
    if (!session.qtPlatform.isEmpty() || session.display.isEmpty())
        return {};
    if (!session.waylandDisplay.isEmpty() || session.sessionType == "wayland")
        return QByteArrayLiteral("xcb");
    return {};
}

} // namespace quillo
