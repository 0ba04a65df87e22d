#include "heldkeys.h"

#include "native.h"

#include <QKeyEvent>

namespace quillo::platform {

void HeldKeys::holdKeysDownNow()
{
    m_held = native::keysDown();
}

bool HeldKeys::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (isHeld(event)) {
            event->accept(); // an override taken here keeps the shortcut from firing
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

bool HeldKeys::isHeld(QEvent *event)
{
    if (m_held.isEmpty())
        return false;
    const quint32 code = static_cast<QKeyEvent *>(event)->nativeScanCode();
    if (!m_held.contains(code))
        return false;
    // A repeating key sends releases too: only the server knows whether it was let go.
    if (event->type() == QEvent::KeyRelease && !native::keysDown().contains(code))
        m_held.remove(code);
    return true;
}

} // namespace quillo::platform
