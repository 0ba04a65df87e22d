// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fileio.h"
#include "filetest.h"
#include "messagestore.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <csignal>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#endif

using quillo::MessageSource;
using quillo::ReadStatus;
using quillo::TextEncoding;

namespace {

const QString placeholder = QStringLiteral(" New message");

struct Store : quillo::MessageStore {
    explicit Store(const QString &path) : quillo::MessageStore(path, TextEncoding::Utf8) {}
};

// The text of a message file; empty when there is none.
[[maybe_unused]] QString textOf(const QString &path) // used by the tests of POSIX files only
{
    return QFile::exists(path) ? quillo::decodeMessage(bytesOf(path)).text : QString();
}

#ifdef Q_OS_UNIX
// Sets a file's last change, in seconds from now.
void touchAt(const QString &path, int secondsFromNow)
{
    const timeval now = {time(nullptr) + secondsFromNow, 0};
    const timeval times[2] = {now, now};
    QCOMPARE(utimes(QFile::encodeName(path).constData(), times), 0);
}

// Waits for a byte from a child; false when it ended first.
bool awaitByte(int fd)
{
    char byte = 0;
    return read(fd, &byte, 1) == 1;
}
#endif

// What a copy leaves in the state folder besides the save lock of each message file, which
// stays: removing a lock file others may be waiting on would let two copies hold it.
[[maybe_unused]] QStringList leftOver(const QString &folder) // used by the tests of POSIX files only
{
    QStringList names = entries(folder);
    names.removeIf([](const QString &name) { return name.startsWith("lock-") && name.endsWith(".lock"); });
    return names;
}

} // namespace

