// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messagestore.h"

#include "fileio.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

namespace quillo {

namespace {

// Tells texts apart: BLAKE2b, which digests a 10 MB message in a few dozen milliseconds.
constexpr QCryptographicHash::Algorithm digestAlgorithm = QCryptographicHash::Blake2b_256;

// How long a save waits for another copy's save of the same file to finish.
constexpr int saveWaitMs = 5000;

// Between tries for the save lock the program goes on: its clock ticks, its windows
// repaint. Keys and clicks wait, so that no second save starts in the middle of this one.
void keepRunning()
{
    // Not a nested event loop: one asked to end (the program is ending) would return at once
    // and leave a busy wait behind.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(10);
}

QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, digestAlgorithm);
}

// The digest of what a file holds now; nothing when it cannot be read.
std::optional<QByteArray> digestOfFile(const QString &path)
{
    QFile file;
    qint64 size = 0;
    if (fileio::openRegular(path, file, size) != fileio::Opened::Yes)
        return std::nullopt;
    QCryptographicHash hash(digestAlgorithm);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result();
}

constexpr QFileDevice::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;

QString lockNameOf(const QString &journal)
{
    return journal.chopped(4) + QStringLiteral(".lock"); // in place of ".msg"
}

// An abandoned journal: its copy no longer runs, so its lock could be had.
struct Abandoned {
    QString path;
    qint64 changed = 0;
    std::unique_ptr<fileio::Lock> lock;
};

// Whether the next start reads these bytes: not too large, no line too long.
bool fitsReadLimits(const QByteArray &bytes)
{
    return bytes.size() <= maxMessageFileBytes && longestLine(bytes) <= maxMessageFileLineBytes;
}

// The encoding saved bytes are in: the file's own, or UTF-8 where the text did not fit it.
TextEncoding encodingOfSaved(const QByteArray &bytes, TextEncoding intended)
{
    return intended == TextEncoding::Windows1252 ? encodingOf(bytes, intended) : intended;
}

} // namespace

MessageStore::MessageStore(QString name, TextEncoding systemEncoding)
    : m_name(std::move(name)), m_encoding(systemEncoding), m_journalFolder(journalFolders().value(0)),
      m_journalTail(newJournalTail())
{
}

MessageStore::~MessageStore() = default;

QString MessageStore::journalName() const
{
    return m_journalFolder.isEmpty() ? QString()
                                     : stateFileIn(m_journalFolder, m_name, QStringLiteral("journal-"), m_journalTail);
}

LoadedMessage MessageStore::load(const QString &placeholder)
{
    ReadResult file = readMessageFile(m_name);
    m_unread = file.status == ReadStatus::Refused;
    m_seen.reset();
    m_shownFromFile.reset();
    m_placeholder.reset();
    std::optional<MessageText> shown;
    MessageSource source = MessageSource::Placeholder;
    if (file.status == ReadStatus::Read) {
        // Bytes the text would not write back as they are count as never seen.
        if (writesBackExactly(file.bytes))
            m_seen = digest(file.bytes);
        shown = decodeMessage(file.bytes, m_encoding);
        source = MessageSource::File;
    }
    takeRecovery(file, shown, source);
    file.bytes = QByteArray();
    takeJournal(shown, source);
    if (!shown) {
        m_placeholder = placeholder;
        return {file.status, source, placeholder};
    }
    m_encoding = shown->encoding;
    if (source == MessageSource::File && m_seen)
        m_shownFromFile = qHash(shown->text);
    return {file.status, source, std::move(shown->text)};
}

void MessageStore::confirmShown(const QString &shown)
{
    // The editor rewrites a few characters on their way in (paragraph separators and the
    // characters it marks frames with become line breaks): the file's bytes count as seen
    // only if what the editor holds writes them back. The text as read wrote them back
    // exactly, so the editor's does if it is the same text; the hash stands in for the
    // text, which has gone to the editor.
    if (m_shownFromFile && qHash(shown) != *m_shownFromFile)
        m_seen.reset();
    m_shownFromFile.reset();
}

void MessageStore::takeRecovery(const ReadResult &file, std::optional<MessageText> &shown, MessageSource &source)
{
    const QString recovery = recoveryFileFor(m_name);
    if (recovery.isEmpty())
        return;
    const ReadResult saved = readOwnFile(recovery);
    if (saved.status != ReadStatus::Read)
        return;
    const bool fileRead = file.status == ReadStatus::Read;
    if (fileRead && file.bytes == saved.bytes) {
        QFile::remove(recovery); // that save got to its end
        return;
    }
    // An in-place save cuts the file first and then writes from its start: a file that is
    // a beginning of the saved text is what a crash left of that save, nothing of its own.
    const bool cutShort = fileRead && saved.bytes.startsWith(file.bytes);
    const std::optional<qint64> fileChanged = fileio::modifiedAt(m_name);
    const std::optional<qint64> savedChanged = fileio::modifiedAt(recovery);
    if (cutShort || !fileRead || !fileChanged || (savedChanged && *savedChanged > *fileChanged)) {
        if (cutShort)
            m_seen = digest(file.bytes);
        else
            m_seen.reset();
        shown = decodeMessage(saved.bytes, m_encoding);
        source = MessageSource::Recovery;
        return; // the recovery file stays until a save takes its place
    }
    // The file was changed after that save: it is shown, the save's text kept in the backup.
    if (setAside(saved.bytes))
        QFile::remove(recovery);
}

