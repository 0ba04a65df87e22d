// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include "messagecodec.h"
#include "messagefile.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <memory>
#include <optional>

namespace quillo {

namespace fileio {
class Lock;
}

// Where the text shown at start came from.
enum class MessageSource {
    Placeholder, // nothing could be read: the text the window had
    File,        // the message file
    Recovery,    // an in-place save that never finished
    Journal,     // text typed in a copy that ended without saving it
};

struct LoadedMessage {
    ReadStatus fileStatus = ReadStatus::Missing; // of the message file itself
    MessageSource source = MessageSource::Placeholder;
    QString text;
};

// The message as one running copy of the program keeps it: the file (a relative name is
// resolved against the working directory of each load and save), its backup, and what
// the program keeps for it in the user's state folder.
//
// The rule: no save replaces bytes this copy could not show exactly. Bytes it never saw
// (another copy's save, a change by hand, an unfinished save's remains) and bytes that the
// text as shown would not write back (another encoding, a zero byte, other line breaks)
// go to the backup before a save replaces them. Copies of one folder save one at a time,
// every file of the program's own is written whole or not at all and never through a link,
// and text typed since the last save stays in a journal until it is saved or dropped.
class MessageStore {
public:
    MessageStore(QString name, TextEncoding systemEncoding);
    ~MessageStore();
    MessageStore(const MessageStore &) = delete;
    MessageStore &operator=(const MessageStore &) = delete;

    QString name() const { return m_name; }
    QString backupName() const { return m_name + QStringLiteral(".bak"); }
    TextEncoding encoding() const { return m_encoding; }

    // Reads what to show. The newest text wins: an abandoned journal of this file (a copy
    // that ended without saving what was typed) over a recovery file, over the file; of a
    // recovery file and a file that differ, the one changed last, the other going to the
    // backup. placeholder is what the window shows when nothing can be read.
    LoadedMessage load(const QString &placeholder);

    // Tells what the editor holds of the text load() gave: where the editor changed it on
    // the way in, a save will keep the file's bytes in the backup first.
    void confirmShown(const QString &shown);

    // True while the file exists but the last load could not read it, and no save of this
    // copy has replaced it since.
    bool holdsUnreadFile() const;

    // Writes text to the file under the rule above; false if that failed and nothing was
    // changed, or if the next start could not read what it would write (over
    // maxMessageFileBytes, or a line over maxMessageFileLineBytes). A file that could not
    // be read is never replaced by the placeholder shown in its place: that save succeeds
    // with nothing written. A successful save drops the journal.
    bool save(const QString &text);

    // Whether the last save failed because another copy of the user's held the save lock
    // of this file for longer than a save waits (a few seconds).
    bool lastSaveWaitedInVain() const { return m_waitedInVain; }

    // Keeps text in this copy's journal, whole or not at all; false if it could not. The
    // journal is in the state folder, or where that cannot be used in the runtime folder;
    // the first time it is not, standard error gets one line saying where it is, or that
    // typed text is not protected.
    bool writeJournal(const QString &text);
    // The text is given up on purpose: the journal goes.
    void dropJournal();
    QString journalName() const;

private:
    bool keepInBackup(QIODevice &bytes, QFileDevice::Permissions permissions) const;
    bool backUpFile() const;
    bool setAside(const QByteArray &bytes) const;
    void takeRecovery(const ReadResult &file, std::optional<MessageText> &shown, MessageSource &source);
    void takeJournal(std::optional<MessageText> &shown, MessageSource &source);
    void takeTypedText(MessageText typed, std::optional<MessageText> &shown, MessageSource &source);
    bool writeOwnJournal(const QByteArray &bytes);
    static QStringList journalFolders();
    static QString newJournalTail();

    QString m_name;
    TextEncoding m_encoding;
    std::optional<QByteArray> m_seen;      // digest of bytes this copy could show exactly
    std::optional<size_t> m_shownFromFile; // hash of the file's text load() gave, until confirmed
    bool m_unread = false;
    std::optional<QString> m_placeholder;        // shown in place of a file that could not be read
    std::unique_ptr<fileio::Lock> m_journalLock; // this copy is alive while it holds it
    QString m_journalFolder;                     // where this copy's journal is kept
    QString m_journalTail;                       // how its name ends: this copy's own
    bool m_toldWhereJournalIs = false;
    bool m_toldJournalFailed = false;
    bool m_waitedInVain = false;
};

} // namespace quillo
