// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fileio.h"
#include "filetest.h"
#include "messagecodec.h"
#include "messagefile.h"
#include "messagestore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <QRandomGenerator>

#include <QCryptographicHash>

#include <csignal>
#include <functional>
#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using quillo::ReadStatus;
using quillo::TextEncoding;
// Checks the message's file from its bytes to its text and back, and how it is read and saved on
// disk. The first half decodes and encodes in memory; the second uses a fresh temporary folder for
// each case. Cases that depend on permissions, limits or a changed environment run in a child
// process, which reports only through its exit code, so their checks return a bool where others
// use QVERIFY. The metatype declared here lets an encoding be a column of a test table.
Q_DECLARE_METATYPE(quillo::TextEncoding)

class MessageFileTest : public QObject {
    Q_OBJECT
    // Recovery files of in-place saves go here, in a folder any user of the tests may use.
    QTemporaryDir stateHome;

private slots:
    // Qt Test runs this before the other slots, so the state folder is set by the time a file is
    // saved. Forked children inherit the variable.
    void initTestCase()
    {
#ifdef Q_OS_UNIX
        // Under root the folder would belong to root alone, and a child that has dropped to an
        // ordinary user could not put recovery files there.
        openUp(stateHome);
#endif
        qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome.path()));
    }
    void roundTrip_data()
    {
        // Three stages of one file: the bytes on disk, the text as decoded, and the bytes after
        // saving. The last may differ from the first, since a save writes all line breaks as CR
        // LF.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << "a\nb" << QByteArray("a\r\nb");
        QTest::newRow("lone LF") << QByteArray("a\nb\nc") << "a\nb\nc" << QByteArray("a\r\nb\r\nc");
        QTest::newRow("lone CR") << QByteArray("a\rb") << "a\nb" << QByteArray("a\r\nb");
        // Only CR followed by LF is one break. In this order the LF ends one line and the CR
        // another, so two breaks are saved.
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << "a\n\nb" << QByteArray("a\r\n\r\nb");
        QTest::newRow("mixed") << QByteArray("1\r\n2\n3\r4\n\r5") << "1\n2\n3\n4\n\n5"
                               << QByteArray("1\r\n2\r\n3\r\n4\r\n\r\n5");
        QTest::newRow("trailing break kept") << QByteArray("a\r\n") << "a\n" << QByteArray("a\r\n");
        QTest::newRow("no trailing break") << QByteArray("a") << "a" << QByteArray("a");
        QTest::newRow("empty") << QByteArray() << "" << QByteArray();
        QTest::newRow("only breaks") << QByteArray("\n\n\r") << "\n\n\n" << QByteArray("\r\n\r\n\r\n");
        // The length is given because a QByteArray made from the bare literal would stop at the
        // zero byte itself. What follows the zero is not part of the text, so a save drops it.
        QTest::newRow("zero byte ends the text") << QByteArray("ab\0cd\r\nef", 9) << "ab" << QByteArray("ab");
        QTest::newRow("zero byte first") << QByteArray("\0x", 2) << "" << QByteArray();
        QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f dich \xe2\x82\xac \xf0\x9f\x98\x80")
                               << QString::fromUtf8("Grüß dich € 😀")
                               << QByteArray("Gr\xc3\xbc\xc3\x9f dich \xe2\x82\xac \xf0\x9f\x98\x80");
        // The mark stays in the text as its first character, U+FEFF, and so is written back
        // without being remembered separately.
        QTest::newRow("UTF-8 byte-order mark kept")
            << QByteArray("\xef\xbb\xbfhi") << QChar(0xFEFF) + QString("hi") << QByteArray("\xef\xbb\xbfhi");
        // 0xFC cannot occur in UTF-8, so the whole file is read as Windows-1252, where 0x80 is the
        // euro sign and 0x93 and 0x94 are the curly quotes.
        QTest::newRow("Windows-1252 shows euro, quotes and dashes")
            << QByteArray("Gr\xfc\xdf\x80 \x93q\x94 \x96 \x97 \x85\r\n") << QString::fromUtf8("Grüß€ “q” – — …\n")
            << QByteArray("Gr\xfc\xdf\x80 \x93q\x94 \x96 \x97 \x85\r\n");
        QTest::newRow("Windows-1252 letters of 0x8A to 0x9F")
            << QByteArray("\x8a\x8c\x8e\x9a\x9c\x9e\x9f\x83\x99") << QString::fromUtf8("ŠŒŽšœžŸƒ™")
            << QByteArray("\x8a\x8c\x8e\x9a\x9c\x9e\x9f\x83\x99");
        // Windows-1252 gives these bytes no character, so each becomes the control character of
        // the same number, 0x81 as U+0081, and can be written back. The literals are split because
        // a hex escape would take a following letter such as "b" as another digit.
        QTest::newRow("the five unassigned Windows-1252 bytes kept")
            << QByteArray("a\x81"
                          "b\x8d"
                          "c\x8f"
                          "d\x90"
                          "e\x9d"
                          "f")
            << QString::fromUtf16(u"a\u0081b\u008dc\u008fd\u0090e\u009df")
            << QByteArray("a\x81"
                          "b\x8d"
                          "c\x8f"
                          "d\x90"
                          "e\x9d"
                          "f");
        // 0xE2 0x82 opens a three-byte sequence, but a blank follows. One bad sequence makes the
        // whole file Windows-1252; nothing is replaced by U+FFFD, which could not be saved back as
        // the same bytes.
        QTest::newRow("broken UTF-8 sequence")
            << QByteArray("a\xe2\x82 b") << QString::fromUtf16(u"a\u00e2\u201a b") << QByteArray("a\xe2\x82 b");
        // These bytes would be U+D800, half of a surrogate pair, which UTF-8 does not allow.
        QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xa0\x80") << QString::fromUtf8("í\u00a0€") << QByteArray("\xed\xa0\x80");
        // A two-byte form of "/" (0x2F), which UTF-8 allows only as a single byte.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QString::fromUtf8("À¯") << QByteArray("\xc0\xaf");
        // Decoded by its bits this would be U+110000, one past the last code point.
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QString::fromUtf8("ô\u0090€€")
                                         << QByteArray("\xf4\x90\x80\x80");
        QTest::newRow("sequence cut at the end")
            << QByteArray("ab\xc3") << QString::fromUtf8("abÃ") << QByteArray("ab\xc3");
        // U+FFFE is no character, but its encoding is well-formed, so the file still counts as
        // UTF-8.
        QTest::newRow("UTF-8 noncharacter")
            << QByteArray("\xef\xbf\xbe") << QString(QChar(0xFFFE)) << QByteArray("\xef\xbf\xbe");
    }
    void roundTrip()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        QFETCH(QByteArray, saved);
        const quillo::MessageText message = quillo::decodeMessage(file);
        QCOMPARE(message.text, text);
        // Encoded with what decoding found, as a load followed by a save would do.
        QCOMPARE(quillo::encodeMessage(message.text, message.encoding), saved);
    }

    // Typed into a Windows-1252 text: what the code page has stays 8-bit, anything else
    // turns the whole file into UTF-8.
    void typedIntoWindows1252_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("euro sign") << QString::fromUtf8(" 5 €") << QByteArray("caf\xe9 5 \x80");
        QTest::newRow("curly quotes") << QString::fromUtf8(" “x”") << QByteArray("caf\xe9 \x93x\x94");
        // Windows-1252 has no omega, so the é already there changes too, from the byte E9 to C3
        // A9: a file is never half in one encoding and half in the other.
        QTest::newRow("Greek letter") << QString::fromUtf8(" Ω") << QByteArray("caf\xc3\xa9 \xce\xa9");
        // Byte 0x80 already stands for the euro sign, so U+0080 cannot be kept as 8-bit, unlike
        // the five unassigned bytes in the table above.
        QTest::newRow("C1 control with no byte there") << QString(QChar(0x80)) << QByteArray("caf\xc3\xa9\xc2\x80");
    }
    void typedIntoWindows1252()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, saved);
        const quillo::MessageText message = quillo::decodeMessage("caf\xe9");
        // E9 would open a three-byte sequence that never comes, which makes these four bytes
        // Windows-1252. The rows rest on that starting point.
        QCOMPARE(message.encoding, TextEncoding::Windows1252);
        QCOMPARE(quillo::encodeMessage(message.text + typed, message.encoding), saved);
    }

    // Text of ASCII alone reads the same in both encodings: it keeps the system's, so that
    // what is typed into it later is saved the way the system's own files are.
    void asciiTakesTheSystemsEncoding_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<TextEncoding>("system");
        QTest::addColumn<TextEncoding>("read");
        QTest::addColumn<QByteArray>("savedWithEAcute");
        QTest::newRow("ASCII, UTF-8 system")
            << QByteArray("caf") << TextEncoding::Utf8 << TextEncoding::Utf8 << QByteArray("caf\xc3\xa9");
        QTest::newRow("ASCII, Windows-1252 system")
            << QByteArray("caf") << TextEncoding::Windows1252 << TextEncoding::Windows1252 << QByteArray("caf\xe9");
        QTest::newRow("empty, Windows-1252 system")
            << QByteArray() << TextEncoding::Windows1252 << TextEncoding::Windows1252 << QByteArray("\xe9");
        // C3 A0 is a well-formed "à", so the bytes decide and the system's encoding is not asked.
        QTest::newRow("UTF-8 stays UTF-8") << QByteArray("\xc3\xa0 caf") << TextEncoding::Windows1252
                                           << TextEncoding::Utf8 << QByteArray("\xc3\xa0 caf\xc3\xa9");
        // E0 followed by a blank is not UTF-8, so this stays Windows-1252 even on a UTF-8 system.
        QTest::newRow("Windows-1252 stays Windows-1252")
            << QByteArray("\xe0 caf") << TextEncoding::Utf8 << TextEncoding::Windows1252 << QByteArray("\xe0 caf\xe9");
    }
    void asciiTakesTheSystemsEncoding()
    {
        QFETCH(QByteArray, file);
        QFETCH(TextEncoding, system);
        QFETCH(TextEncoding, read);
        QFETCH(QByteArray, savedWithEAcute);
        const quillo::MessageText message = quillo::decodeMessage(file, system);
        QCOMPARE(message.encoding, read);
        // The added é makes the choice visible in the bytes: C3 A9 in UTF-8, E9 in Windows-1252.
        QCOMPARE(quillo::encodeMessage(message.text + QChar(0xE9), message.encoding), savedWithEAcute);
    }

    // Windows-1252 text whose bytes would read as another text is saved as UTF-8, so that it
    // comes back as itself: one that opens with "ÿþ" or "þÿ" (the bytes of a UTF-16 mark),
    // and one whose bytes happen to be well-formed UTF-8 ("Ã©" is the two bytes of "é").
    void textThatWouldReadAsAMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextEncoding>("saved");
        // In Windows-1252 this would be FF FE 61 62: a UTF-16 mark and one whole 16-bit unit.
        QTest::newRow("ÿþ and an even count of bytes") << QString::fromUtf8("ÿþab") << TextEncoding::Utf8;
        // The count is that of the saved bytes, where the break is CR LF: 2 + 2 + 12 = 16. Counted
        // in the text itself it would be 15, an odd number.
        QTest::newRow("þÿ and an even count of bytes") << QString::fromUtf8("þÿ\nsecond line!") << TextEncoding::Utf8;
        QTest::newRow("þÿ alone") << QString::fromUtf8("þÿ") << TextEncoding::Utf8;
        // 2 + 9 = 11 bytes cannot be UTF-16, so there is nothing to mistake and the text stays
        // 8-bit.
        QTest::newRow("ÿþ and an odd count of bytes: no UTF-16")
            << QString::fromUtf8("ÿþ and more") << TextEncoding::Windows1252;
        // Ã© would be saved as C3 A9 and all the rest is ASCII, so the file as a whole would pass
        // for UTF-8 and come back with é.
        QTest::newRow("Ã© reads as UTF-8 é once the ÿ after it is gone")
            << QString::fromUtf8("price Ã© mark ") << TextEncoding::Utf8;
        // The three characters are the bytes E2 80 99, which UTF-8 reads as one curly apostrophe.
        QTest::newRow("â€™ reads as UTF-8 ’") << QString::fromUtf8("it\u00e2\u20ac\u2122s") << TextEncoding::Utf8;
        QTest::newRow("Ã followed by a blank is no UTF-8") << QString::fromUtf8("Ã and é") << TextEncoding::Windows1252;
        QTest::newRow("ASCII alone reads the same either way") << QString("plain") << TextEncoding::Utf8;
    }
    void textThatWouldReadAsAMark()
    {
        QFETCH(QString, text);
        QFETCH(TextEncoding, saved);
        // Windows-1252 is asked for in all rows. The second column is the encoding found on
        // reading back, which shows whether the encoder kept to it or changed to UTF-8.
        const quillo::MessageText again = quillo::decodeMessage(quillo::encodeMessage(text, TextEncoding::Windows1252));
        QCOMPARE(again.text, text);
        QCOMPARE(again.encoding, saved);
    }

    // Takes the byte values that can survive a save unchanged, 253 of the 256: zero would end the
    // text, and a lone CR or LF would be saved as CR LF.
    void everyByteComesBack()
    {
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            if (b != '\r' && b != '\n')
                all += char(b);
        const quillo::MessageText message = quillo::decodeMessage(all);
        QCOMPARE(message.encoding, TextEncoding::Windows1252);
        // One character for each byte; a UTF-8 reading would join some of them.
        QCOMPARE(message.text.size(), all.size());
        QCOMPARE(quillo::encodeMessage(message.text, message.encoding), all);
    }

    void largeFile()
    {
        QByteArray file;
        for (int i = 0; i < 120'000; ++i)
            file += "line " + QByteArray::number(i) + " with some words \xc3\xa4\n";
        // Guards the test's own input: the lines add up to 3,608,890 bytes, large enough to be a
        // real test of size.
        QVERIFY(file.size() > 3'000'000);
        const quillo::MessageText message = quillo::decodeMessage(file);
        QCOMPARE(message.encoding, TextEncoding::Utf8);
        QByteArray expected = file;
        // The file has bare LFs only, so a plain replacement gives what a save must write.
        expected.replace("\n", "\r\n");
        QCOMPARE(quillo::encodeMessage(message.text, message.encoding), expected);
    }

    void files()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        // Asked before anything is written: a file that does not exist is told apart from one that
        // is refused.
        QCOMPARE(quillo::readMessageFile(path).status, ReadStatus::Missing);

        QVERIFY(quillo::writeMessageFile(path, "new\r\n"));
        QCOMPARE(bytesOf(path), QByteArray("new\r\n"));
        QCOMPARE(quillo::readMessageFile(path).status, ReadStatus::Read);
        QCOMPARE(quillo::readMessageFile(path).bytes, QByteArray("new\r\n"));
        // Saving nothing must leave an empty file, not the five bytes of before and not a missing
        // file.
        QVERIFY(quillo::writeMessageFile(path, QByteArray()));
        QCOMPARE(QFileInfo(path).size(), 0);
        // A finished save leaves no temporary file beside the message.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files) == QStringList{"default.msg"});
    }

    // A folder in the file's place counts as refused, not as missing, and a save must neither
    // remove nor replace it.
    void folderOfThatName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        QVERIFY(QDir(dir.path()).mkdir("default.msg"));
        QCOMPARE(quillo::readMessageFile(path).status, ReadStatus::Refused);
        QVERIFY(!quillo::writeMessageFile(path, "x"));
        QVERIFY(QFileInfo(path).isDir());
    }

