// Opening many documents: in order, each once, and only a few launches at a time.
#include "services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using quillo::platform::OpenQueue;

namespace {
QUrl numbered(int i)
{
    return QUrl::fromLocalFile(QStringLiteral("/files/%1.txt").arg(i, 3, 10, QChar(u'0')));
}

// A launcher that only writes down what it was asked and keeps its "done" for later.
struct Launches {
    QList<QUrl> started;
    QList<std::function<void()>> pending;
    bool doneAtOnce = false;
    OpenQueue::Launcher launcher()
    {
        return [this](const QUrl &url, std::function<void()> done) {
            started.append(url);
            if (doneAtOnce)
                done();
            else
                pending.append(std::move(done));
        };
    }
};
} // namespace

class OpenerTest : public QObject {
    Q_OBJECT
private slots:
    void aFewAtATimeInOrder()
    {
        Launches launches;
        OpenQueue queue(launches.launcher(), 4, 60'000);
        for (int i = 0; i < 500; ++i)
            queue.open(numbered(i));
        QCOMPARE(launches.started.size(), 4);
        QCOMPARE(queue.running(), 4);
        QCOMPARE(queue.waiting(), 496);
        // Each finished launch lets the next one start; a second report changes nothing.
        launches.pending[1]();
        launches.pending[1]();
        launches.pending[0]();
        QCOMPARE(launches.started.size(), 6);
        while (launches.started.size() < 500) {
            const qsizetype before = launches.started.size();
            for (qsizetype i = before - queue.running(); i < before; ++i)
                launches.pending[i]();
            QVERIFY(queue.running() <= 4);
        }
        QList<QUrl> expected;
        for (int i = 0; i < 500; ++i)
            expected << numbered(i);
        QCOMPARE(launches.started, expected);
    }

    // A launcher that never reports (it waits for the program it started) holds its place
    // for the longest time only.
    void heldForTheLongestTimeAtMost()
    {
        Launches launches;
        OpenQueue queue(launches.launcher(), 4, 100);
        for (int i = 0; i < 10; ++i)
            queue.open(numbered(i));
        QCOMPARE(launches.started.size(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(launches.started.size(), 8, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(launches.started.size(), 10, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(queue.running(), 0, 2000);
        // A late report of a launch whose time ran out starts nothing twice.
        launches.pending[0]();
        QCOMPARE(launches.started.size(), 10);
    }

    void launchesThatFinishAtOnce()
    {
        Launches launches;
        launches.doneAtOnce = true;
        OpenQueue queue(launches.launcher(), 4, 60'000);
        for (int i = 0; i < 50; ++i)
            queue.open(numbered(i));
        QCOMPARE(launches.started.size(), 50);
        QCOMPARE(launches.started.constLast(), numbered(49));
        QCOMPARE(queue.running(), 0);
    }

    // The desktop's opener: xdg-open (here a stand-in that notes how many of it run at
    // once) gets each file once, as one encoded URL, never more than four at a time.
    void desktopOpenerStartsAFewLaunchers()
    {
        QTemporaryDir bin;
        const QString log = bin.filePath("opened.log"), counts = bin.filePath("counts.log");
        QVERIFY(QDir(bin.path()).mkdir("running"));
        QFile script(bin.filePath("xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "touch '%1/running/'$$\n"
                                    "ls '%1/running' | wc -l >> '%2'\n"
                                    "printf '%s\\n' \"$1\" >> '%3'\n"
                                    "sleep 0.2\n"
                                    "rm '%1/running/'$$\n")
                         .arg(bin.path(), counts, log).toUtf8());
        script.close();
        QFile::setPermissions(script.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

        QStringList files, expected;
        for (int i = 0; i < 24; ++i) {
            files << QStringLiteral("/files/%1 #%2%20.txt").arg(i).arg(i);
            expected << QString::fromLatin1(QUrl::fromLocalFile(files.constLast()).toEncoded());
        }
        for (const QString &file : files)
            quillo::platform::opener().openFile(file, nullptr);
        auto lines = [](const QString &name) {
            QFile f(name);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                               : QStringList();
        };
        QTRY_COMPARE_WITH_TIMEOUT(lines(log).size(), 24, 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(QDir(bin.filePath("running")).isEmpty(), 5000);
        qputenv("PATH", path);
        QStringList opened = lines(log);
        opened.sort();
        expected.sort();
        QCOMPARE(opened, expected);
        int most = 0;
        for (const QString &count : lines(counts))
            most = qMax(most, count.trimmed().toInt());
        QVERIFY2(most >= 1 && most <= 4, qPrintable(QString("%1 at once").arg(most)));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    OpenerTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_opener.moc"
