// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "openqueue.h"

#include <QPointer>
#include <QTimer>

#include <utility>

namespace quillo {

OpenQueue::OpenQueue(Launcher launcher, int places, int holdMs, QObject *parent)
    : QObject(parent), m_launcher(std::move(launcher)), m_places(places), m_holdMs(holdMs)
{
}

void OpenQueue::open(const QUrl &url)
{
    m_waiting.append(url);
    startNext();
}

void OpenQueue::startNext()
{
    if (m_starting) // a launcher that finished at once; the loop below goes on
        return;
    m_starting = true;
    while (!m_waiting.isEmpty() && m_running.size() < m_places) {
        const quint64 id = m_nextId++;
        m_running.append(id);
        const QPointer<OpenQueue> self(this);
        m_launcher(m_waiting.takeFirst(), [self, id] {
            if (self)
                self->release(id);
        });
        // The longest hold counts from the launch having started (on a busy machine that
        // can be a good while after it was asked for), and to the millisecond: a coarse
        // timer may end it up to a twentieth early.
        QTimer::singleShot(m_holdMs, Qt::PreciseTimer, this, [this, id] { release(id); });
    }
    m_starting = false;
}

void OpenQueue::release(quint64 id)
{
    if (m_running.removeOne(id))
        startNext();
}

} // namespace quillo
