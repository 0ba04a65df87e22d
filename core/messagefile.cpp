// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messagefile.h"

#include "fileio.h"
#include "messagecodec.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSaveFile>

namespace quillo {

namespace {

// Unbuffered, so that every write reaches the file at once and a failing one (a full
// disk) is seen: QSaveFile overlooks a failure of the last buffered write at commit() and
// would put the cut file in place of the old one.
constexpr QIODevice::OpenMode safeWriteMode = QIODevice::WriteOnly | QIODevice::Unbuffered;

ReadResult readWhole(const QString &path, fileio::Links links)
{
    QFile file;
    qint64 size = 0;
    switch (fileio::openRegular(path, file, size, links)) {
    case fileio::Opened::Missing:
        return {ReadStatus::Missing, {}};
    case fileio::Opened::Refused:
        return {ReadStatus::Refused, {}};
    case fileio::Opened::Yes:
        break;
    }
    if (size > maxMessageFileBytes)
        return {ReadStatus::Refused, {}};
    // Read to the end, which may differ from the size seen at opening, but never past the
    // limit: one byte more than it says the file is too large.
    QByteArray bytes(size + 1, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > maxMessageFileBytes)
                return {ReadStatus::Refused, {}};
            bytes.resize(qMin(total * 2, maxMessageFileBytes + 1));
        }
        const qint64 n = file.read(bytes.data() + total, bytes.size() - total);
        if (n < 0)
            return {ReadStatus::Refused, {}};
        if (n == 0)
            break;
        total += n;
    }
    bytes.truncate(total);
    if (longestLine(bytes) > maxMessageFileLineBytes)
        return {ReadStatus::Refused, {}};
    return {ReadStatus::Read, bytes};
}

// Overwrites the file in place once the recovery file holds the whole new text.
bool writeInPlace(const QString &path, const QByteArray &bytes)
{
    const QString recovery = recoveryFileFor(path);
    if (recovery.isEmpty() || !fileio::makePrivateFolder(fileio::stateFolder())
        || !fileio::replaceFile(recovery, bytes, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    // After a failure the file holds a beginning of the new text: the recovery file stays
    // and gives the whole of it back at the next start.
    if (!fileio::overwriteInPlace(path, bytes))
        return false;
    QFile::remove(recovery);
    return true;
}

} // namespace

ReadResult readMessageFile(const QString &path)
{
    return readWhole(path, fileio::Links::Follow);
}

ReadResult readOwnFile(const QString &path)
{
    return readWhole(path, fileio::Links::Refuse);
}

QString stateFileFor(const QString &path, const QString &kind, const QString &tail)
{
    const QString folder = fileio::stateFolder();
    return folder.isEmpty() ? QString() : stateFileIn(folder, path, kind, tail);
}

QString stateFileIn(const QString &folder, const QString &path, const QString &kind, const QString &tail)
{
    const QByteArray digest = QCryptographicHash::hash(fileio::identityOf(path), QCryptographicHash::Blake2b_256);
    return folder + u'/' + kind + QString::fromLatin1(digest.toHex().left(32)) + tail;
}

QString recoveryFileFor(const QString &path)
{
    return stateFileFor(path, QStringLiteral("recovery-"));
}

QString backupFileFor(const QString &path)
{
    return stateFileFor(path, QStringLiteral("backup-"));
}

bool writeMessageFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    // A folder, a FIFO, a device (or a link to one) is not ours to replace.
    if (info.exists() && !info.isFile())
        return false;
    switch (fileio::plantedByOthers(path)) {
    case fileio::Planted::OthersLink:
        return false; // never written through
    case fileio::Planted::OthersFile:
        // Ours to write, not to replace: in place, as in a folder that allows no new file.
        return info.isWritable() && writeInPlace(path, bytes);
    case fileio::Planted::No:
        break;
    }
    QSaveFile file(path);
    if (!file.open(safeWriteMode)) {
        // No temporary file can be made in the folder; the file itself may be writable.
        if (info.exists() && info.isWritable())
            return writeInPlace(path, bytes);
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace quillo
