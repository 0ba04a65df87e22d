#include "messagefile.h"

#include <QDir>
#include <QThread>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QRandomGenerator>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using quillo::TextEncoding;

namespace {
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}
bool created(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Runs a check in a child process; under an ordinary user's id when this runs as root,
// since root writes where nobody else may. True when the check held.
bool inChild(const std::function<bool()> &check, bool dropRoot)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (dropRoot && geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(3);
        }
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder the checks in a child may use whoever they run as.
void openUp(const QTemporaryDir &dir)
{
    if (geteuid() == 0)
        QVERIFY(chown(QFile::encodeName(dir.path()).constData(), 65534, 65534) == 0);
}
} // namespace

class MessageFileTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << "a\nb" << QByteArray("a\r\nb");
        QTest::newRow("lone LF") << QByteArray("a\nb\nc") << "a\nb\nc" << QByteArray("a\r\nb\r\nc");
        QTest::newRow("lone CR") << QByteArray("a\rb") << "a\nb" << QByteArray("a\r\nb");
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << "a\n\nb" << QByteArray("a\r\n\r\nb");
        QTest::newRow("mixed") << QByteArray("1\r\n2\n3\r4\n\r5") << "1\n2\n3\n4\n\n5"
                               << QByteArray("1\r\n2\r\n3\r\n4\r\n\r\n5");
        QTest::newRow("trailing break kept") << QByteArray("a\r\n") << "a\n" << QByteArray("a\r\n");
        QTest::newRow("no trailing break") << QByteArray("a") << "a" << QByteArray("a");
        QTest::newRow("empty") << QByteArray() << "" << QByteArray();
        QTest::newRow("only breaks") << QByteArray("\n\n\r") << "\n\n\n" << QByteArray("\r\n\r\n\r\n");
        QTest::newRow("zero byte ends the text") << QByteArray("ab\0cd\r\nef", 9) << "ab" << QByteArray("ab");
        QTest::newRow("zero byte first") << QByteArray("\0x", 2) << "" << QByteArray();
        QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f dich \xe2\x82\xac \xf0\x9f\x98\x80")
                               << QString::fromUtf8("Grüß dich € 😀")
                               << QByteArray("Gr\xc3\xbc\xc3\x9f dich \xe2\x82\xac \xf0\x9f\x98\x80");
        QTest::newRow("UTF-8 byte-order mark kept") << QByteArray("\xef\xbb\xbfhi") << QChar(0xFEFF) + QString("hi")
                                                    << QByteArray("\xef\xbb\xbfhi");
        QTest::newRow("Windows-1252") << QByteArray("Gr\xfc\xdf\x80 \x93q\x94\r\n") << QString::fromLatin1("Gr\xfc\xdf\x80 \x93q\x94\n")
                                      << QByteArray("Gr\xfc\xdf\x80 \x93q\x94\r\n");
        QTest::newRow("broken UTF-8 sequence") << QByteArray("a\xe2\x82 b") << QString::fromLatin1("a\xe2\x82 b")
                                               << QByteArray("a\xe2\x82 b");
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QString::fromLatin1("\xed\xa0\x80")
                                           << QByteArray("\xed\xa0\x80");
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QString::fromLatin1("\xc0\xaf") << QByteArray("\xc0\xaf");
    }
    void roundTrip()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        QFETCH(QByteArray, saved);
        const quillo::MessageText message = quillo::decodeMessage(file);
        QCOMPARE(message.text, text);
        QCOMPARE(quillo::encodeMessage(message.text, message.encoding), saved);
    }

    void latin1TextThatNoLongerFits()
    {
        const quillo::MessageText message = quillo::decodeMessage("caf\xe9");
        QCOMPARE(message.encoding, TextEncoding::Latin1);
        QCOMPARE(quillo::encodeMessage(message.text + QString::fromUtf8(" €"), message.encoding),
                 QByteArray("caf\xc3\xa9 \xe2\x82\xac"));
    }

    void largeFile()
    {
        QByteArray file;
        for (int i = 0; i < 120'000; ++i)
            file += "line " + QByteArray::number(i) + " with some words \xc3\xa4\n";
        QVERIFY(file.size() > 3'000'000);
        const quillo::MessageText message = quillo::decodeMessage(file);
        QCOMPARE(message.encoding, TextEncoding::Utf8);
        QByteArray expected = file;
        expected.replace("\n", "\r\n");
        QCOMPARE(quillo::encodeMessage(message.text, message.encoding), expected);
    }

    void files()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        QVERIFY(!quillo::readMessageFile(path)); // missing

        QVERIFY(quillo::writeMessageFile(path, "new\r\n"));
        QCOMPARE(bytesOf(path), QByteArray("new\r\n"));
        QCOMPARE(*quillo::readMessageFile(path), QByteArray("new\r\n"));
        QVERIFY(quillo::writeMessageFile(path, QByteArray()));
        QCOMPARE(QFileInfo(path).size(), 0);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files) == QStringList{"default.msg"});
    }

    void folderOfThatName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        QVERIFY(QDir(dir.path()).mkdir("default.msg"));
        QVERIFY(!quillo::readMessageFile(path));
        QVERIFY(!quillo::writeMessageFile(path, "x"));
        QVERIFY(QFileInfo(path).isDir());
    }

    void keepsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        put(path, "old");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(quillo::writeMessageFile(path, "new"));
        QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }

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
        QTest::newRow("a writable file in a read-only folder is saved in place")
            << QFile::Permissions() << true << true << true << QByteArray("new");
        QTest::newRow("a read-only file in a read-only folder fails and is kept")
            << QFile::Permissions(QFile::ReadOwner) << true << true << false << QByteArray("old text");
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
        openUp(dir);
        const QString path = dir.filePath("default.msg");
        QVERIFY(inChild([&] {
            if (!created(path, "old text"))
                return false;
            if (fileMode)
                QFile::setPermissions(path, fileMode);
            if (folderReadOnly)
                QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
            const bool done = saving ? quillo::writeMessageFile(path, "new")
                                     : quillo::readMessageFile(path).has_value();
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            return done == succeeds && (!saving || bytesOf(path) == left);
        }, true));
    }

    // A save killed at any moment leaves either the whole old text or the whole new one.
    void killedWhileSaving()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        const QByteArray oldText = QByteArray("old line\r\n").repeated(400'000);
        const QByteArray newText = QByteArray("a new line of text\r\n").repeated(300'000);
        put(path, oldText);
        int sawOld = 0, sawNew = 0;
        for (int round = 0; round < 40; ++round) {
            const QByteArray before = bytesOf(path);
            const QByteArray after = before == oldText ? newText : oldText;
            const pid_t pid = fork();
            if (pid == 0) {
                quillo::writeMessageFile(path, after);
                _exit(0);
            }
            QThread::usleep(QRandomGenerator::global()->bounded(30'000));
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            const QByteArray now = bytesOf(path);
            QVERIFY2(now == oldText || now == newText,
                     qPrintable(QString("round %1: %2 bytes").arg(round).arg(now.size())));
            (now == before ? sawOld : sawNew)++;
        }
        qInfo() << "kept the earlier text" << sawOld << "times, saw the new one" << sawNew << "times";
        // Stray temporary files are the only trace a kill may leave.
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QVERIFY(name == "default.msg" || name.startsWith("default.msg."));
    }

    // A full disk: the save fails and the earlier file stays as it was.
    void diskFull()
    {
        if (geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        QTemporaryDir dir;
        const QByteArray target = QFile::encodeName(dir.path());
        if (mount("tmpfs", target.constData(), "tmpfs", 0, "size=256k") != 0)
            QSKIP("this machine does not allow mounting a tmpfs");
        const QString path = dir.filePath("default.msg");
        put(path, QByteArray("earlier\r\n").repeated(10'000)); // 90 KB of the 256
        const bool saved = quillo::writeMessageFile(path, QByteArray(200'000, 'x'));
        const QByteArray now = bytesOf(path);
        umount2(target.constData(), MNT_DETACH);
        QVERIFY(!saved);
        QCOMPARE(now, QByteArray("earlier\r\n").repeated(10'000));
    }
};

QTEST_GUILESS_MAIN(MessageFileTest)
#include "tst_messagefile.moc"
