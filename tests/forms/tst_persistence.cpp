// The message is loaded at start and saved by an orderly close, never by the tray's Exit.
#include "formstest.h"

#include <QPlainTextEdit>
#include <QTextDocument>

using fakes::Fixture;
using quillo::platform::MessageIcon;

namespace {
QString editorText()
{
    return Form1->messageText();
}
void closeWithF4()
{
    QVERIFY(Fixture::activate(Form1));
    QTest::keyClick(Form1, Qt::Key_F4);
    QVERIFY(!Form1->isVisible());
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
        f->boxes.onShow = [&] { mainWindowShown = Form1->isVisible(); };
        f->start();
        QCOMPARE(f->boxes.shown.size(), 1);
        QCOMPARE(f->boxes.shown[0].text, QString("Cannot open/read config file..."));
        QCOMPARE(f->boxes.shown[0].caption, QString("Error!"));
        QCOMPARE(f->boxes.shown[0].icon, MessageIcon::None);
        QCOMPARE(f->boxes.shown[0].owner, Form1);
        QVERIFY(!mainWindowShown); // during start-up, before the window shows
        QCOMPARE(editorText(), QString(" New message"));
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
        QCOMPARE(editorText(), editor);
    }

    void editF4AndRestart()
    {
        f->start("old");
        child<QPlainTextEdit>(Form1, "Memo1")->setPlainText(QString::fromUtf8("new text\nwith ümlauts\n"));
        closeWithF4();
        QCOMPARE(f->readFile("default.msg"), QByteArray("new text\r\nwith \xc3\xbcmlauts\r\n"));
        f->restart();
        QCOMPARE(editorText(), QString::fromUtf8("new text\nwith ümlauts\n"));
    }

    void byteForByteAfterLoadAndSave_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("LF becomes CR LF") << QByteArray("a\nb") << QByteArray("a\r\nb");
        QTest::newRow("8-bit bytes kept") << QByteArray("Gr\xfc\xdf\x93\r\n") << QByteArray("Gr\xfc\xdf\x93\r\n");
        QTest::newRow("no-break space kept") << QByteArray("a\xc2\xa0" "b") << QByteArray("a\xc2\xa0" "b");
    }
    void byteForByteAfterLoadAndSave()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        f->start(file);
        closeWithF4();
        QCOMPARE(f->readFile("default.msg"), saved);
    }

    void trayExitDoesNotSave()
    {
        f->start("as saved");
        child<QPlainTextEdit>(Form1, "Memo1")->setPlainText("edited");
        child<QAction>(Form1, "Exit1")->trigger();
        f->restart();
        QCOMPARE(editorText(), QString("as saved"));
    }

    void emptyEditorGivesAnEmptyFile()
    {
        f->start("something");
        child<QPlainTextEdit>(Form1, "Memo1")->clear();
        closeWithF4();
        QCOMPARE(QFileInfo(f->dir.filePath("default.msg")).size(), 0);
        f->restart();
        QVERIFY(f->boxes.shown.isEmpty());
        QCOMPARE(editorText(), QString());
    }

    void folderOfThatName()
    {
        QVERIFY(QDir(f->dir.path()).mkdir("default.msg"));
        f->start();
        QCOMPARE(f->boxes.shown.size(), 1);
        QCOMPARE(f->boxes.shown[0].text, QString("Cannot open/read config file..."));
        closeWithF4(); // the close goes on after the box
        QCOMPARE(f->boxes.shown.size(), 2);
        QCOMPARE(f->boxes.shown[1].text, QString("Cannot save config file..."));
        QCOMPARE(f->boxes.shown[1].caption, QString("Error!"));
        QCOMPARE(f->boxes.shown[1].icon, MessageIcon::None);
        QVERIFY(QFileInfo(f->dir.filePath("default.msg")).isDir());
    }

    // Two copies in one folder share the file: the last orderly close wins.
    void lastCloseWins()
    {
        f->start("start");
        child<QPlainTextEdit>(Form1, "Memo1")->setPlainText("first copy");
        closeWithF4();
        f->restart();
        QCOMPARE(editorText(), QString("first copy"));
        child<QPlainTextEdit>(Form1, "Memo1")->setPlainText("second copy");
        closeWithF4();
        QCOMPARE(f->readFile("default.msg"), QByteArray("second copy"));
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
        QCOMPARE(editorText(), QString("there"));
        child<QPlainTextEdit>(Form1, "Memo1")->setPlainText("saved there");
        closeWithF4();
        QCOMPARE(f->readFile("default.msg"), QByteArray("here"));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("saved there"));
    }
};

QUILLO_FORMS_TEST_MAIN(PersistenceTest)
#include "tst_persistence.moc"
