// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QByteArray>
#include <QString>

namespace quillo {

// The most a message file may hold to be read. Measured with the editor of the main window
// (bench_forms, editorWithLargeTexts): 10 MB of ordinary lines shows within a second, and a
// firing, which copies the text into the message window, takes about a second; 50 MB takes
// 2-3 s to show, 4.5 s to fire (the program stands still meanwhile) and 740 MB of memory,
// 100 MB 4-5 s, 7.5 s and 1.45 GB.
constexpr qint64 maxMessageFileBytes = qint64(10) * 1024 * 1024;
// The longest line read. The editor lays a line out whole at every keystroke in it: a
// 128 KiB line costs up to about 70 ms a key, a 512 KiB line up to 260 ms, a 1 MiB line up
// to 800 ms and a second to show, a 10 MB line most of a minute.
constexpr qint64 maxMessageFileLineBytes = qint64(128) * 1024;

enum class ReadStatus {
    Read,
    Missing, // no file of that name
    Refused, // there is one, but it could not be read or is not a text to read
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    QByteArray bytes;
};

// Reads a whole message file (a link in a shared folder only when it is the user's own, or
// the folder owner's). Only a regular file is read, and it is opened without
// waiting, so a FIFO, a device or a socket is refused at once; so is a file larger than
// maxMessageFileBytes or with a line longer than maxMessageFileLineBytes. Reading takes
// no more memory than the file's size.
ReadResult readMessageFile(const QString &path);
// The same for a file of the program's own (state folder, backup): a link there, or a file
// that is not the user's own, is refused.
ReadResult readOwnFile(const QString &path);

// A file of the user's private state folder ($XDG_STATE_HOME/quillo) for the message file
// at path, named after its full path (where a link leads, for a link), so that message
// files of different folders never share one: kind + digest + tail. Empty without a state
// folder.
QString stateFileFor(const QString &path, const QString &kind, const QString &tail = QStringLiteral(".msg"));
// The same in another folder of the user's.
QString stateFileIn(const QString &folder, const QString &path, const QString &kind, const QString &tail);
// Where an in-place save first keeps the whole new text.
QString recoveryFileFor(const QString &path);
// Where the backup goes when the message file's own folder allows no new file.
QString backupFileFor(const QString &path);

// Replaces the file's contents with bytes; false when that failed. Permissions and
// symbolic links are kept; anything but a regular file (or no file) is never written.
// - Ordinarily the new text goes to a temporary file beside the old one, which then
//   takes its place: a failure at any point, a crash included, leaves the earlier file
//   exactly as it was (a crash may leave the temporary file behind).
// - Where the folder allows no new file but the file itself is writable, the whole new
//   text is first saved to recoveryFileFor(path); only then is the file cut to nothing and
//   written in place, and the recovery file is removed once that has finished. A failure or
//   a crash meanwhile leaves the file holding a beginning of the new text and the recovery
//   file holding all of it. Without a recovery file nothing is overwritten.
// - In a shared folder (sticky), another user's writable file is written in place the same
//   way, and another user's link is never written through.
bool writeMessageFile(const QString &path, const QByteArray &bytes);

} // namespace quillo
