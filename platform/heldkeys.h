#pragma once
#include <QObject>
#include <QSet>

namespace quillo::platform {

// Keys that were already down when the program's windows came back. Such a key repeats
// until it is let go (or stays down on the server for good, after a key event sent to a
// window): those presses are no commands, or a held F2 would hide the windows again at once.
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

    QSet<quint32> m_held;
};

} // namespace quillo::platform
