// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop's opener: each document once, and only a few launches at a time.
#include "opener.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Puts a shell script named xdg-open first on PATH, hands 24 file names to the opener, then judges
// it by the two logs the script leaves: the URLs it was given and how many copies were running.
// The logs are read only after the waits, once the launches have ended.
class OpenerTest : public QObject {
    Q_OBJECT
private slots:
    // The desktop's opener: xdg-open (here a stand-in that notes how many of it run at
    // once) gets each file once, as one encoded URL, never more than four at a time.
    void desktopOpenerStartsAFewLaunchers()
    {
        QTemporaryDir bin;
        const QString log = bin.filePath("opened.log"), counts = bin.filePath("counts.log");
        QVERIFY(QDir(bin.path()).mkdir("running"));
        QFile script(bin.filePath("xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Each run marks itself with a file named by its process id before counting, so a count
        // includes the run itself. The sleep makes runs overlap.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "touch '%1/running/'$$\n"
                                    "ls '%1/running' | wc -l >> '%2'\n"
                                    "printf '%s\\n' \"$1\" >> '%3'\n"
                                    "sleep 0.2\n"
                                    "rm '%1/running/'$$\n")
                         .arg(bin.path(), counts, log)
                         .toUtf8());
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
        // A log not yet created reads as empty, so polling can begin before the first launch.
        auto lines = [](const QString &name) {
            QFile f(name);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                               : QStringList();
        };
        QTRY_COMPARE_WITH_TIMEOUT(lines(log).size(), 24, 20'000);
        // The URL is logged before the sleep, so the last runs may still need their folder and
        // PATH.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(bin.filePath("running")).isEmpty(), 5000);
        qputenv("PATH", path);
        QStringList opened = lines(log);
        // Parallel runs log in no fixed order; sorting keeps duplicates, so a file opened twice
        // still fails.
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
