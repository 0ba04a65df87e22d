// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "heldkeys.h"

#include "native.h"

#include <QKeyEvent>

namespace quillo::platform {

void HeldKeys::holdKeysDownNow()
{
    m_held = native::keysDown(m_seenDown);
}

bool HeldKeys::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const bool held = isHeld(event);
        noteKey(event);
        if (held) {
            event->accept(); // an override taken here keeps the shortcut from firing
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        // The user is back at the program's windows: a key let go meanwhile, over another
        // program's window, is held no more.
        if (!m_held.isEmpty())
            m_held &= native::keysDown(m_seenDown);
        break;
    default:
        break;
    }
    return false;
}

void HeldKeys::noteKey(QEvent *event)
{
    const auto *key = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::KeyPress)
        m_seenDown.insert(key->nativeScanCode());
    else if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
        m_seenDown.remove(key->nativeScanCode());
}

bool HeldKeys::isHeld(QEvent *event)
{
    if (m_held.isEmpty())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const quint32 code = key->nativeScanCode();
    if (!m_held.contains(code))
        return false;
    if (native::marksKeyRepeats()) {
        // A press not marked as a repeat is a new one: the key was let go meanwhile.
        if (event->type() != QEvent::KeyRelease && !key->isAutoRepeat()) {
            m_held.remove(code);
            return false;
        }
        if (event->type() == QEvent::KeyRelease)
            m_held.remove(code);
        return true;
    }
    // A repeating key sends releases too: only the server knows whether it was let go.
    if (event->type() == QEvent::KeyRelease && !native::keysDown(m_seenDown).contains(code))
        m_held.remove(code);
    return true;
}

} // namespace quillo::platform
