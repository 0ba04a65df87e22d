// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fileio.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quillo::fileio {

namespace {

// Reads, saves and locks files and finds the program's folders through POSIX calls with some Qt
// help. replaceWith() carries both forms of replaceFile(): it fills a temporary file and renames
// it over the target, while overwriteInPlace() rewrites the existing file. Both lock functions
// pass a descriptor from openLockFile() to lockDescriptor(), which hands it to a FileLock or
// closes it. Failure is told by the return value alone: false, null, empty or Opened::Refused.
QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

// Qt's flag values differ from the system's, so each bit is translated: ReadOwner, WriteOwner and
// ReadGroup together give 0640. Qt's ReadUser, WriteUser and ExeUser have no entry and are
// dropped.
mode_t modeOf(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto &[permission, bit] : bits) {
        if (permissions & permission)
            mode |= bit;
    }
    return mode;
}

// write() may take fewer bytes than asked: if 60 of 100 go out, the next call sends 40 from offset
// 60. Empty input succeeds without a call.
bool writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too; otherwise a write that makes no progress would loop forever.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

class FileLock final : public Lock {
public:
    explicit FileLock(int fd) : m_fd(fd) {}
    ~FileLock() override { ::close(m_fd); } // the lock goes with the descriptor

private:
    int m_fd;
};

// Takes the lock on fd, waiting up to waitMs; closes fd when it could not be had.
std::unique_ptr<Lock> lockDescriptor(int fd, int waitMs, const std::function<void()> &whileWaiting = {})
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Non-blocking, so that the deadline rather than the kernel ends the wait. The attempt
        // comes before the deadline check, so a waitMs of 0 still tries once.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return std::make_unique<FileLock>(fd);
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired())
            break;
        // The callback replaces the pause, so it sets the pace of the retries, and its running
        // time counts against the deadline.
        if (whileWaiting)
            whileWaiting();
        else
            QThread::msleep(10);
    }
    ::close(fd);
    return nullptr;
}

int openLockFile(const QString &path)
{
    // Never through a link; created private to the user.
    return ::open(nativeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                  S_IRUSR | S_IWUSR);
}

} // namespace

// lstat() looks at the entry itself, so a link is judged by its own owner. In a sticky,
// world-writable folder of root's, user 1000 gets OthersLink for a link of user 1001, but No for
// one of root's. A missing entry or a folder without the sticky bit also gives No.
Planted plantedByOthers(const QString &path)
{
    struct stat st = {}, folder = {};
    if (::lstat(nativeName(path).constData(), &st) != 0
        || ::stat(nativeName(QFileInfo(path).absolutePath()).constData(), &folder) != 0 || !(folder.st_mode & S_ISVTX))
        return Planted::No;
    const uid_t me = ::geteuid();
    if (S_ISLNK(st.st_mode))
        return (folder.st_mode & S_IWOTH) && st.st_uid != me && st.st_uid != folder.st_uid ? Planted::OthersLink
                                                                                           : Planted::No;
    // In a sticky folder only the file's owner and the folder's may rename or remove it.
    return st.st_uid != me && folder.st_uid != me ? Planted::OthersFile : Planted::No;
}

Opened openRegular(const QString &path, QFile &file, qint64 &size, Links links)
{
    // Followed on every machine, whatever the kernel's own setting.
    if (links == Links::Follow && plantedByOthers(path) == Planted::OthersLink)
        return Opened::Refused;
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the type is checked
    // only afterwards.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::open(nativeName(path).constData(), flags);
    if (fd < 0)
        return errno == ENOENT ? Opened::Missing : Opened::Refused;
    struct stat st = {};
    // fstat() examines the file actually opened, even if the name has since moved to another.
    // file.open() stands last because its success gives the descriptor to file, which then closes
    // it.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (links == Links::Refuse && st.st_uid != ::geteuid())
        || !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Opened::Refused;
    }
    size = st.st_size;
    return Opened::Yes;
}

