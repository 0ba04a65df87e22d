// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Micro-benchmarks of the work Quillo repeats: the clock's tick, a firing, the time
// text, and the message file and window with a large text. Run with `make bench`.
#include "formstest.h"
#include "messagefile.h"
#include "messagelines.h"
#include "wholetext.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimeEdit>

using fakes::Fixture;

namespace {
QByteArray tenMegabytes()
{
    QByteArray file;
    for (int i = 0; i < 100'000; ++i)
        file += QByteArray(98, char('a' + i % 26)) + "\r\n";
    return file;
}
} // namespace

namespace {
// A line of /proc/self/status, such as the peak memory so far.
QByteArray statusLine(const char *name)
{
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &l : status.readAll().split('\n')) {
            if (l.startsWith(name))
                return l.mid(int(qstrlen(name))).simplified();
        }
    }
    return "?";
}
} // namespace

class TickBenchmark : public QObject {
    Q_OBJECT
private slots:
    void timeText()
    {
        const quillo::TimeSettings settings = quillo::timeSettingsFromLocale(QLocale("en_US"));
        const double value = quillo::dayFraction(QTime(13, 4, 5));
        QString text;
        QBENCHMARK {
            text = quillo::formatTime(value, settings);
        }
        QCOMPARE(text, QString("1:04:05 PM"));
    }

    void tickNotFiring()
    {
        Fixture f;
        f.start("x");
        child<QTimer>(f.mainWindow(), "clock")->stop();
        f.clock.now = QTime(9, 0, 0);
        QBENCHMARK {
            f.mainWindow()->onClockTick();
        }
        QVERIFY(!f.messageWindow()->isVisible());
    }

    void tickFiring()
    {
        Fixture f;
        f.start("Meeting in room 4\r\nbring the slides");
        child<QTimer>(f.mainWindow(), "clock")->stop();
        child<QTimeEdit>(f.mainWindow(), "timePicker")->setTime(QTime(9, 0, 0));
        f.clock.now = QTime(9, 0, 0);
        QBENCHMARK {
            f.messageWindow()->hide();
            f.mainWindow()->onClockTick();
        }
        QVERIFY(f.messageWindow()->isVisible());
    }