void MessageStore::takeJournal(std::optional<MessageText> &shown, MessageSource &source)
{
    const QString own = journalName();
    if (own.isEmpty())
        return;
    std::vector<Abandoned> abandoned;
    for (const QString &folder : journalFolders()) {
        const QString prefix =
            QFileInfo(stateFileIn(folder, m_name, QStringLiteral("journal-"), QStringLiteral("-"))).fileName();
        for (const QString &name : fileio::filesIn(folder, prefix, QStringLiteral(".msg"))) {
            const QString path = folder + u'/' + name;
            auto lock = fileio::tryLockFile(lockNameOf(path));
            if (!lock)
                continue; // its copy is still running
            abandoned.push_back({path, fileio::modifiedAt(path).value_or(0), std::move(lock)});
        }
    }
    // Newest first: the newest text that differs from what is shown is shown; every older
    // one goes to the backup at once, so that none of them comes back at a later start.
    std::stable_sort(abandoned.begin(), abandoned.end(),
                     [](const Abandoned &a, const Abandoned &b) { return a.changed > b.changed; });
    std::vector<QByteArray> older;
    std::optional<MessageText> typed;
    for (Abandoned &journal : abandoned) {
        const ReadResult read = readOwnFile(journal.path);
        bool keep = false;
        if (read.status == ReadStatus::Read) {
            const TextEncoding encoding = shown ? shown->encoding : m_encoding;
            MessageText text = decodeMessage(read.bytes, encoding);
            if (shown && text.text == shown->text) {
                // Nothing in it that the file does not hold.
            } else if (typed) {
                older.push_back(read.bytes);
            } else {
                text.encoding = encoding;
                typed = std::move(text);
                // This copy carries the journal on until the text is saved or given up:
                // its lock first, so that no other copy starting now takes it too.
                m_journalLock = journal.path == own ? std::move(journal.lock) : fileio::tryLockFile(lockNameOf(own));
                keep = journal.path != own && !QFile::rename(journal.path, own);
            }
        }
        if (!keep && journal.path != own)
            QFile::remove(journal.path);
        if (journal.path != own)
            QFile::remove(lockNameOf(journal.path));
    }
    // Oldest first, so that the backup ends with the newest of them.
    std::reverse(older.begin(), older.end());
    for (const QByteArray &bytes : older)
        setAside(bytes);
    if (typed)
        takeTypedText(std::move(*typed), shown, source);
}

void MessageStore::takeTypedText(MessageText typed, std::optional<MessageText> &shown, MessageSource &source)
{
    if (source == MessageSource::Recovery) {
        // Its text would be lost at the next save: the backup keeps it.
        const QString recovery = recoveryFileFor(m_name);
        if (setAside(readOwnFile(recovery).bytes))
            QFile::remove(recovery);
    } else {
        m_seen.reset(); // the file's bytes go to the backup at the next save
    }
    shown = std::move(typed);
    source = MessageSource::Journal;
}

bool MessageStore::holdsUnreadFile() const
{
    return m_unread && QFileInfo(m_name).exists();
}

bool MessageStore::keepInBackup(QIODevice &bytes, QFileDevice::Permissions permissions) const
{
    if (fileio::replaceFile(backupName(), bytes, permissions))
        return true;
    // The folder allows no new file, or the name is not ours to replace: the state folder.
    const QString fallback = backupFileFor(m_name);
    return !fallback.isEmpty() && bytes.seek(0) && fileio::makePrivateFolder(QFileInfo(fallback).path())
           && fileio::replaceFile(fallback, bytes, permissions);
}

bool MessageStore::backUpFile() const
{
    QFile file;
    qint64 size = 0;
    if (fileio::openRegular(m_name, file, size) != fileio::Opened::Yes)
        return false;
    return keepInBackup(file, QFileInfo(m_name).permissions());
}

bool MessageStore::setAside(const QByteArray &bytes) const
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const QFileInfo info(m_name);
    return keepInBackup(buffer, info.exists() ? info.permissions() : privateFile);
}