class MessageStoreTest : public QObject {
    Q_OBJECT
    // The state folder (recovery files, journals), in a folder any user of the tests may use.
    QTemporaryDir stateHome;

private slots:
    void initTestCase()
    {
#ifdef Q_OS_UNIX
        openUp(stateHome);
#endif
        qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome.path()));
    }

    void cleanup()
    {
        // Journals and recovery files of one case are not another's, and the folder is made
        // anew by whoever runs the next.
        QDir(stateHome.path() + "/quillo").removeRecursively();
    }

    // What the text as shown would not write back as it was goes to the backup before the
    // first save replaces it; what it writes back exactly is replaced without one.
    void bytesTheTextWouldNotWriteBack_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<bool>("backedUp");
        const QByteArray utf16le("\xFF\xFE"
                                 "H\0i\0\r\0\n\0\xAC\x20",
                                 12);
        QTest::newRow("UTF-16 LE with its mark comes back as it was")
            << utf16le << QString("Hi\n€") << utf16le << false;
        const QByteArray utf16be("\xFE\xFF\0H\0\n\0i", 8);
        QTest::newRow("UTF-16 BE with a bare LF is kept once")
            << utf16be << QString("H\ni") << QByteArray("\xFE\xFF\0H\0\r\0\n\0i", 10) << true;
        const QByteArray utf32le("\xFF\xFE\0\0"
                                 "O\0\0\0"
                                 "K\0\0\0",
                                 12);
        QTest::newRow("UTF-32 LE with its mark comes back as it was") << utf32le << QString("OK") << utf32le << false;
        QTest::newRow("a zero byte: the text ends there, the file is kept")
            << QByteArray("kept\0after", 10) << QString("kept") << QByteArray("kept") << true;
        QTest::newRow("LF line breaks are kept once")
            << QByteArray("one\ntwo\n") << QString("one\ntwo\n") << QByteArray("one\r\ntwo\r\n") << true;
        QTest::newRow("a lone CR is kept once")
            << QByteArray("one\rtwo") << QString("one\ntwo") << QByteArray("one\r\ntwo") << true;
        QTest::newRow("CR LF text comes back as it was")
            << QByteArray("one\r\ntwo") << QString("one\ntwo") << QByteArray("one\r\ntwo") << false;
        QTest::newRow("Windows-1252 comes back as it was")
            << QByteArray("caf\xe9\r\n\x80") << QString("café\n€") << QByteArray("caf\xe9\r\n\x80") << false;
    }
    void bytesTheTextWouldNotWriteBack()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(QByteArray, saved);
        QFETCH(bool, backedUp);
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        put(path, file);
        Store store(path);
        const quillo::LoadedMessage loaded = store.load(placeholder);
        QCOMPARE(loaded.text, shown);
        QCOMPARE(loaded.source, MessageSource::File);
        QVERIFY(store.save(loaded.text));
        QCOMPARE(bytesOf(path), saved);
        const QString backup = dir.filePath("default.msg.bak");
        QCOMPARE(QFile::exists(backup), backedUp);
        if (backedUp)
            QCOMPARE(bytesOf(backup), file);
        // Once written back as shown, the file is this copy's own: no second backup.
        QFile::remove(backup);
        QVERIFY(store.save(loaded.text + "!"));
        QVERIFY(!QFile::exists(backup));
    }

    // The file's bytes count as seen only if what the editor made of the text writes them
    // back: characters it rewrites on the way in send the file to the backup at the first
    // save, as bytes the codec alone would not write back do.
    void whatTheEditorHoldsDecides_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("held"); // the editor's text of it
        QTest::addColumn<bool>("backedUp");
        QTest::newRow("a paragraph separator became a line break")
            << QByteArray("one\xe2\x80\xa9two") << QString("one\ntwo") << true;
        QTest::newRow("U+FDD0 became a line break") << QByteArray("a\xef\xb7\x90"
                                                                  "b")
                                                    << QString("a\nb") << true;
        QTest::newRow("U+FDD1 became a line break") << QByteArray("a\xef\xb7\x91"
                                                                  "b")
                                                    << QString("a\nb") << true;
        QTest::newRow("a line separator is kept")
            << QByteArray("one\xe2\x80\xa8two") << QString::fromUtf8("one\xe2\x80\xa8two") << false;
        QTest::newRow("plain text is held as read") << QByteArray("one\r\ntwo") << QString("one\ntwo") << false;
    }
    void whatTheEditorHoldsDecides()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, held);
        QFETCH(bool, backedUp);
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        put(path, file);
        Store store(path);
        QCOMPARE(store.load(placeholder).source, MessageSource::File);
        store.confirmShown(held);
        QVERIFY(store.save(held));
        const QString backup = dir.filePath("default.msg.bak");
        QCOMPARE(QFile::exists(backup), backedUp);
        if (backedUp)
            QCOMPARE(bytesOf(backup), file);
    }

    // A save writes bytes that the next start reads back as the same text. Windows-1252
    // bytes that happen to be well-formed UTF-8 would not: the file becomes UTF-8, and its
    // old bytes go to the backup first.
    void editedOutOfItsEncoding_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("cut"); // characters deleted at the end
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<bool>("backedUp");
        QTest::newRow("the last byte that was no UTF-8 deleted")
            << QByteArray("price \xc3\xa9 mark \xff") << 1 << QByteArray("price \xc3\x83\xc2\xa9 mark ") << true;
        QTest::newRow("still no UTF-8 after the edit")
            << QByteArray("caf\xe9 \xff!") << 1 << QByteArray("caf\xe9 \xff") << false;
    }
    void editedOutOfItsEncoding()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, cut);
        QFETCH(QByteArray, saved);
        QFETCH(bool, backedUp);
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        put(path, file);
        Store store(path);
        const QString shown = store.load(placeholder).text;
        store.confirmShown(shown);
        const QString edited = shown.chopped(cut);
        QVERIFY(store.save(edited));
        QCOMPARE(bytesOf(path), saved);
        const QString backup = dir.filePath("default.msg.bak");
        QCOMPARE(QFile::exists(backup), backedUp);
        if (backedUp)
            QCOMPARE(bytesOf(backup), file);
        Store next(path);
        QCOMPARE(next.load(placeholder).text, edited);
    }

    // What a save writes, the next start reads: a save past the read limits is refused
    // and changes nothing; one right at them is written and read back.
    void savesWithinTheReadLimits_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("lineBytes");
        QTest::addColumn<bool>("saved");
        const qint64 size = quillo::maxMessageFileBytes, line = quillo::maxMessageFileLineBytes;
        // Lines of `lineBytes` bytes, CR LF after each: the whole is `bytes` long.
        QTest::newRow("right at the size limit") << size << line - 2 << true;
        QTest::newRow("a byte over the size limit") << size + 1 << line - 2 << false;
        QTest::newRow("a line right at the line limit") << line * 3 << line << true;
        QTest::newRow("a line a byte over the line limit") << line * 3 << line + 1 << false;
    }
    void savesWithinTheReadLimits()
    {
        QFETCH(qint64, bytes);
        QFETCH(qint64, lineBytes);
        QFETCH(bool, saved);
        QString text;
        text.reserve(bytes);
        while (text.size() + lineBytes + 2 <= bytes)
            text += QString(lineBytes, u'x') + u'\n';
        text += QString(bytes - text.size() - text.count(u'\n'), u'y'); // the rest, no break
        QCOMPARE(quillo::encodeMessage(text, TextEncoding::Utf8).size(), bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        put(path, "before");
        Store store(path);
        store.load(placeholder);
        QCOMPARE(store.save(text), saved);
        if (!saved) {
            QCOMPARE(bytesOf(path), QByteArray("before"));
            return;
        }
        Store next(path);
        const quillo::LoadedMessage loaded = next.load(placeholder);
        QCOMPARE(loaded.fileStatus, ReadStatus::Read);
        QCOMPARE(loaded.text.size(), text.size());
    }

    // Two copies of the program share one file: the last save decides what it holds, but
    // the text it replaces goes to the backup when the saving copy never saw it.
    void twoCopiesKeepWhatTheyReplace()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        const QString backup = dir.filePath("default.msg.bak");
        put(path, "start");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        Store a(path), b(path);
        QCOMPARE(a.load(placeholder).text, QString("start"));
        QCOMPARE(b.load(placeholder).text, QString("start"));

        QVERIFY(a.save("typed in A"));
        QVERIFY(!QFile::exists(backup)); // A replaced what it had loaded itself
        QVERIFY(b.save("closed B"));
        QCOMPARE(bytesOf(path), QByteArray("closed B"));
        QCOMPARE(bytesOf(backup), QByteArray("typed in A"));
        QCOMPARE(QFile::permissions(backup), QFile::permissions(path)); // as private as the file

        QVERIFY(b.save("B again")); // B saw its own text: no new backup
        QCOMPARE(bytesOf(backup), QByteArray("typed in A"));
        QVERIFY(a.save("A again")); // A never saw "B again": it replaces the older backup
        QCOMPARE(bytesOf(backup), QByteArray("B again"));

        put(path, "changed by hand");
        QVERIFY(a.save("A again")); // the same bytes as on disk would lose nothing, but these differ
        QCOMPARE(bytesOf(backup), QByteArray("changed by hand"));
        put(path, "same text");
        QVERIFY(b.save("same text")); // nothing would be lost: the backup stays
        QCOMPARE(bytesOf(backup), QByteArray("changed by hand"));
        QCOMPARE(entries(dir.path()), (QStringList{"default.msg", "default.msg.bak"}));
    }

    void fileThatAppearedSinceTheLoad()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        Store file(path);
        QCOMPARE(file.load(placeholder).fileStatus, ReadStatus::Missing);
        put(path, "from another copy");
        QVERIFY(file.save("mine"));
        QCOMPARE(bytesOf(dir.filePath("default.msg.bak")), QByteArray("from another copy"));
        QCOMPARE(bytesOf(path), QByteArray("mine"));
    }

    // A file that could not be read is replaced only by a text the user wrote, never by the
    // placeholder shown in its place (a close with that is no failure); and then it is kept first.
    void unreadFileIsReplacedOnlyOnPurpose()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        Store file(path);
        file.load(placeholder);
        QVERIFY(!file.holdsUnreadFile()); // missing
        put(path, QByteArray("x").repeated(quillo::maxMessageFileLineBytes + 1));
        const quillo::LoadedMessage loaded = file.load(placeholder);
        QCOMPARE(loaded.fileStatus, ReadStatus::Refused);
        QCOMPARE(loaded.text, placeholder);
        QVERIFY(file.holdsUnreadFile());
        QVERIFY(file.save(placeholder)); // nothing to save: left alone
        QCOMPARE(bytesOf(path).size(), quillo::maxMessageFileLineBytes + 1);
        QVERIFY(!QFile::exists(dir.filePath("default.msg.bak")));
        QVERIFY(file.save("written on purpose"));
        QVERIFY(!file.holdsUnreadFile());
        QCOMPARE(bytesOf(dir.filePath("default.msg.bak")).size(), quillo::maxMessageFileLineBytes + 1);
    }