namespace {

// Writes through a new file beside path that then takes the name.
template <typename Write>
bool replaceWith(const QString &path, QFileDevice::Permissions permissions, Write write)
{
    const QFileInfo info(path);
    // For /home/a/notes.txt this is /home/a/.notes.txt.XXXXXX, in the same folder because rename()
    // cannot cross file systems. mkostemp() writes the real name over the X's, and the later
    // rename() and unlink() use it.
    QByteArray temporary =
        nativeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // fsync() must come before the rename, or a crash could leave the name on contents that never
    // reached the disk.
    bool written = ::fchmod(fd, modeOf(permissions)) == 0 && write(fd) && ::fsync(fd) == 0;
    // close() stands first so that it runs even after a failed write.
    written = ::close(fd) == 0 && written;
    // rename() takes the name itself: a link standing there is replaced, not followed, and
    // in a shared (sticky) folder another user's file cannot be replaced at all.
    if (!written || ::rename(temporary.constData(), nativeName(path).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

} // namespace

bool replaceFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    return replaceWith(path, permissions, [&bytes](int fd) { return writeAll(fd, bytes); });
}

bool replaceFile(const QString &path, QIODevice &source, QFileDevice::Permissions permissions)
{
    return replaceWith(path, permissions, [&source](int fd) {
        QByteArray block(qsizetype(64) * 1024, Qt::Uninitialized);
        for (;;) {
            const qint64 n = source.read(block.data(), block.size());
            // Zero is the end of the source; a negative count is a read error and leaves the old
            // file in place.
            if (n <= 0)
                return n == 0;
            if (!writeAll(fd, QByteArray::fromRawData(block.constData(), n)))
                return false;
        }
    });
}

bool overwriteInPlace(const QString &path, const QByteArray &bytes)
{
    // Opened for writing only (the file may not be readable) and without truncating yet.
    const int fd = ::open(nativeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    // The type is checked before ftruncate() drops the old contents; from there on a failure
    // cannot bring them back.
    bool written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0 && writeAll(fd, bytes)
                   && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    return written;
}

QByteArray identityOf(const QString &path)
{
    // realpath() hands back the bytes themselves: a QString of them would turn every byte
    // that is not UTF-8 into the same replacement character.
    const auto real = [](const QByteArray &name) {
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name.constData(), nullptr), &std::free);
        return resolved ? QByteArray(resolved.get()) : QByteArray();
    };
    const QByteArray name = nativeName(path);
    if (QByteArray resolved = real(name); !resolved.isEmpty())
        return resolved;
    // A file not yet there is named by its resolved folder: with docs a link to /srv/d,
    // docs/new.txt gives /srv/d/new.txt.
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = real(slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.first(slash));
    return folder.isEmpty() ? nativeName(QFileInfo(path).absoluteFilePath()) : folder + '/' + name.mid(slash + 1);
}

QString stateFolder()
{
    // $XDG_STATE_HOME/quillo, by default ~/.local/state/quillo. A relative XDG_STATE_HOME is
    // invalid and to be ignored.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || QDir::isRelativePath(home))
            return {};
        state = home + QStringLiteral("/.local/state");
    }
    return QDir::cleanPath(state + QStringLiteral("/quillo"));
}

QString runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() || QDir::isRelativePath(runtime) ? QString()
                                                              : QDir::cleanPath(runtime + QStringLiteral("/quillo"));
}

std::optional<qint64> modifiedAt(const QString &path)
{
    struct stat st = {};
    if (::stat(nativeName(path).constData(), &st) != 0)
        return std::nullopt;
    // Whole milliseconds: 12 s and 345678901 ns give 12345.
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

bool makePrivateFolder(const QString &folder)
{
    struct stat st = {};
    const QByteArray name = nativeName(folder);
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT || !QDir().mkpath(QFileInfo(folder).absolutePath()))
            return false;
        // Another process may create the folder first; the lstat() below then judges whatever
        // stands there.
        if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
        if (::lstat(name.constData(), &st) != 0)
            return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Returns bare names, not paths. Prefix and suffix become part of a wildcard pattern, so a * or ?
// in them matches as one.
QStringList filesIn(const QString &folder, const QString &prefix, const QString &suffix)
{
    return QDir(folder).entryList({prefix + u'*' + suffix}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

std::unique_ptr<Lock> lockForSaving(const QString &lockName, int waitMs, const std::function<void()> &whileWaiting)
{
    if (!makePrivateFolder(QFileInfo(lockName).absolutePath()))
        return nullptr;
    const int fd = openLockFile(lockName);
    return fd < 0 ? nullptr : lockDescriptor(fd, waitMs, whileWaiting);
}

// Null means either held or not openable. flock() also conflicts between separate opens in one
// process, so a second call while the first lock lives fails too.
std::unique_ptr<Lock> tryLockFile(const QString &path)
{
    const int fd = openLockFile(path);
    return fd < 0 ? nullptr : lockDescriptor(fd, 0);
}

} // namespace quillo::fileio