    void firingWithTenMegabytes()
    {
        Fixture f;
        f.start("x");
        child<QTimer>(f.mainWindow(), "clock")->stop();
        child<QPlainTextEdit>(f.mainWindow(), "messageEdit")
            ->setPlainText(QString(99, u'x').append(u'\n').repeated(100'000));
        child<QTimeEdit>(f.mainWindow(), "timePicker")->setTime(QTime(9, 0, 0));
        f.clock.now = QTime(9, 0, 0);
        QBENCHMARK_ONCE {
            f.mainWindow()->onClockTick();
        }
    }

    // What start-up does with a 10 MB message: read, decode and show it in the editor.
    void loadAndShowTenMegabytes()
    {
        Fixture f;
        f.start(tenMegabytes());
        child<QTimer>(f.mainWindow(), "clock")->stop();
        QBENCHMARK_ONCE {
            f.mainWindow()->loadMessage();
        }
        QVERIFY(f.mainWindow()->messageText().size() > 9'000'000);
    }

    // What F4 does with a 10 MB message: encode it and save it safely.
    void saveTenMegabytes()
    {
        Fixture f;
        f.start(tenMegabytes());
        child<QTimer>(f.mainWindow(), "clock")->stop();
        QBENCHMARK_ONCE {
            f.mainWindow()->saveMessage();
        }
        QCOMPARE(f.readFile("default.msg"), tenMegabytes());
    }

    // Where a message becomes too large for the editor: the time from handing it the text
    // to showing it, one keystroke at its end, a firing that shows it, and the peak memory
    // (of the process so far: run one row at a time for its own). What the size and line
    // limits of the message file rest on.
    void editorWithLargeTexts_data()
    {
        QTest::addColumn<qsizetype>("lineBytes");
        QTest::addColumn<qsizetype>("totalBytes");
        QTest::newRow("10 MB in 100-byte lines") << qsizetype(100) << qsizetype(10'000'000);
        QTest::newRow("10 MiB in 100-byte lines, the most read") << qsizetype(100) << qsizetype(10 << 20);
        QTest::newRow("50 MB in 100-byte lines") << qsizetype(100) << qsizetype(50'000'000);
        QTest::newRow("100 MB in 100-byte lines") << qsizetype(100) << qsizetype(100'000'000);
        QTest::newRow("one line of 64 KiB") << qsizetype(64 << 10) << qsizetype(64 << 10);
        QTest::newRow("one line of 128 KiB") << qsizetype(128 << 10) << qsizetype(128 << 10);
        QTest::newRow("one line of 512 KiB") << qsizetype(512 << 10) << qsizetype(512 << 10);
        QTest::newRow("one line of 1 MiB") << qsizetype(1 << 20) << qsizetype(1 << 20);
    }
    void editorWithLargeTexts()
    {
        QFETCH(qsizetype, lineBytes);
        QFETCH(qsizetype, totalBytes);
        Fixture f;
        f.start("x");
        child<QTimer>(f.mainWindow(), "clock")->stop();
        auto *memo = child<QPlainTextEdit>(f.mainWindow(), "messageEdit");
        QString line(lineBytes - 1, u'a');
        line += u'\n';
        QString text = line.repeated(totalBytes / lineBytes);
        QElapsedTimer shown;
        shown.start();
        quillo::widgets::setWholeText(memo, std::move(text));
        QVERIFY(QTest::qWaitForWindowExposed(f.mainWindow()));
        QCoreApplication::processEvents();
        const qint64 showMs = shown.elapsed();
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Up);
        QTest::keyClick(memo, Qt::Key_End);
        QElapsedTimer typed;
        typed.start();
        QTest::keyClick(memo, Qt::Key_X);
        QCoreApplication::processEvents();
        const qint64 keyMs = typed.elapsed();
        child<QTimeEdit>(f.mainWindow(), "timePicker")->setTime(QTime(9, 0, 0));
        f.clock.now = QTime(9, 0, 0);
        const qsizetype shownSize = quillo::shownMessage(f.mainWindow()->messageText()).size();
        QElapsedTimer fired;
        fired.start();
        f.mainWindow()->onClockTick();
        QCoreApplication::processEvents();
        const qint64 fireMs = fired.elapsed();
        // The message window shows its first screenful at once and takes the rest after.
        const QTextDocument *shownText = child<QPlainTextEdit>(f.messageWindow(), "messageView")->document();
        while (shownText->characterCount() - 1 < shownSize)
            QCoreApplication::processEvents();
        const qint64 allInMs = fired.elapsed();
        const QByteArray peak = statusLine("VmHWM:"), whileShown = statusLine("VmRSS:");
        child<QPushButton>(f.messageWindow(), "okButton")->show();
        child<QPushButton>(f.messageWindow(), "okButton")->click();
        qInfo("shown after %lld ms, a key at the end %lld ms, a firing %lld ms (all of the text in after %lld ms), "
              "peak memory %s, %s while the reminder is up, %s after its OK",
              showMs, keyMs, fireMs, allInMs, peak.constData(), whileShown.constData(),
              statusLine("VmRSS:").constData());
    }

    void messageFileTenMegabytes()
    {
        const QByteArray file = tenMegabytes();
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        QVERIFY(quillo::writeMessageFile(path, file));
        QBENCHMARK {
            const quillo::MessageText text = quillo::decodeMessage(quillo::readMessageFile(path).bytes);
            quillo::writeMessageFile(path, quillo::encodeMessage(text.text, text.encoding));
        }
        QCOMPARE(quillo::readMessageFile(path).bytes, file);
    }
};

QUILLO_FORMS_TEST_MAIN(TickBenchmark)
#include "bench_forms.moc"