#ifdef Q_OS_UNIX
    // When the text to keep cannot be kept anywhere, nothing is replaced.
    void noBackupNoSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        put(path, "start");
        QVERIFY(inChild(
            [&] {
                Store file(path);
                file.load(placeholder);
                if (!created(path, "another copy's text") || !QDir(dir.path()).mkdir("default.msg.bak"))
                    return false;
                qunsetenv("XDG_STATE_HOME");
                qunsetenv("HOME");
                return !file.save("mine") && bytesOf(path) == "another copy's text";
            },
            false));
    }

    // A folder that allows no new file has no room for the backup: it goes to the state folder.
    void backupOfAReadOnlyFolder()
    {
        QTemporaryDir dir;
        openUp(dir);
        const QString path = dir.filePath("default.msg");
        QVERIFY(inChild(
            [&] {
                if (!created(path, "start"))
                    return false;
                Store file(path);
                file.load(placeholder);
                if (!created(path, "another copy's text"))
                    return false;
                setFolderWritable(dir.path(), false);
                const bool saved = file.save("mine");
                setFolderWritable(dir.path(), true);
                const QString backup = quillo::backupFileFor(path);
                return saved && bytesOf(path) == "mine" && !QFile::exists(path + ".bak")
                       && backup.startsWith(stateHome.path() + "/quillo/") && bytesOf(backup) == "another copy's text"
                       && !QFile::exists(quillo::recoveryFileFor(path));
            },
            true));
    }

