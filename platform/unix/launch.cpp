// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening on the Linux desktop: xdg-open, as Qt itself would use it, started here so that
// its end can be seen.
#include "native.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <functional>
#include <sys/syscall.h> // IWYU pragma: keep (syscall(2) names it for SYS_pidfd_open)
#include <unistd.h>

namespace quillo::platform::native {

namespace {

// Calls done when the process ends. It is not our child (the launch is detached, so that
// it outlives us), so it is watched through a process file descriptor.
void whenProcessEnds(qint64 pid, const std::function<void()> &done)
{
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0U));
    if (fd < 0) {
        if (errno == ESRCH) // ended already
            done();
        return; // no way to watch it here: its place is held for the longest time
    }
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, fd, done] {
        notifier->setEnabled(false);
        ::close(fd);
        notifier->deleteLater();
        done();
    });
}

} // namespace

// In a sandbox the desktop portal does the opening, through Qt.
bool launch(const QUrl &url, const std::function<void()> &done)
{
    const bool sandboxed = QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
    const QString xdgOpen = sandboxed ? QString() : QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return false;
    qint64 pid = 0;
    // One encoded URL as one argument: no shell, nothing in a name is an option or code.
    if (QProcess::startDetached(xdgOpen, {QString::fromLatin1(url.toEncoded())}, QString(), &pid))
        whenProcessEnds(pid, done);
    else
        done();
    return true;
}

} // namespace quillo::platform::native
