// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The message is loaded at start and saved by an orderly close, never by the tray's Exit.
#include "formstest.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextDocument>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using fakes::Fixture;
using quillo::platform::MessageIcon;

namespace {
QString editorText(const Fixture &f)
{
    return f.mainWindow()->messageText();
}
void closeWithF4(const Fixture &f)
{
    QVERIFY(Fixture::activate(f.mainWindow()));
    QTest::keyClick(f.mainWindow(), Qt::Key_F4);
    QVERIFY(!f.mainWindow()->isVisible());
}
// F4 with a save that fails: the box, and the program stays with the text.
void failToCloseWithF4(const Fixture &f)
{
    const QString text = editorText(f);
    const qsizetype boxes = f.boxes.shown.size();
    QVERIFY(Fixture::activate(f.mainWindow()));
    QTest::keyClick(f.mainWindow(), Qt::Key_F4);
    QCOMPARE(f.boxes.shown.size(), boxes + 1);
    QCOMPARE(f.boxes.shown.constLast().text, QString("Cannot save config file..."));
    QCOMPARE(f.boxes.shown.constLast().caption, QString("Error!"));
    QCOMPARE(f.boxes.shown.constLast().icon, MessageIcon::None);
    QVERIFY(f.mainWindow()->isVisible());
    QCOMPARE(editorText(f), text);
}
void typeAtTheEnd(const Fixture &f, const QString &text)
{
    auto *memo = child<QPlainTextEdit>(f.mainWindow(), "messageEdit");
    QVERIFY(Fixture::activate(f.mainWindow()));
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    // Key events that carry the characters, as a keyboard layout with them sends them.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
// What a name stands for on disk: its type, size and, for a link, where it points.
QString whatIs(const QString &path)
{
#ifndef Q_OS_UNIX
    const QFileInfo info(path);
    if (!info.exists())
        return "nothing";
    return QString("%1 of %2 bytes").arg(info.isDir() ? "folder" : "file").arg(info.size());
#else
    struct stat st = {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "nothing";
    if (S_ISLNK(st.st_mode))
        return "link to " + QFile::symLinkTarget(path);
    return QString("%1 of %2 bytes")
        .arg(S_ISFIFO(st.st_mode)  ? "FIFO"
             : S_ISDIR(st.st_mode) ? "folder"
                                   : "file")
        .arg(st.st_size);
#endif
}
} // namespace

class PersistenceTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void firstStartWithoutTheFile()
    {
        bool mainWindowShown = true;
        f->boxes.onShow = [&] { mainWindowShown = f->mainWindow()->isVisible(); };
        f->start();
        QCOMPARE(f->boxes.shown.size(), 1);
        QCOMPARE(f->boxes.shown[0].text, QString("Cannot open/read config file..."));
        QCOMPARE(f->boxes.shown[0].caption, QString("Error!"));
        QCOMPARE(f->boxes.shown[0].icon, MessageIcon::None);
        QCOMPARE(f->boxes.shown[0].owner, f->mainWindow());
        QVERIFY(!mainWindowShown); // during start-up, before the window shows
        QCOMPARE(editorText(*f), QString(" New message"));
    }

    void loadsTheFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("editor");
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo") << "one\ntwo";
        QTest::newRow("bare LF") << QByteArray("one\ntwo\n") << "one\ntwo\n";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("zero byte") << QByteArray("kept\0lost", 9) << "kept";
        QTest::newRow("Windows-1252 shows its euro, quotes and dashes")
            << QByteArray("caf\xe9 \x80 \x93q\x94 \x96") << QString::fromUtf8("café € “q” –");
    }
    void loadsTheFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, editor);
        f->start(file);
        QVERIFY(f->boxes.shown.isEmpty());
        QCOMPARE(editorText(*f), editor);
    }

    void editF4AndRestart()
    {
        f->start("old \xe2\x80\x94 UTF-8"); // a UTF-8 file stays UTF-8
        child<QPlainTextEdit>(f->mainWindow(), "messageEdit")
            ->setPlainText(QString::fromUtf8("new text\nwith ümlauts\n"));
        closeWithF4(*f);
        QCOMPARE(f->readFile("default.msg"), QByteArray("new text\r\nwith \xc3\xbcmlauts\r\n"));
        f->restart();
        QCOMPARE(editorText(*f), QString::fromUtf8("new text\nwith ümlauts\n"));
    }

    void byteForByteAfterLoadAndSave_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("LF becomes CR LF") << QByteArray("a\nb") << QByteArray("a\r\nb");
        QTest::newRow("8-bit bytes kept") << QByteArray("Gr\xfc\xdf\x93\r\n") << QByteArray("Gr\xfc\xdf\x93\r\n");
        QTest::newRow("the five bytes Windows-1252 leaves unassigned kept")
            << QByteArray("\x80 \x81\x8d\x8f\x90\x9d \x93q\x94") << QByteArray("\x80 \x81\x8d\x8f\x90\x9d \x93q\x94");
        QTest::newRow("no-break space kept") << QByteArray("a\xc2\xa0"
                                                           "b")
                                             << QByteArray("a\xc2\xa0"
                                                           "b");
    }
    void byteForByteAfterLoadAndSave()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        f->start(file);
        closeWithF4(*f);
        QCOMPARE(f->readFile("default.msg"), saved);
    }

    // Characters the editor rewrites on their way in (paragraph separators and the two it
    // marks frames with become line breaks) count as not shown: the first save keeps the
    // file's bytes in the backup before it writes the text as the editor holds it.
    void charactersTheEditorRewrites_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<bool>("backedUp");
        QTest::newRow("U+2029 paragraph separator")
            << QByteArray("one\xe2\x80\xa9two") << QByteArray("one\r\ntwo") << true;
        QTest::newRow("U+FDD0") << QByteArray("a\xef\xb7\x90"
                                              "b")
                                << QByteArray("a\r\nb") << true;
        QTest::newRow("U+FDD1") << QByteArray("a\xef\xb7\x91"
                                              "b")
                                << QByteArray("a\r\nb") << true;
        QTest::newRow("U+2028 line separator stays")
            << QByteArray("one\xe2\x80\xa8two") << QByteArray("one\xe2\x80\xa8two") << false;
    }
    void charactersTheEditorRewrites()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        QFETCH(bool, backedUp);
        f->start(file);
        closeWithF4(*f);
        QCOMPARE(f->readFile("default.msg"), saved);
        QCOMPARE(QFile::exists(f->dir.filePath("default.msg.bak")), backedUp);
        if (backedUp)
            QCOMPARE(f->readFile("default.msg.bak"), file);
    }