#ifdef Q_OS_UNIX
    void keepsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        put(path, "old");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(quillo::writeMessageFile(path, "new"));
        // Qt reports the User flags besides the Owner ones when the caller owns the file. Group
        // and others must have gained nothing from the save.
        QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }

    // Renaming a new file onto the link's own path would put a regular file in place of the link
    // and leave the target old. So both are checked: the link is still one, and the target has the
    // new text.
    void followsSymbolicLink()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("real"));
        const QString target = dir.filePath("real/kept.msg");
        put(target, "old");
        const QString link = dir.filePath("default.msg");
        QVERIFY(QFile::link(target, link));
        QVERIFY(quillo::writeMessageFile(link, "new"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(bytesOf(target), QByteArray("new"));
    }

    // An ordinary user's save or load where permissions stand in the way (root would
    // pass every check, so the case runs under another id).
    void permissions_data()
    {
        QTest::addColumn<QFile::Permissions>("fileMode"); // none: as created
        QTest::addColumn<bool>("folderReadOnly");
        QTest::addColumn<bool>("saving"); // else loading
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QByteArray>("left"); // the file's bytes after a save
        // The folder takes no new file, so a temporary file cannot be renamed into place, but the
        // file itself may still be written.
        QTest::newRow("a writable file in a read-only folder is saved in place")
            << QFile::Permissions() << true << true << true << QByteArray("new");
        QTest::newRow("a read-only file in a read-only folder fails and is kept")
            << QFile::Permissions(QFile::ReadOwner) << true << true << false << QByteArray("old text");
        // Nothing is saved here, so the last column is not looked at.
        QTest::newRow("an unreadable file loads nothing")
            << QFile::Permissions(QFile::WriteOwner) << false << false << false << QByteArray();
    }
    void permissions()
    {
        QFETCH(QFile::Permissions, fileMode);
        QFETCH(bool, folderReadOnly);
        QFETCH(bool, saving);
        QFETCH(bool, succeeds);
        QFETCH(QByteArray, left);
        QTemporaryDir dir;
        // The child creates the file itself, as the ordinary user, so that user must be allowed to
        // write in the folder and then owns the file.
        openUp(dir);
        const QString path = dir.filePath("default.msg");
        QVERIFY(inChild(
            [&] {
                if (!created(path, "old text"))
                    return false;
                // No flags at all stands for leaving the file's mode as it was created.
                if (fileMode)
                    QFile::setPermissions(path, fileMode);
                if (folderReadOnly)
                    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
                const bool done = saving ? quillo::writeMessageFile(path, "new")
                                         : quillo::readMessageFile(path).status == ReadStatus::Read;
                // Given back before returning: an ordinary user could not remove the file from a
                // read-only folder when the temporary folder is cleaned up.
                QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                return done == succeeds && (!saving || bytesOf(path) == left);
            },
            true));
    }

    // A save killed at any moment leaves either the whole old text or the whole new one.
    void killedWhileSaving()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        // 400,000 lines of 10 bytes against 300,000 of 20: 4 MB and 6 MB. Large texts make a save
        // take long enough to be hit midway, and the differing lengths and words show up a
        // mixture.
        const QByteArray oldText = QByteArray("old line\r\n").repeated(400'000);
        const QByteArray newText = QByteArray("a new line of text\r\n").repeated(300'000);
        put(path, oldText);
        int sawOld = 0, sawNew = 0;
        for (int round = 0; round < 40; ++round) {
            const QByteArray before = bytesOf(path);
            // Each round writes the text that is not there now, so a finished save can be told
            // from one that never took effect.
            const QByteArray after = before == oldText ? newText : oldText;
            const pid_t pid = fork();
            if (pid == 0) {
                quillo::writeMessageFile(path, after);
                // _exit runs no destructors; otherwise the child's copy of the temporary folder
                // object would delete the folder under the parent.
                _exit(0);
            }
            // A random wait below 30 ms, so that over the rounds the kill can fall before, during
            // or after the write.
            QThread::usleep(QRandomGenerator::global()->bounded(30'000));
            kill(pid, SIGKILL);
            // Besides clearing up the child, this makes sure that it is gone before the file is
            // read.
            waitpid(pid, nullptr, 0);
            const QByteArray now = bytesOf(path);
            QVERIFY2(now == oldText || now == newText,
                     qPrintable(QString("round %1: %2 bytes").arg(round).arg(now.size())));
            (now == before ? sawOld : sawNew)++;
        }
        // The counts are only reported: how often either text is seen depends on the machine's
        // speed.
        qInfo() << "kept the earlier text" << sawOld << "times, saw the new one" << sawNew << "times";
        // Stray temporary files are the only trace a kill may leave.
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QVERIFY(name == "default.msg" || name.startsWith("default.msg."));
    }

    // A full disk: the save fails and the earlier file stays as it was, whether the new
    // text is long or fits in one buffer.
    void diskFull_data()
    {
        QTest::addColumn<int>("size");
        // 90,000 bytes are there already, and 200,000 more exceed the 262,144 of the file system,
        // so this one needs no filler.
        QTest::newRow("200 KB") << 200'000;
        // So short a text could wait in a buffer, so the error may show only when it is flushed; a
        // save must notice it there too.
        QTest::newRow("40 bytes") << 40;
    }
    void diskFull()
    {
        QFETCH(int, size);
        if (geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        QTemporaryDir dir;
        const QByteArray target = QFile::encodeName(dir.path());
        if (mount("tmpfs", target.constData(), "tmpfs", 0, "size=256k") != 0)
            QSKIP("this machine does not allow mounting a tmpfs");
        const QString path = dir.filePath("default.msg");
        put(path, QByteArray("earlier\r\n").repeated(10'000)); // 90 KB of the 256
        QFile filler(dir.filePath("filler"));
        // Unbuffered, so that each write reaches the file system and the loop ends at the first
        // one that finds no room for 4096 bytes.
        if (size < 4096 && filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            while (filler.write(QByteArray(4096, 'f')) == 4096) {
            }
        }
        const bool saved = quillo::writeMessageFile(path, QByteArray(size, 'x'));
        // Read while the file system is still mounted; unmounting takes the file away with it.
        const QByteArray now = bytesOf(path);
        filler.close();
        umount2(target.constData(), MNT_DETACH);
        // Checked only after unmounting, since a failed check returns at once and would leave the
        // mount behind.
        QVERIFY(!saved);
        QCOMPARE(now, QByteArray("earlier\r\n").repeated(10'000));
    }

    // Only a regular file of bounded size is read, and nothing makes the read wait or
    // fill memory: each case is read in a child given ten seconds and 1 GiB.
    void whatIsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("a FIFO is refused at once") << "fifo" << int(ReadStatus::Refused);
        QTest::newRow("a link to /dev/zero is refused") << "zero" << int(ReadStatus::Refused);
        QTest::newRow("a link to /dev/urandom is refused") << "urandom" << int(ReadStatus::Refused);
        QTest::newRow("a socket is refused") << "socket" << int(ReadStatus::Refused);
        QTest::newRow("a 2 GB sparse file with 9 bytes of text is refused") << "sparse" << int(ReadStatus::Refused);
        QTest::newRow("50 MB on one line is refused") << "50 MB line" << int(ReadStatus::Refused);
        QTest::newRow("one byte over the size limit is refused") << "over limit" << int(ReadStatus::Refused);
        QTest::newRow("exactly the size limit in short lines is read") << "at limit" << int(ReadStatus::Read);
        QTest::newRow("a line one byte over the line limit is refused") << "long line" << int(ReadStatus::Refused);
        QTest::newRow("a line at the line limit is read") << "line at limit" << int(ReadStatus::Read);
        // The line limit applies to text, which ends at the zero byte; the bytes after it are
        // still handed back.
        QTest::newRow("a long line after a zero byte is not text") << "after zero" << int(ReadStatus::Read);
        QTest::newRow("a dangling link is missing") << "dangling" << int(ReadStatus::Missing);
    }
    void whatIsRead()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        const QByteArray name = QFile::encodeName(path);
        auto fileOf = [&](qint64 size, auto fill) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            fill(f, size);
        };
        QByteArray expected;
        if (kind == "fifo") {
            // Opening a FIFO for reading normally waits for a writer, and none ever comes here; a
            // read that waited would be ended by the child's alarm.
            QCOMPARE(mkfifo(name.constData(), 0600), 0);
        } else if (kind == "zero" || kind == "urandom") {
            QVERIFY(QFile::link("/dev/" + kind, path));
        } else if (kind == "socket") {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The path must fit with a byte to spare: the copy below adds no terminator and relies
            // on the zeroed structure for it.
            QVERIFY(size_t(name.size()) < sizeof address.sun_path);
            memcpy(address.sun_path, name.constData(), size_t(name.size()));
            QCOMPARE(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
            // The socket's file stays in the folder after its descriptor is closed.
            close(fd);
        } else if (kind == "sparse") {
            fileOf(0, [](QFile &f, qint64) {
                f.write("9 bytes!\n");
                // Growing the file leaves a hole that takes hardly any disk space, yet reading all
                // 2,000,000,000 bytes would exceed the 1 GiB the child is given.
                QVERIFY(f.resize(2'000'000'000));
            });
        } else if (kind == "50 MB line") {
            fileOf(0, [](QFile &f, qint64) { f.write(QByteArray(50'000'000, 'x')); });
        } else if (kind == "over limit" || kind == "at limit") {
            const qint64 size = quillo::maxMessageFileBytes + (kind == "over limit" ? 1 : 0);
            // The line is 12 bytes long. The division rounds down, so one more repeat makes sure
            // there is enough, and left() cuts to the exact size.
            expected = QByteArray("short line\r\n").repeated(size / 12 + 1).left(size);
            put(path, expected);
        } else if (kind == "long line" || kind == "line at limit") {
            const qint64 line = quillo::maxMessageFileLineBytes + (kind == "long line" ? 1 : 0);
            // The long line stands between two short ones, and its CR LF is not counted, so the
            // limit is tested on the line's own bytes.
            expected = "first\r\n" + QByteArray(line, 'x') + "\r\nlast";
            put(path, expected);
        } else if (kind == "after zero") {
            // Twice the line limit with no break in it, which would be refused if it stood before
            // the zero byte.
            expected = "text" + QByteArray(1, '\0') + QByteArray(quillo::maxMessageFileLineBytes * 2, 'x');
            put(path, expected);
        } else if (kind == "dangling") {
            QVERIFY(QFile::link(dir.filePath("gone"), path));
        }
        QVERIFY2(inChild(
                     [&] {
                         const quillo::ReadResult read = quillo::readMessageFile(path);
                         // A refused or missing file must hand back no bytes either, so that no
                         // partial text is taken for the message.
                         return int(read.status) == status
                                && read.bytes == (status == int(ReadStatus::Read) ? expected : QByteArray());
                     },
                     false, 10, true),
                 qPrintable(kind));
    }

    // A save never replaces what is not a regular file (through a link either).
    void writesOnlyRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a FIFO") << "link";
    }
    void writesOnlyRegularFiles()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        // In the link case the FIFO lies beside the message's path, which then points to it;
        // otherwise it stands at that path itself.
        const QString fifo = kind == "link" ? dir.filePath("pipe") : path;
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (kind == "link")
            QVERIFY(QFile::link(fifo, path));
        // Created while the FIFO is already there, so that saving through the store is tried as
        // well as the plain function.
        quillo::MessageStore file(path, TextEncoding::Utf8);
        QVERIFY(!quillo::writeMessageFile(path, "x"));
        QVERIFY(!file.save("x"));
        struct stat st = {};
        QCOMPARE(stat(QFile::encodeName(fifo).constData(), &st), 0);
        // A save that renamed its new file into place would have left a regular file here.
        QVERIFY(S_ISFIFO(st.st_mode));
    }
#endif

#ifdef Q_OS_UNIX
    // In a folder that allows no new file, the recovery file holds the whole new text before
    // the file is overwritten, and goes once the overwrite has finished.
    void inPlaceSaveKeepsARecoveryFileMeanwhile()
    {
        QTemporaryDir dir;
        openUp(dir);
        const QString path = dir.filePath("default.msg");
        QVERIFY(inChild(
            [&] {
                // Longer than the new text, 23 bytes against 3, so an overwrite that did not
                // shorten the file would leave a tail of the old text.
                if (!created(path, "old text that is longer"))
                    return false;
                // This is what forces the save in place: with a writable folder a new file could
                // be put beside the old one.
                setFolderWritable(dir.path(), false);
                const QString recovery = quillo::recoveryFileFor(path);
                const bool saved = quillo::writeMessageFile(path, "new");
                setFolderWritable(dir.path(), true);
                return saved && bytesOf(path) == "new" && !recovery.isEmpty()
                       && recovery.startsWith(stateHome.path() + "/quillo/") && !QFile::exists(recovery);
            },
            true));
    }

    // With neither variable set there is no place for a recovery file, and the save must then fail
    // before touching the old text. The variables are cleared in the child only, so the tests
    // after this one keep theirs.
    void noInPlaceSaveWithoutARecoveryFolder()
    {
        QTemporaryDir dir;
        openUp(dir);
        const QString path = dir.filePath("default.msg");
        QVERIFY(inChild(
            [&] {
                if (!created(path, "old text"))
                    return false;
                qunsetenv("XDG_STATE_HOME");
                qunsetenv("HOME");
                setFolderWritable(dir.path(), false);
                const bool saved = quillo::writeMessageFile(path, "new");
                setFolderWritable(dir.path(), true);
                return !saved && bytesOf(path) == "old text";
            },
            true));
    }

#endif

#ifdef Q_OS_UNIX
    // Each message file has a recovery file of its own, named after the full path.
    void recoveryFilesPerFolder()
    {
        QTemporaryDir one, two;
        const QString a = quillo::recoveryFileFor(one.filePath("default.msg"));
        const QString b = quillo::recoveryFileFor(two.filePath("default.msg"));
        QVERIFY(a != b);
        QCOMPARE(QFileInfo(a).path(), stateHome.path() + "/quillo");
        // The backup and the recovery file of one message need different names, or one would
        // overwrite the other.
        QVERIFY(quillo::backupFileFor(one.filePath("default.msg")) != a);
        QVERIFY(inChild(
            [&] {
                // A bare file name must lead to the same recovery file as the full path. The
                // current folder and the environment are changed in a child, so the other tests do
                // not notice.
                QDir::setCurrent(one.path());
                if (quillo::recoveryFileFor("default.msg") != a)
                    return false;
                qputenv("XDG_STATE_HOME", "relative/state"); // not valid: the default is used
                qputenv("HOME", "/home/someone");
                return quillo::fileio::stateFolder() == "/home/someone/.local/state/quillo";
            },
            false));
    }
#endif
};

// The guiless main makes a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(MessageFileTest)
#include "tst_messagefile.moc"