#ifdef Q_OS_UNIX
    // Copies of one user save one at a time under a lock of the user's own: a neighbour who
    // holds a lock on the message's folder (anyone who may read it can) holds up nothing,
    // while another copy's save makes this one wait, with the program going on meanwhile,
    // and then say why it did not save.
    void saveLock_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("saved");
        QTest::newRow("a neighbour locks the folder") << "folder" << true;
        QTest::newRow("another copy of the user's is saving") << "own" << false;
    }
    void saveLock()
    {
        QFETCH(QString, held);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        openUp(dir);
        const QString path = dir.filePath("default.msg");
        put(path, "before");
        Store store(path);
        store.load(placeholder);
        QVERIFY(quillo::fileio::makePrivateFolder(stateHome.path() + "/quillo"));
        const QString target =
            held == "folder" ? dir.path() : quillo::stateFileIn(stateHome.path() + "/quillo", path, "lock-", ".lock");
        int ready[2];
        QCOMPARE(pipe(ready), 0);
        const pid_t holder = fork();
        if (holder == 0) {
            // The neighbour is another user; the other copy is this one's user.
            if (held == "folder" && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(3);
            const int fd =
                open(QFile::encodeName(target).constData(), held == "folder" ? O_RDONLY : O_RDWR | O_CREAT, 0600);
            const bool locked = fd >= 0 && flock(fd, LOCK_EX) == 0;
            [[maybe_unused]] const ssize_t n = write(ready[1], locked ? "y" : "n", 1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char answer = 0;
        QCOMPARE(read(ready[0], &answer, 1), 1);
        close(ready[0]);
        auto release = qScopeGuard([&] {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        });
        QCOMPARE(answer, 'y');
        // The clock of the program: it ticks while the save waits.
        int ticks = 0;
        QTimer clock;
        connect(&clock, &QTimer::timeout, [&] { ++ticks; });
        clock.start(100);
        QCOMPARE(store.save("after"), saved);
        QCOMPARE(store.lastSaveWaitedInVain(), !saved);
        QCOMPARE(bytesOf(path), saved ? QByteArray("after") : QByteArray("before"));
        if (saved)
            return;
        QVERIFY2(ticks >= 10, qPrintable(QString("%1 ticks while the save waited").arg(ticks)));
        release.dismiss();
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        QVERIFY(store.save("after"));
        QVERIFY(!store.lastSaveWaitedInVain());
    }
#endif

    // Two copies that load the same text and save at the same moment, many times over:
    // they save one at a time, so one text ends in the file and the other in the backup.
    void twoCopiesSavingAtOnceKeepBothTexts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        const QByteArray line = QByteArray("a line of a long message\r\n");
        for (int round = 0; round < 20; ++round) {
            put(path, "start");
            QFile::remove(path + ".bak");
            int go[2];
            QCOMPARE(pipe(go), 0);
            pid_t copies[2];
            for (int copy = 0; copy < 2; ++copy) {
                copies[copy] = fork();
                if (copies[copy] == 0) {
                    close(go[1]);
                    Store store(path);
                    store.load(placeholder);
                    char byte;
                    [[maybe_unused]] const ssize_t n = read(go[0], &byte, 1); // both start at once
                    const QString text = QString("copy %1\n").arg(copy) + QString::fromLatin1(line).repeated(120'000);
                    _exit(store.save(text) ? 0 : 1);
                }
            }
            close(go[0]);
            QThread::msleep(50);
            close(go[1]);
            for (const pid_t copy : copies) {
                int status = 0;
                waitpid(copy, &status, 0);
                QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            }
            const QStringList kept{textOf(path).left(6), textOf(path + ".bak").left(6)};
            QVERIFY2(kept.contains("copy 0") && kept.contains("copy 1"),
                     qPrintable(QString("round %1: %2").arg(round).arg(kept.join(", "))));
        }
    }

    // A link planted by another user in a shared folder, where the backup goes: it is never
    // written through, nor is any file's mode changed; the backup then goes to the state folder.
    void plantedBackupLinkInASharedFolder()
    {
        if (geteuid() != 0)
            QSKIP("two users are needed: run as root");
        QTemporaryDir shared, home;
        QCOMPARE(chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
        openUp(home);
        const QString secret = home.filePath("secret");
        const QString path = shared.filePath("default.msg");
        QVERIFY(inChild(
            [&] {
                return created(secret, "the user's own secret")
                       && QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner);
            },
            true));
        // The neighbour, another user.
        QVERIFY(inChild([&] { return QFile::link(secret, path + ".bak"); }, true, 60, false, 65533));
        QVERIFY(inChild(
            [&] {
                if (!created(path, "start"))
                    return false;
                Store store(path);
                store.load(placeholder);
                if (!quillo::writeMessageFile(path, "another copy's text"))
                    return false;
                return store.save("mine") && bytesOf(path) == "mine"
                       && bytesOf(quillo::backupFileFor(path)) == "another copy's text";
            },
            true));
        QCOMPARE(bytesOf(secret), QByteArray("the user's own secret"));
        QCOMPARE(QFileInfo(secret).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(QFileInfo(path + ".bak").isSymLink());
    }

    // What another user puts in a shared folder (sticky, writable by all) in the message's
    // place: their link is not followed, so nothing is read or written through it and no
    // copy of the user's file is left there; their writable file is saved in place, since
    // it may not be replaced. The user's own link there is followed as anywhere.
    void plantedMessageInASharedFolder_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("saved");
        QTest::newRow("another user's link to the user's own file") << "their link" << false << false;
        QTest::newRow("another user's writable file") << "their file" << true << true;
        QTest::newRow("the user's own link") << "own link" << true << true;
    }
    void plantedMessageInASharedFolder()
    {
        QFETCH(QString, planted);
        QFETCH(bool, read);
        QFETCH(bool, saved);
        if (geteuid() != 0)
            QSKIP("two users are needed: run as root");
        QTemporaryDir shared, home;
        QCOMPARE(chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
        openUp(home);
        const QString own = home.filePath("notes.msg");
        const QString path = shared.filePath("default.msg");
        // The user (65534) has a file of their own; the neighbour (65533) plants the name.
        QVERIFY(inChild(
            [&] {
                return created(own, "the user's own text")
                       && QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);
            },
            true));
        const uid_t planter = planted == "own link" ? 65534 : 65533;
        QVERIFY(inChild(
            [&] {
                if (planted == "their file")
                    return created(path, "their text") && QFile::setPermissions(path, QFileDevice::Permissions(0x6666));
                return QFile::link(own, path);
            },
            true, 60, false, planter));
        QVERIFY(inChild(
            [&] {
                Store store(path);
                const quillo::LoadedMessage loaded = store.load(placeholder);
                if ((loaded.fileStatus == ReadStatus::Read) != read)
                    return false;
                return store.save("typed") == saved;
            },
            true));
        const QStringList left = entries(shared.path());
        QCOMPARE(left, QStringList{"default.msg"}); // no temporary file, no backup of the user's
        if (planted == "their file") {
            QCOMPARE(bytesOf(path), QByteArray("typed"));
            QCOMPARE(QFileInfo(path).ownerId(), uint(65533)); // written in place, not replaced
        } else {
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(bytesOf(own), saved ? QByteArray("typed") : QByteArray("the user's own text"));
        }
    }

    // The program's own files are never read or written through a link, wherever they are.
    void linksAreNeverFollowed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a backup link in the user's own folder is replaced") << "backup";
        QTest::newRow("a recovery link in the state folder is not read") << "recovery";
        QTest::newRow("a journal link in the state folder is not read") << "journal";
    }
    void linksAreNeverFollowed()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir, elsewhere;
        const QString path = dir.filePath("default.msg");
        const QString target = elsewhere.filePath("target");
        put(target, "somebody's file");
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        put(path, "start");
        QVERIFY(quillo::fileio::makePrivateFolder(stateHome.path() + "/quillo"));
        const QString link = kind == "backup"     ? path + ".bak"
                             : kind == "recovery" ? quillo::recoveryFileFor(path)
                                                  : quillo::stateFileFor(path, "journal-", "-1.msg");
        QVERIFY(QFile::link(target, link));
        Store store(path);
        const quillo::LoadedMessage loaded = store.load(placeholder);
        QCOMPARE(loaded.text, QString("start"));
        put(path, "another copy's text");
        QVERIFY(store.save("mine"));
        QCOMPARE(bytesOf(target), QByteArray("somebody's file"));
        QCOMPARE(QFileInfo(target).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        if (kind == "backup") {
            QVERIFY(!QFileInfo(link).isSymLink());
            QCOMPARE(bytesOf(link), QByteArray("another copy's text"));
        }
    }

    // An in-place save cut short, and a recovery file left from long ago: the newer text is
    // shown, the other kept in the backup, and what a crash left of a save never is.
    void recoveryAndFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("recovery");
        QTest::addColumn<int>("recoveryAge"); // seconds after the file's last change
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("backupAtLoad");
        QTest::addColumn<QByteArray>("backupAtSave");
        QTest::newRow("a file cut short by a crash: the whole text, no backup of the piece")
            << QByteArray("the new te") << QByteArray("the new text, whole") << -5 << "the new text, whole"
            << QByteArray() << QByteArray();
        QTest::newRow("an empty file left by a crash: the whole text")
            << QByteArray() << QByteArray("the new text") << -5 << "the new text" << QByteArray() << QByteArray();
        QTest::newRow("a recovery file newer than the file: it is shown, the file kept")
            << QByteArray("older text") << QByteArray("newer text") << 5 << "newer text" << QByteArray()
            << QByteArray("older text");
        QTest::newRow("a file saved since: it is shown, the old recovery text kept")
            << QByteArray("saved since by another copy") << QByteArray("left from long ago") << -3600
            << "saved since by another copy" << QByteArray("left from long ago") << QByteArray("left from long ago");
        QTest::newRow("a save that got to its end but not to removing the recovery file")
            << QByteArray("the same") << QByteArray("the same") << -5 << "the same" << QByteArray() << QByteArray();
    }
    void recoveryAndFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, recovery);
        QFETCH(int, recoveryAge);
        QFETCH(QString, shown);
        QFETCH(QByteArray, backupAtLoad);
        QFETCH(QByteArray, backupAtSave);
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        const QString backup = path + ".bak";
        put(path, file);
        const QString recoveryFile = quillo::recoveryFileFor(path);
        QVERIFY(quillo::fileio::makePrivateFolder(QFileInfo(recoveryFile).path()));
        put(recoveryFile, recovery);
        touchAt(path, -10);
        touchAt(recoveryFile, -10 + recoveryAge);
        Store store(path);
        const quillo::LoadedMessage loaded = store.load(placeholder);
        QCOMPARE(loaded.text, shown);
        QCOMPARE(loaded.source, shown.toUtf8() == file ? MessageSource::File : MessageSource::Recovery);
        QCOMPARE(bytesOf(backup), backupAtLoad.isEmpty() ? QByteArray("<unreadable>") : backupAtLoad);
        QCOMPARE(QFile::exists(recoveryFile), loaded.source == MessageSource::Recovery);
        QVERIFY(store.save(shown));
        QVERIFY(!QFile::exists(recoveryFile));
        QCOMPARE(bytesOf(path), shown.toUtf8());
        QCOMPARE(bytesOf(backup), backupAtSave.isEmpty() ? QByteArray("<unreadable>") : backupAtSave);
    }

    // Text typed in a copy that ended without saving it comes back at the next start in
    // that folder; the file it stands in for is kept at the next save.
    void journalOfACopyThatEnded_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("killed") << SIGKILL;
        QTest::newRow("ended by the system") << SIGTERM;
    }
    void journalOfACopyThatEnded()
    {
        QFETCH(int, signal);
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        put(path, "start");
        int ready[2];
        QCOMPARE(pipe(ready), 0);
        const pid_t copy = fork();
        if (copy == 0) {
            ::signal(SIGTERM, SIG_DFL); // the test framework's own handler is not the program's
            Store store(path);
            store.load(placeholder);
            const bool written = store.writeJournal("typed\nbut never saved");
            [[maybe_unused]] const ssize_t n = write(ready[1], written ? "y" : "n", 1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        QVERIFY(awaitByte(ready[0]));
        close(ready[0]);

        // While that copy runs, its journal is its own.
        Store meanwhile(path);
        QCOMPARE(meanwhile.load(placeholder).source, MessageSource::File);

        kill(copy, signal);
        waitpid(copy, nullptr, 0);
        Store next(path);
        const quillo::LoadedMessage loaded = next.load(placeholder);
        QCOMPARE(loaded.source, MessageSource::Journal);
        QCOMPARE(loaded.text, QString("typed\nbut never saved"));
        QVERIFY(QFile::exists(next.journalName())); // carried on by this copy until saved
        // Only one copy takes it over.
        Store third(path);
        QCOMPARE(third.load(placeholder).source, MessageSource::File);

        QVERIFY(next.save(loaded.text));
        QCOMPARE(bytesOf(path), QByteArray("typed\r\nbut never saved"));
        QCOMPARE(bytesOf(path + ".bak"), QByteArray("start"));
        QCOMPARE(leftOver(stateHome.path() + "/quillo"), QStringList());
    }

    // Copies that ended together leave a journal each: the newest text that differs from
    // the file is shown, and every older one goes to the backup at once, so that none of
    // them replaces the file at a later start.
    void severalAbandonedJournals()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        put(path, "the file");
        QVERIFY(quillo::fileio::makePrivateFolder(stateHome.path() + "/quillo"));
        // Journals of copies that are gone (no process has these ids' locks), oldest first.
        const QList<std::pair<QByteArray, int>> journals{
            {"oldest", -30}, {"older", -20}, {"the file", -15}, {"newest", -10}};
        for (qsizetype i = 0; i < journals.size(); ++i) {
            const QString journal =
                quillo::stateFileFor(path, "journal-", QStringLiteral("-%1.msg").arg(999'000'001 + i));
            put(journal, journals.at(i).first);
            touchAt(journal, journals.at(i).second);
        }
        {
            Store store(path);
            const quillo::LoadedMessage loaded = store.load(placeholder);
            QCOMPARE(loaded.source, MessageSource::Journal);
            QCOMPARE(loaded.text, QString("newest"));
            // Only this copy's own journal is left, and the older texts are in the backup.
            QCOMPARE(entries(stateHome.path() + "/quillo").filter(".msg"),
                     QStringList(QFileInfo(store.journalName()).fileName()));
            QCOMPARE(bytesOf(path + ".bak"), QByteArray("older"));
        }
        // That copy ended too, without a save: its text, and nothing older, comes back.
        Store next(path);
        QCOMPARE(next.load(placeholder).text, QString("newest"));
        QVERIFY(next.save("saved"));
        Store last(path);
        const quillo::LoadedMessage loaded = last.load(placeholder);
        QCOMPARE(loaded.source, MessageSource::File);
        QCOMPARE(loaded.text, QString("saved"));
    }

#ifdef Q_OS_UNIX
    // Folders whose names differ only in bytes that are not UTF-8 read as the same text,
    // but they are two folders: neither shares the other's journal, lock or backup.
    void folderNamesThatAreNotText()
    {
        QTemporaryDir dir;
        const QByteArray base = QFile::encodeName(dir.path());
        const QByteArray first = base + "/notes\xff", second = base + "/notes\xfe";
        QCOMPARE(mkdir(first.constData(), 0700), 0);
        QCOMPARE(mkdir(second.constData(), 0700), 0);
        const QByteArray before = QFile::encodeName(QDir::currentPath());
        auto back = qScopeGuard([&] { QCOMPARE(chdir(before.constData()), 0); });
        QStringList names;
        for (const QByteArray &folder : {first, second}) {
            QCOMPARE(chdir(folder.constData()), 0);
            names << quillo::stateFileFor("default.msg", "journal-") << quillo::backupFileFor("default.msg");
        }
        QCOMPARE(names.at(0) == names.at(2), false);
        QCOMPARE(names.at(1) == names.at(3), false);

        // Typed in the first folder and never saved: the second's start shows its own file.
        QCOMPARE(chdir(first.constData()), 0);
        put("default.msg", "first");
        {
            Store store("default.msg");
            store.load(placeholder);
            QVERIFY(store.writeJournal("typed in the first"));
        }
        QCOMPARE(chdir(second.constData()), 0);
        put("default.msg", "second");
        Store other("default.msg");
        QCOMPARE(other.load(placeholder).text, QString("second"));
        QCOMPARE(chdir(first.constData()), 0);
        Store again("default.msg");
        QCOMPARE(again.load(placeholder).text, QString("typed in the first"));
    }
#endif

#ifdef Q_OS_UNIX
    // Where the state folder cannot be used, typed text is kept in the runtime folder, and
    // standard error says so once; with neither, it says that typed text is not protected.
    void journalWithoutAStateFolder_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("runtime");
        QTest::newRow("the state folder is a file") << "file" << true;
        QTest::newRow("no home and no state folder set") << "none" << true;
        QTest::newRow("the state folder is not writable") << "read-only" << true;
        QTest::newRow("no runtime folder either") << "file" << false;
    }
    void journalWithoutAStateFolder()
    {
        QFETCH(QString, state);
        QFETCH(bool, runtime);
        QTemporaryDir dir, runtimeDir;
        // Root writes into any folder: that row runs as an ordinary user.
        const bool asUser = state == "read-only" && geteuid() == 0;
        if (asUser) {
            openUp(dir);
            openUp(runtimeDir);
        }
        const QString path = dir.filePath("default.msg");
        put(path, "file");
        const QByteArray home = qgetenv("HOME"), stateVar = qgetenv("XDG_STATE_HOME"),
                         runtimeVar = qgetenv("XDG_RUNTIME_DIR");
        auto restore = qScopeGuard([&] {
            qputenv("HOME", home);
            qputenv("XDG_STATE_HOME", stateVar);
            qputenv("XDG_RUNTIME_DIR", runtimeVar);
        });
        if (state == "file") {
            put(dir.filePath("state"), "not a folder");
            qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
        } else if (state == "none") {
            qunsetenv("XDG_STATE_HOME");
            qputenv("HOME", "");
        } else {
            QVERIFY(QDir(dir.path()).mkdir("state"));
            QVERIFY(QFile::setPermissions(dir.filePath("state"), QFile::ReadOwner | QFile::ExeOwner));
            qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
        }
        if (runtime)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
        else
            qunsetenv("XDG_RUNTIME_DIR");
        const QString folder = runtimeDir.path() + "/quillo";
        if (asUser) {
            QVERIFY(inChild(
                [&] {
                    {
                        Store store(path);
                        store.load(placeholder);
                        if (!store.writeJournal("typed") || QFileInfo(store.journalName()).path() != folder)
                            return false;
                    }
                    Store next(path);
                    return next.load(placeholder).text == "typed";
                },
                true));
            return;
        }
        {
            Store store(path);
            store.load(placeholder);
            if (runtime)
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression("^quillo: typed text is kept in "
                                                        + QRegularExpression::escape(folder) + " until it is saved"));
            else
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression("^quillo: typed text is not protected from a crash"));
            QCOMPARE(store.writeJournal("typed"), runtime);
            QTest::failOnWarning(QRegularExpression("^quillo:")); // said once
            QCOMPARE(store.writeJournal("typed again"), runtime);
            QCOMPARE(QFileInfo(store.journalName()).path() == folder, runtime);
        }
        // That copy ended without a save: the next start finds what it typed.
        Store next(path);
        QCOMPARE(next.load(placeholder).text, QString(runtime ? "typed again" : "file"));
    }
