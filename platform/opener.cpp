// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "opener.h"

#include "native.h"
#include "openqueue.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPointer>

#include <functional>

namespace quillo::platform {

namespace {

// At most this many openings at once, each holding its place for this long at most.
constexpr int openPlaces = 4;
constexpr int openHoldMs = 2000;

// The system's own way to open a URL, which tells when it has done its part; else Qt's,
// which does not: that opening keeps its place the longest.
void launchOnDesktop(const QUrl &url, const std::function<void()> &done)
{
    if (!native::launch(url, done))
        QDesktopServices::openUrl(url);
}

class DesktopOpener final : public Opener {
public:
    void openFile(const QString &path, QWidget *) override
    {
        // A file URL, never a command line: the name cannot turn into arguments or code.
        queue()->open(QUrl::fromLocalFile(QDir::current().absoluteFilePath(path)));
    }
    void openUrl(const QUrl &url, QWidget *) override { queue()->open(url); }

private:
    OpenQueue *queue()
    {
        if (!m_queue)
            m_queue = new OpenQueue(launchOnDesktop, openPlaces, openHoldMs, qApp);
        return m_queue.data();
    }
    QPointer<OpenQueue> m_queue;
};

DesktopOpener desktopOpener;
Opener *currentOpener = &desktopOpener;

} // namespace

Opener &opener()
{
    return *currentOpener;
}
void setOpener(Opener *opener)
{
    currentOpener = opener ? opener : &desktopOpener;
}

} // namespace quillo::platform
