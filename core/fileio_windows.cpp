// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fileio.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <qt_windows.h>

namespace quillo::fileio {

namespace {

// Windows' own replacement of a file (MoveFileEx with MOVEFILE_REPLACE_EXISTING, used by
// QSaveFile) takes the name, not what a link there points to.
bool saveWhole(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    file.setPermissions(permissions);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A byte-range lock on a handle of the file's own: the system lets it go with the handle,
// which it closes when the process ends in any way. Nothing here names the process, so a
// new copy that got an ended one's id still finds the ended one's lock free.
class FileLock final : public Lock {
public:
    explicit FileLock(HANDLE handle) : m_handle(handle) {}
    ~FileLock() override { ::CloseHandle(m_handle); }

private:
    HANDLE m_handle;
};

} // namespace

Planted plantedByOthers(const QString &)
{
    return Planted::No; // no sticky folders here: a user's folder is the user's
}

Opened openRegular(const QString &path, QFile &file, qint64 &size, Links links)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Opened::Missing;
    if (!info.isFile() || (links == Links::Refuse && info.isSymLink()))
        return Opened::Refused;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Opened::Refused;
    size = file.size();
    return Opened::Yes;
}

bool replaceFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    return saveWhole(path, bytes, permissions);
}

bool replaceFile(const QString &path, QIODevice &source, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    file.setPermissions(permissions);
    QByteArray block(qsizetype(64) * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(block.data(), block.size());
        if (n == 0)
            break;
        if (n < 0 || file.write(block.constData(), n) != n) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

bool overwriteInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

QByteArray identityOf(const QString &path)
{
    // Windows names are UTF-16 throughout: the text is the name.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical).toUtf8();
}

QString stateFolder()
{
    // The user's application data, which roams with nothing else of the program.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/quillo/recovery");
}

QString runtimeFolder()
{
    return {}; // nothing private of the session's outlives the profile's own folder here
}

std::optional<qint64> modifiedAt(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return info.lastModified().toMSecsSinceEpoch();
}

bool makePrivateFolder(const QString &folder)
{
    // Under the user's own profile, which no one else may write to.
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

QStringList filesIn(const QString &folder, const QString &prefix, const QString &suffix)
{
    return QDir(folder).entryList({prefix + u'*' + suffix}, QDir::Files | QDir::Hidden, QDir::Name);
}

std::unique_ptr<Lock> lockForSaving(const QString &lockName, int waitMs, const std::function<void()> &whileWaiting)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (auto lock = tryLockFile(lockName))
            return lock;
        if (deadline.hasExpired())
            return nullptr;
        if (whileWaiting)
            whileWaiting();
        else
            QThread::msleep(10);
    }
}

std::unique_ptr<Lock> tryLockFile(const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return nullptr;
    // Shared for deletion too: the holder removes the name while it holds the lock.
    const HANDLE handle = ::CreateFileW(
        reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    OVERLAPPED whole = {};
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
        ::CloseHandle(handle);
        return nullptr;
    }
    return std::make_unique<FileLock>(handle);
}

} // namespace quillo::fileio
