// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QObject>
#include <QSet>

namespace quillo::platform {

// Keys that were already down when the program's windows came back. Such a key repeats
// until it is let go (or stays down on the server for good, after a key event sent to a
// window): those presses are no commands, or a held F2 would hide the windows again at once.
// A key counts as held until its release, or until the system shows it was let go: where
// the program never saw the release (it went to another program's window), the first new
// press is a command again.
class HeldKeys final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The keys down now are held from here on, each until it is let go.
    void holdKeysDownNow();

    // Takes the key events of the held keys, shortcut overrides included.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isHeld(QEvent *event);
    void noteKey(QEvent *event);

    QSet<quint32> m_held;
    QSet<quint32> m_seenDown; // pressed, as the program received it, and not released since
};

} // namespace quillo::platform
