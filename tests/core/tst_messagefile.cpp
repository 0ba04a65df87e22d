#include "messagefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

    void readOnlyFolderWritableFile()
    {
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders");
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        put(path, "old text");
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const bool saved = quillo::writeMessageFile(path, "new");
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(saved);
        QCOMPARE(bytesOf(path), QByteArray("new"));
    }

    void unwritableFileKept()
    {
        if (geteuid() == 0)
            QSKIP("root writes read-only files");
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        put(path, "old text");
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QFile::setPermissions(path, QFile::ReadOwner);
        const bool saved = quillo::writeMessageFile(path, "new");
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!saved);
        QCOMPARE(bytesOf(path), QByteArray("old text"));
    }
};

QTEST_GUILESS_MAIN(MessageFileTest)
#include "tst_messagefile.moc"