#endif

    // A journal goes with a save, with the text given up on purpose, and when it holds
    // nothing the file does not.
    void journalGoes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("saved") << "save";
        QTest::newRow("given up") << "drop";
        QTest::newRow("the same text as the file") << "same";
    }
    void journalGoes()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        put(path, "start");
        QVERIFY(inChild(
            [&] {
                Store store(path);
                store.load(placeholder);
                if (!store.writeJournal(how == "same" ? "start" : "typed") || !QFile::exists(store.journalName()))
                    return false;
                if (how == "save")
                    return store.save("typed") && !QFile::exists(store.journalName());
                if (how == "drop") {
                    store.dropJournal();
                    return !QFile::exists(store.journalName());
                }
                return true; // ends with its journal in place
            },
            false));
        Store next(path);
        QCOMPARE(next.load(placeholder).source, MessageSource::File);
        QCOMPARE(leftOver(stateHome.path() + "/quillo"), QStringList());
    }

    // Every save path killed at moments spread over it: whatever the moment, the text being
    // saved comes back (from the file or the journal), a text the saving copy never saw is
    // still in the file or the backup, and the backup is never what a crash left of a file.
    void killedWhileSaving_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<bool>("unseen");
        QTest::newRow("replaced by a new file") << false << false;
        QTest::newRow("kept in the backup, then replaced") << false << true;
        QTest::newRow("overwritten in place") << true << false;
        QTest::newRow("kept in the state folder, then overwritten in place") << true << true;
    }
    void killedWhileSaving()
    {
        QFETCH(bool, readOnlyFolder);
        QFETCH(bool, unseen);
        QTemporaryDir dir;
        openUp(dir);
        const QString path = dir.filePath("default.msg");
        const QString oldText = QString("old line\n").repeated(150'000);
        const QString otherText = QString("another copy's line\n").repeated(100'000);
        const QString newText = QString("a new line of text\n").repeated(120'000);
        QVERIFY(inChild(
            [&] {
                int cut = 0;
                for (int round = 0; round < 24; ++round) {
                    if (!readOnlyFolder)
                        QFile::remove(path + ".bak");
                    QFile::remove(quillo::backupFileFor(path));
                    setFolderWritable(dir.path(), true);
                    if (!quillo::writeMessageFile(path, quillo::encodeMessage(oldText, TextEncoding::Utf8)))
                        return false;
                    setFolderWritable(dir.path(), !readOnlyFolder);
                    int ready[2];
                    if (pipe(ready) != 0)
                        return false;
                    const pid_t saver = fork();
                    if (saver == 0) {
                        Store store(path);
                        store.load(placeholder);
                        if (unseen)
                            quillo::writeMessageFile(path, quillo::encodeMessage(otherText, TextEncoding::Utf8));
                        store.writeJournal(newText); // as the window does before a save
                        [[maybe_unused]] const ssize_t n = write(ready[1], "s", 1);
                        store.save(newText);
                        _exit(0);
                    }
                    close(ready[1]);
                    awaitByte(ready[0]);
                    close(ready[0]);
                    if (round % 2) {
                        // Aimed at the writing itself: a new file beside the message or in the
                        // state folder says it has begun.
                        const QStringList before = entries(dir.path()) + entries(stateHome.path() + "/quillo");
                        QElapsedTimer waited;
                        waited.start();
                        while (entries(dir.path()) + entries(stateHome.path() + "/quillo") == before
                               && waited.elapsed() < 2000) {
                        }
                        QThread::usleep(QRandomGenerator::global()->bounded(4'000));
                    } else {
                        QThread::usleep(QRandomGenerator::global()->bounded(60'000));
                    }
                    kill(saver, SIGKILL);
                    waitpid(saver, nullptr, 0);
                    const QString onDisk = textOf(path);
                    cut += onDisk != oldText && onDisk != otherText && onDisk != newText;

                    Store next(path);
                    const QString shown = next.load(placeholder).text;
                    const QString backup = readOnlyFolder ? textOf(quillo::backupFileFor(path)) : textOf(path + ".bak");
                    const QStringList kept{shown, onDisk, backup};
                    bool whole = shown == newText && (!unseen || kept.contains(otherText))
                                 && (backup.isEmpty() || backup == otherText);
                    // The next start's save puts everything right.
                    whole = whole && next.save(shown) && textOf(path) == newText
                            && (!unseen
                                || (readOnlyFolder ? textOf(quillo::backupFileFor(path)) : textOf(path + ".bak"))
                                       == otherText);
                    if (!whole) {
                        qWarning("round %d: shown %lld, on disk %lld, backup %lld characters", round,
                                 qint64(shown.size()), qint64(onDisk.size()), qint64(backup.size()));
                        setFolderWritable(dir.path(), true);
                        return false;
                    }
                }
                setFolderWritable(dir.path(), true);
                qInfo("the file was cut %d times", cut);
                return true;
            },
            true, 240));
    }
#endif
};

QTEST_GUILESS_MAIN(MessageStoreTest)
#include "tst_messagestore.moc"