#ifdef Q_OS_UNIX
    // Another copy of the user's saving the same message for longer than a save waits: the
    // box says why, and the text stays.
    void saveWhileAnotherCopySaves()
    {
        f->start("before");
        const QString lockName = quillo::stateFileIn(f->state.path() + "/quillo", "default.msg", "lock-", ".lock");
        QVERIFY(QDir().mkpath(QFileInfo(lockName).path()));
        const int fd = open(QFile::encodeName(lockName).constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        bool held = true;
        auto unlock = qScopeGuard([&] {
            if (std::exchange(held, false))
                close(fd);
        });
        // Another open file description, as another process has: flock() tells them apart.
        QCOMPARE(flock(fd, LOCK_EX), 0);
        typeAtTheEnd(*f, " typed");
        failToCloseWithF4(*f);
        QVERIFY2(f->boxes.shown.constLast().detail.contains("Another copy of Quillo is saving"),
                 qPrintable(f->boxes.shown.constLast().detail));
        QCOMPARE(f->readFile("default.msg"), QByteArray("before"));
        close(fd);
        held = false;
        closeWithF4(*f);
        QCOMPARE(f->readFile("default.msg"), QByteArray("before typed"));
    }
#endif

    // What a save writes, the next start can read: typing past the size a start reads is
    // refused with the box, and the text stays in the window.
    void saveOverTheReadLimitIsRefused()
    {
        QByteArray file;
        const QByteArray line = QByteArray(1022, 'x') + "\r\n";
        while (file.size() < quillo::maxMessageFileBytes)
            file += line;
        QCOMPARE(file.size(), quillo::maxMessageFileBytes);
        f->start(file);
        QCOMPARE(f->boxes.shown.size(), 0); // right at the limit: read
        typeAtTheEnd(*f, "typed!");
        failToCloseWithF4(*f);
        QCOMPARE(f->readFile("default.msg").size(), file.size());
    }

    // Typed into a Windows-1252 text, what that code page has stays one byte.
    void typedIntoWindows1252Text()
    {
        f->start("caf\xe9");
        typeAtTheEnd(*f, QString::fromUtf8(" 5 € “ok”"));
        closeWithF4(*f);
        QCOMPARE(f->readFile("default.msg"), QByteArray("caf\xe9 5 \x80 \x93ok\x94"));
    }

    // A new message file, and one of ASCII alone, is written the way the system writes
    // its own text: UTF-8, or on Windows its 8-bit code page where that is Windows-1252.
    void newTextInTheSystemsEncoding_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::newRow("no file yet") << false;
        QTest::newRow("file of ASCII") << true;
    }
    void newTextInTheSystemsEncoding()
    {
        QFETCH(bool, fileThere);
        if (fileThere)
            f->start(" New message");
        else
            f->start();
        typeAtTheEnd(*f, QString::fromUtf8(" café"));
        closeWithF4(*f);
#ifdef Q_OS_WIN
        const bool eightBit = GetACP() == 1252;
#else
        const bool eightBit = false;
#endif
        QCOMPARE(f->readFile("default.msg"),
                 QByteArray(" New message caf") + (eightBit ? QByteArray("\xe9") : QByteArray("\xc3\xa9")));
    }

    void trayExitDoesNotSave()
    {
        f->start("as saved");
        child<QPlainTextEdit>(f->mainWindow(), "messageEdit")->setPlainText("edited");
        child<QAction>(f->mainWindow(), "trayExitAction")->trigger();
        f->restart();
        QCOMPARE(editorText(*f), QString("as saved"));
    }

    void emptyEditorGivesAnEmptyFile()
    {
        f->start("something");
        child<QPlainTextEdit>(f->mainWindow(), "messageEdit")->clear();
        closeWithF4(*f);
        QCOMPARE(QFileInfo(f->dir.filePath("default.msg")).size(), 0);
        f->restart();
        QVERIFY(f->boxes.shown.isEmpty());
        QCOMPARE(editorText(*f), QString());
    }

    // What cannot be read at start is refused at once, without waiting on it or filling
    // memory, and is not replaced by the text shown in its place.
    void refusedAtStartAndKept_data()
    {
        QTest::addColumn<QString>("kind");
#ifdef Q_OS_UNIX
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a link to /dev/zero") << "zero";
#endif
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a 2 GB sparse file with 9 bytes of text") << "sparse";
        QTest::newRow("50 MB on one line") << "50 MB line";
        QTest::newRow("a line too long to edit") << "long line";
    }
    void refusedAtStartAndKept()
    {
        QFETCH(QString, kind);
        const QString path = f->dir.filePath("default.msg");
#ifdef Q_OS_UNIX
        if (kind == "fifo") {
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "zero") {
            QVERIFY(QFile::link("/dev/zero", path));
        } else
#endif
            if (kind == "folder") {
            QVERIFY(QDir(f->dir.path()).mkdir("default.msg"));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == "sparse") {
                file.write("9 bytes!\n");
                QVERIFY(file.resize(2'000'000'000));
            } else {
                file.write(QByteArray(kind == "50 MB line" ? 50'000'000 : quillo::maxMessageFileLineBytes + 1, 'x'));
            }
        }
        const QString before = whatIs(path);
        f->start();
        QCOMPARE(f->boxes.shown.size(), 1);
        QCOMPARE(f->boxes.shown[0].text, QString("Cannot open/read config file..."));
        QCOMPARE(editorText(*f), QString(" New message"));
        // Nothing was typed, so nothing is lost: F4 ends the program and leaves the file.
        closeWithF4(*f);
        QCOMPARE(f->boxes.shown.size(), 1);
        QCOMPARE(whatIs(path), before);
        QVERIFY(!QFile::exists(path + ".bak"));
    }

    // A save that fails keeps the program and the text: once there is room, F4 saves.
    void failedSaveKeepsTheText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder named default.msg") << "folder";
#ifdef Q_OS_UNIX
        QTest::newRow("disk full") << "full";
        QTest::newRow("a FIFO named default.msg") << "fifo";
#endif
    }
    void failedSaveKeepsTheText()
    {
        QFETCH(QString, kind);
        QString folder = f->dir.path();
#ifdef Q_OS_UNIX
        if (kind == "full") {
            if (geteuid() != 0)
                QSKIP("mounting a small file system needs root");
            folder = f->dir.filePath("small");
            QVERIFY(QDir().mkdir(folder));
            if (mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=1m") != 0)
                QSKIP("this machine does not allow mounting a tmpfs");
            QDir::setCurrent(folder);
        }
#endif
        const QString path = QDir(folder).filePath("default.msg");
        auto makeRoom = [&] {
            if (kind == "full")
                QVERIFY(QFile::remove(QDir(folder).filePath("filler")));
            else if (kind == "folder")
                QVERIFY(QDir(folder).rmdir("default.msg"));
            else
                QVERIFY(QFile::remove(path));
        };
        auto cleanUp = qScopeGuard([&] {
#ifdef Q_OS_UNIX
            if (kind == "full") {
                QDir::setCurrent(f->dir.path());
                umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
            }
#endif
        });
        if (kind == "full") {
            f->writeFile("small/default.msg", "the text as it was");
            QFile filler(QDir(folder).filePath("filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
            }
            f->start();
        } else if (kind == "folder") {
            QVERIFY(QDir(folder).mkdir("default.msg"));
            f->start();
        } else {
#ifdef Q_OS_UNIX
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
            f->start();
        }
        const qsizetype boxesAtStart = f->boxes.shown.size();
        typeAtTheEnd(*f, " typed since the start");
        failToCloseWithF4(*f);
        failToCloseWithF4(*f); // as often as it is tried
        QCOMPARE(f->boxes.shown.size(), boxesAtStart + 2);
        if (kind == "full")
            QCOMPARE(f->readFile("small/default.msg"), QByteArray("the text as it was"));
        makeRoom();
        const QByteArray expected =
            (kind == "full" ? "the text as it was" : " New message") + QByteArray(" typed since the start");
        closeWithF4(*f);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), expected);
    }

    // A file that could not be read is replaced by a text the user wrote, never by the
    // text shown in its place; what it held is kept in the backup.
    void typedTextReplacesAFileThatCouldNotBeRead()
    {
        const QByteArray tooLong(quillo::maxMessageFileLineBytes + 1, 'x');
        f->start(tooLong);
        QCOMPARE(f->boxes.shown.size(), 1);
        typeAtTheEnd(*f, "!");
        closeWithF4(*f);
        QCOMPARE(f->readFile("default.msg"), QByteArray(" New message!"));
        QCOMPARE(f->readFile("default.msg.bak"), tooLong);
    }

    // One copy after the other in one folder: each loads what the last saved, no backup.
    void lastCloseWins()
    {
        f->start("start");
        child<QPlainTextEdit>(f->mainWindow(), "messageEdit")->setPlainText("first copy");
        closeWithF4(*f);
        f->restart();
        QCOMPARE(editorText(*f), QString("first copy"));
        child<QPlainTextEdit>(f->mainWindow(), "messageEdit")->setPlainText("second copy");
        closeWithF4(*f);
        QCOMPARE(f->readFile("default.msg"), QByteArray("second copy"));
        QVERIFY(!QFile::exists(f->dir.filePath("default.msg.bak")));
    }

    // Two copies at once: the one closing last saves its text, but the text it replaces,
    // which it never saw, is kept beside the file.
    void twoCopiesKeepWhatTheyReplace()
    {
        f->start("start");
        typeAtTheEnd(*f, ", typed in this copy");
        f->writeFile("default.msg", "start, saved by the other copy"); // its F4
        closeWithF4(*f);
        QCOMPARE(f->readFile("default.msg"), QByteArray("start, typed in this copy"));
        QCOMPARE(f->readFile("default.msg.bak"), QByteArray("start, saved by the other copy"));
    }

    // A save in place that never finished (the program was killed while it overwrote the
    // file) is offered back at the next start; the piece it left in the file is part of that
    // text and never takes the backup's place.
    void unfinishedSaveComesBack()
    {
        const QString path = f->dir.filePath("default.msg");
        f->writeFile("default.msg", "the whole new te"); // cut short
        const QString recovery = quillo::recoveryFileFor(path);
#ifdef Q_OS_WIN
        QVERIFY(recovery.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
#else
        QVERIFY(recovery.startsWith(f->state.path()));
#endif
        QVERIFY(QDir().mkpath(QFileInfo(recovery).path()));
        QFile saved(recovery);
        QVERIFY(saved.open(QIODevice::WriteOnly));
        saved.write("the whole new text\r\nof two lines");
        saved.close();
        f->start();
        QVERIFY(f->boxes.shown.isEmpty());
        QCOMPARE(editorText(*f), QString("the whole new text\nof two lines"));
        closeWithF4(*f);
        QCOMPARE(f->readFile("default.msg"), QByteArray("the whole new text\r\nof two lines"));
        QCOMPARE(f->readFile("default.msg.bak"), QByteArray("<missing>"));
        QVERIFY(!QFile::exists(recovery));
    }

    // The working directory at the moment of loading or saving is what counts.
    void otherWorkingDirectory()
    {
        f->writeFile("default.msg", "here");
        QTemporaryDir elsewhere;
        QFile other(elsewhere.filePath("default.msg"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("there");
        other.close();
        QDir::setCurrent(elsewhere.path());
        f->start();
        QCOMPARE(editorText(*f), QString("there"));
        child<QPlainTextEdit>(f->mainWindow(), "messageEdit")->setPlainText("saved there");
        closeWithF4(*f);
        QCOMPARE(f->readFile("default.msg"), QByteArray("here"));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("saved there"));
    }
};

QUILLO_FORMS_TEST_MAIN(PersistenceTest)
#include "tst_persistence.moc"
