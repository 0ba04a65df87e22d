// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The few file operations that keeping the message needs and that differ between systems;
// CMake builds this with fileio_posix.cpp or fileio_windows.cpp.
namespace quillo::fileio {

enum class Opened { Yes, Missing, Refused };

enum class Links {
    Follow, // the message file itself: people point it elsewhere on purpose
    Refuse, // our own files: a link or another user's file there is never ours
};

// What another user may have put at a name in a shared folder (sticky, like /tmp): a link
// of theirs, which is not followed there (the rule the kernel's protected_symlinks applies),
// or a file of theirs, which may be written but not replaced by a new one.
enum class Planted { No, OthersLink, OthersFile };
Planted plantedByOthers(const QString &path);

// Opens a regular file for reading without waiting on it: opening a FIFO would wait for a
// writer, a device may never end. With Links::Refuse a link, or a file that is not the
// user's own, is refused.
Opened openRegular(const QString &path, QFile &file, qint64 &size, Links links = Links::Follow);

// Puts bytes in place of the file at path through a new file beside it that then takes the
// name: a crash leaves the old file or the new one, never a mix. A link at path is replaced,
// never written through, and no other file's mode changes.
bool replaceFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions);
// The same with what source holds from where it stands to its end, a block at a time.
bool replaceFile(const QString &path, QIODevice &source, QFileDevice::Permissions permissions);

// Overwrites a regular file in place, for a folder where no new file can be made: first
// cut to nothing, then written and flushed to the disk, so that an unfinished overwrite
// always leaves a beginning of the new bytes.
bool overwriteInPlace(const QString &path, const QByteArray &bytes);

// The file's last change, in milliseconds since the epoch; nothing when there is no file.
std::optional<qint64> modifiedAt(const QString &path);

// What names the file at path everywhere, as the system spells it: the bytes of its full
// path (where a link leads, for a link; for a file still to be made, its folder's), which
// tell apart folders whose names differ only in bytes that are not text.
QByteArray identityOf(const QString &path);

// The user's private folder of the program's state; empty when there is no home for it.
QString stateFolder();

// The user's private folder of the session's runtime files ($XDG_RUNTIME_DIR/quillo);
// empty where there is none.
QString runtimeFolder();

// Makes the user's private folder of state files (mode 0700) where it is missing; false
// when what stands there is not a folder of the user's own.
bool makePrivateFolder(const QString &folder);

// Names in folder that start with prefix and end with suffix.
QStringList filesIn(const QString &folder, const QString &prefix, const QString &suffix);

// An exclusive advisory lock, held until the object goes; the system lets it go when the
// process ends in any way.
class Lock {
public:
    virtual ~Lock() = default;
    Lock() = default;
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
};

// The lock every copy of the user's takes around replacing a message file: on lockName, a
// file of the user's own private folder named for the message file, so that no one else
// can hold it. Waits up to waitMs for another copy to finish, calling whileWaiting between
// tries (the program keeps its clock and its windows going there); nothing when it could
// not be had.
std::unique_ptr<Lock> lockForSaving(const QString &lockName, int waitMs, const std::function<void()> &whileWaiting);

// A lock on the file at path (made when missing), without waiting: nothing when another
// running process holds it. A process holds one as long as it runs, so that others can
// tell its files from those of a process that has ended.
std::unique_ptr<Lock> tryLockFile(const QString &path);

} // namespace quillo::fileio
