// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the tests of the message's files share: reading and writing files whole, and
// checks run in a child process, as an ordinary user where permissions matter.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace filetest {
inline QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
inline void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}
#ifdef Q_OS_UNIX
inline bool created(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Runs a check in a child process; under an ordinary user's id when this runs as root,
// since root writes where nobody else may. True when the check held within the time
// (and, for boundedMemory, within 1 GiB of address space).
inline bool inChild(const std::function<bool()> &check, bool dropRoot, int seconds = 60, bool boundedMemory = false,
                    uid_t uid = 65534)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(unsigned(seconds));
#if !defined(__SANITIZE_ADDRESS__) // the sanitizer's shadow memory needs the address space
        const rlimit oneGiB{1ul << 30, 1ul << 30};
        if (boundedMemory && setrlimit(RLIMIT_AS, &oneGiB) != 0)
            _exit(4);
#else
        Q_UNUSED(boundedMemory)
#endif
        if (dropRoot && geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0)
                _exit(3);
        }
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder the checks in a child may use whoever they run as.
inline void openUp(const QTemporaryDir &dir)
{
    if (geteuid() == 0)
        QVERIFY(chown(QFile::encodeName(dir.path()).constData(), 65534, 65534) == 0);
}

inline void setFolderWritable(const QString &folder, bool writable)
{
    QFile::setPermissions(folder,
                          QFile::ReadOwner | QFile::ExeOwner | (writable ? QFile::WriteOwner : QFile::Permissions()));
}
#endif

inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}
} // namespace filetest

using namespace filetest;