bool MessageStore::save(const QString &text)
{
    // A file that could not be read is only ever replaced by a text the user wrote; with
    // nothing written, there is nothing to save, and the file stays as it is.
    if (holdsUnreadFile() && m_placeholder && text == *m_placeholder) {
        dropJournal();
        return true;
    }
    const QByteArray bytes = encodeMessage(text, m_encoding);
    // What the next start could not read is not written: the text stays in the window.
    if (!fitsReadLimits(bytes))
        return false;
    if (QFileInfo(m_name).exists() && !QFileInfo(m_name).isFile())
        return false;
    // Where the text no longer fits the file's own encoding (Windows-1252 bytes that would
    // read back as UTF-8), the file changes encoding, and its old bytes are kept first.
    const TextEncoding written = encodingOfSaved(bytes, m_encoding);
    // Another copy's save in between would otherwise go unseen and unkept. The lock is a
    // file of the user's own: nobody else can hold up a save. Without a folder for it, the
    // save goes ahead unlocked rather than not at all.
    m_waitedInVain = false;
    std::unique_ptr<fileio::Lock> lock;
    const QStringList folders = journalFolders();
    if (!folders.isEmpty()) {
        const QString lockName = stateFileIn(folders.first(), m_name, QStringLiteral("lock-"), QStringLiteral(".lock"));
        lock = fileio::lockForSaving(lockName, saveWaitMs, keepRunning);
        if (!lock && QFileInfo::exists(lockName)) {
            m_waitedInVain = true; // another copy of the user's is saving this file
            return false;
        }
    }
    if (QFileInfo::exists(m_name)) {
        const std::optional<QByteArray> now = digestOfFile(m_name);
        // Bytes nobody can read cannot be kept either; unreadable files are only replaced
        // with a text the user wrote (see above).
        const bool unseen = now != m_seen || written != m_encoding;
        if (now && unseen && *now != digest(bytes) && !backUpFile())
            return false;
    }
    if (!writeMessageFile(m_name, bytes))
        return false;
    // A recovery file left from an earlier unfinished save is out of date now.
    const QString recovery = recoveryFileFor(m_name);
    if (!recovery.isEmpty())
        QFile::remove(recovery);
    m_seen = digest(bytes);
    m_encoding = written;
    m_shownFromFile.reset();
    m_unread = false;
    m_placeholder.reset();
    dropJournal();
    return true;
}

bool MessageStore::writeJournal(const QString &text)
{
    const QByteArray bytes = encodeMessage(text, TextEncoding::Utf8);
    const QStringList folders = journalFolders();
    // From the folder in use on: one that failed (not writable, full) is left for the next.
    for (qsizetype i = qMax(folders.indexOf(m_journalFolder), qsizetype(0)); i < folders.size(); ++i) {
        const QString before = m_journalFolder;
        std::unique_ptr<fileio::Lock> beforeLock;
        if (folders.at(i) != m_journalFolder) {
            beforeLock = std::move(m_journalLock);
            m_journalFolder = folders.at(i);
        }
        if (!writeOwnJournal(bytes))
            continue;
        if (beforeLock) { // what the folder that failed holds of it is out of date now
            const QString old = stateFileIn(before, m_name, QStringLiteral("journal-"), m_journalTail);
            QFile::remove(old);
            QFile::remove(lockNameOf(old));
        }
        const QString stateFolder = fileio::stateFolder();
        if (m_journalFolder != stateFolder && !std::exchange(m_toldWhereJournalIs, true)) {
            const QString why = stateFolder.isEmpty()
                                    ? QStringLiteral("there is no state folder (HOME is not set)")
                                    : QStringLiteral("the state folder %1 cannot be used").arg(stateFolder);
            qWarning("quillo: typed text is kept in %s until it is saved: %s", qPrintable(m_journalFolder),
                     qPrintable(why));
        }
        return true;
    }
    m_journalFolder = folders.value(0); // tried afresh the next time
    if (!std::exchange(m_toldJournalFailed, true))
        qWarning("quillo: typed text is not protected from a crash: no folder can keep it until it is saved");
    return false;
}

bool MessageStore::writeOwnJournal(const QByteArray &bytes)
{
    const QString own = journalName();
    if (own.isEmpty() || !fileio::makePrivateFolder(QFileInfo(own).path()))
        return false;
    if (!m_journalLock)
        m_journalLock = fileio::tryLockFile(lockNameOf(own));
    return m_journalLock && fileio::replaceFile(own, bytes, privateFile);
}

QStringList MessageStore::journalFolders()
{
    // The state folder, and where that cannot be used the runtime folder: private too, and
    // it outlives a crash, if not the session.
    QStringList folders;
    for (const QString &folder : {fileio::stateFolder(), fileio::runtimeFolder()})
        if (!folder.isEmpty() && !folders.contains(folder))
            folders.append(folder);
    return folders;
}

QString MessageStore::newJournalTail()
{
    // The id alone is not this copy's: a copy that ended may have had it (Windows gives an
    // ended process's id again, Wine the same one after every restart of its server). The
    // random part keeps an ended copy's journal from being taken for this one's own.
    return QStringLiteral("-%1-%2.msg")
        .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))
        .arg(QCoreApplication::applicationPid());
}

void MessageStore::dropJournal()
{
    const QString own = journalName();
    if (own.isEmpty())
        return;
    QFile::remove(own);
    if (m_journalLock) {
        QFile::remove(lockNameOf(own));
        m_journalLock.reset();
    }
}

} // namespace quillo
