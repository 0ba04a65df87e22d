// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

namespace quillo {

// Starts openings in the order they come, a few at once: a reminder with hundreds of
// chosen files must not start hundreds of programs in one go. An opening holds its place
// until its launcher reports that it has done its part, or for holdMs at most, since
// some launchers wait until the program they started ends.
class OpenQueue : public QObject {
    Q_OBJECT
public:
    // Starts one opening; calls done (once, at any time, or never) when it has finished.
    using Launcher = std::function<void(const QUrl &url, std::function<void()> done)>;

    OpenQueue(Launcher launcher, int places, int holdMs, QObject *parent = nullptr);
    void open(const QUrl &url);
    int running() const { return int(m_running.size()); }
    int waiting() const { return int(m_waiting.size()); }

private:
    void startNext();
    void release(quint64 id);

    Launcher m_launcher;
    int m_places;
    int m_holdMs;
    QList<QUrl> m_waiting;
    QList<quint64> m_running;
    quint64 m_nextId = 0;
    bool m_starting = false;
};

} // namespace quillo
