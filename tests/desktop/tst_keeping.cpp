// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The message kept by the real program on a private desktop, driven with the keyboard:
// two copies quitting at once, files whose bytes the text would not write back, typed text
// that outlives an end without a save, and the tray's Exit that gives it up.
#include "desktop.h"

#include <csignal>
#include <unistd.h>

using desktop::Display;
using desktop::Program;
using desktop::waitFor;

namespace {

// A program file that starts Quillo in folder, as a second start from the menu does.
QString startIn(const QTemporaryDir &scripts, const QString &folder)
{
    const QString path = scripts.filePath("start.sh");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral("#!/bin/sh\ncd '%1' && exec '%2'\n")
                    .arg(folder, qEnvironmentVariable("QUILLO_BINARY"))
                    .toUtf8());
    f.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

class KeepingTest : public desktop::TestCase {
    Q_OBJECT
    QTemporaryDir stateHome; // journals and recovery files, shared by the starts of one test

    std::function<void(QProcessEnvironment &)> withState() const
    {
        const QString state = stateHome.path();
        return [state](QProcessEnvironment &env) { env.insert("XDG_STATE_HOME", state); };
    }
    // Types into the message, after whatever it holds: Tab leaves the time picker for it.
    void typeIntoMessage(const Display &on, const QString &main, const QString &text) const
    {
        on.activate(main);
        on.key("Tab");
        on.key("ctrl+End");
        on.run("xdotool", {"type", "--delay", "20", text});
    }
    // The next start in folder, which quits at once with F4: what it showed is saved.
    void startAgainAndQuit(const QString &folder) const
    {
        QTemporaryDir scripts;
        Program next(*display, {}, false, withState(), startIn(scripts, folder));
        const QString main = next.mainWindow();
        QVERIFY(!main.isEmpty());
        display->activate(main);
        display->key("F4");
        QVERIFY(next.finished());
    }
    // The text a running copy keeps in its journal (a moment after typing paused) ends with
    // `tail`: what was typed reached that copy.
    bool journalEndsWith(qint64 pid, const QByteArray &tail) const
    {
        const QDir state(stateHome.path() + "/quillo");
        for (const QString &name : state.entryList({QStringLiteral("journal-*-%1.msg").arg(pid)}, QDir::Files)) {
            QFile journal(state.filePath(name));
            if (journal.open(QIODevice::ReadOnly) && journal.readAll().endsWith(tail))
                return true;
        }
        return false;
    }

private slots:
    // Two copies in one folder with a long message, F4 to each a moment apart, again and
    // again: neither text is ever lost, one is in the file and the other in the backup.
    void twoCopiesQuittingTogether()
    {
        const QByteArray message = QByteArray("a line of a long message\r\n").repeated(240'000); // 6 MB
        for (int trial = 0; trial < 20; ++trial) {
            Program first(*display, message, true, withState());
            QTemporaryDir scripts;
            Program second(*display, {}, false, withState(), startIn(scripts, first.dir()));
            const QString firstMain = first.mainWindow(15000), secondMain = second.mainWindow(15000);
            QVERIFY(!firstMain.isEmpty() && !secondMain.isEmpty());
            // On a busy desktop a window may not have the keyboard yet when typing starts:
            // the race is the point here, not the typing, so a word is typed again until it is
            // in. Both copies are typed into before their journals are awaited, so that their
            // pauses in typing run out together.
            struct Copy {
                const Program &program;
                QString main;
                QByteArray word;
            };
            const Copy copies[] = {{first, firstMain, "FIRST"}, {second, secondMain, "SECOND"}};
            const auto reached = [&](const Copy &copy) { return journalEndsWith(copy.program.pid(), copy.word); };
            bool typed = false;
            for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
                for (const Copy &copy : copies) {
                    if (!reached(copy))
                        typeIntoMessage(*display, copy.main, QString::fromLatin1(copy.word));
                }
                typed = waitFor([&] { return reached(copies[0]) && reached(copies[1]); }, 8000);
            }
            QVERIFY2(typed, "the typing never reached both copies");
            display->activate(firstMain);
            display->key("F4");
            display->activate(secondMain);
            display->key("F4");
            QVERIFY(first.finished(20000));
            QVERIFY(second.finished(20000));
            const QByteArray kept = first.file("default.msg").right(16) + "|" + first.file("default.msg.bak").right(16);
            QVERIFY2(kept.contains("FIRST") && kept.contains("SECOND"),
                     qPrintable(QString("trial %1: %2").arg(trial).arg(QString::fromLatin1(kept))));
        }
    }

    // Started and closed with F4, nothing typed: bytes the text would not write back as they
    // were are in the backup; those it writes back exactly are left without one.
    void filesTheTextWouldNotWriteBack_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<bool>("backedUp");
        const QByteArray utf16("\xFF\xFE"
                               "H\0i\0\r\0\n\0!\0",
                               12);
        QTest::newRow("UTF-16 with its mark") << utf16 << utf16 << false;
        QTest::newRow("a zero byte") << QByteArray("before\0after", 12) << QByteArray("before") << true;
        QTest::newRow("LF line breaks") << QByteArray("one\ntwo") << QByteArray("one\r\ntwo") << true;
    }
    void filesTheTextWouldNotWriteBack()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        QFETCH(bool, backedUp);
        Program quillo(*display, file, true, withState());
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        display->activate(main);
        display->key("F4");
        QVERIFY(quillo.finished());
        QCOMPARE(quillo.file("default.msg"), saved);
        QCOMPARE(quillo.file("default.msg.bak"), backedUp ? file : QByteArray("<missing>"));
    }

    // Text typed and never saved, the program then ended without its close: the next start
    // in that folder shows it, and its F4 keeps what the file held in the backup.
    void typedTextOutlivesAnEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("killed once typing paused") << "SIGKILL";
        QTest::newRow("ended by the system right after typing") << "SIGTERM";
        QTest::newRow("hung up right after typing") << "SIGHUP";
        QTest::newRow("the X server gone right after typing") << "X";
    }
    void typedTextOutlivesAnEnd()
    {
        QFETCH(QString, end);
        auto own = std::make_unique<desktop::Openbox>();
        QVERIFY(own->isValid());
        Program quillo(*own, "start", true, withState());
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        typeIntoMessage(*own, main, " typed words");
        if (end == "SIGKILL") {
            // The journal follows a pause in typing.
            QVERIFY2(waitFor([&] { return journalEndsWith(quillo.pid(), " typed words"); }, 10000),
                     "the typing was not kept in the journal");
            kill(pid_t(quillo.pid()), SIGKILL);
        } else if (end == "X") {
            own->killServer();
        } else {
            kill(pid_t(quillo.pid()), end == "SIGTERM" ? SIGTERM : SIGHUP);
        }
        QVERIFY(quillo.finished());
        QCOMPARE(quillo.file("default.msg"), QByteArray("start"));

        startAgainAndQuit(quillo.dir());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(quillo.file("default.msg"), QByteArray("start typed words"));
        QCOMPARE(quillo.file("default.msg.bak"), QByteArray("start"));
        // Nothing is left but the save lock of the message file, which stays for the next save.
        QStringList left = QDir(stateHome.path() + "/quillo").entryList(QDir::Files);
        left.removeIf([](const QString &name) { return name.startsWith("lock-"); });
        QCOMPARE(left, QStringList());
    }

    // The system's request to end is honoured whatever is on the screen: the box of a
    // first start (no file), the box of a file too large to read, the file dialog, the About
    // box, the box of a failed save. What was typed before is in the journal for the next
    // start.
    void anEndRequestEndsItWhateverIsOnScreen_data()
    {
        QTest::addColumn<QString>("onScreen");
        QTest::addColumn<int>("signal");
        QTest::newRow("the first start's box, SIGTERM") << "first start" << SIGTERM;
        QTest::newRow("the box of a file too large to read, SIGHUP") << "too large" << SIGHUP;
        QTest::newRow("the file dialog after typing, SIGTERM") << "file dialog" << SIGTERM;
        QTest::newRow("the About box after typing, SIGHUP") << "about box" << SIGHUP;
        QTest::newRow("a failed save's box after typing, SIGTERM") << "save box" << SIGTERM;
    }
    void anEndRequestEndsItWhateverIsOnScreen()
    {
        QFETCH(QString, onScreen);
        QFETCH(int, signal);
        const QByteArray tooLarge(10 * 1024 * 1024 + 1, 'x');
        Program quillo(*display, onScreen == "too large" ? tooLarge : QByteArray("kept"), onScreen != "first start",
                       withState());
        const bool typed = onScreen != "first start" && onScreen != "too large";
        if (typed) {
            const QString main = quillo.mainWindow();
            QVERIFY(!main.isEmpty());
            typeIntoMessage(*display, main, " typed");
            if (onScreen == "file dialog") {
                display->key("F3");
                QVERIFY2(!quillo.windowNamed("Open", 8000).isEmpty(), "no file dialog");
            } else if (onScreen == "about box") {
                // The editor's own menu ends in the help menu's entries; About is the last.
                const QStringList before = display->visibleWindowsOf(quillo.pid());
                display->key("Menu");
                QVERIFY2(waitFor([&] { return display->visibleWindowsOf(quillo.pid()).size() > before.size(); }),
                         "no menu came up");
                display->key("Up");
                display->key("Return");
                QVERIFY2(!quillo.windowNamed("About", 8000).isEmpty(), "no About box");
            } else {
                // A folder where the file was: the save cannot replace it.
                QVERIFY(QFile::remove(quillo.dir() + "/default.msg"));
                QVERIFY(QDir(quillo.dir()).mkdir("default.msg"));
                display->key("F4");
                QVERIFY2(!quillo.windowNamed("Error!", 8000).isEmpty(), "no box for the failed save");
            }
        } else {
            QVERIFY2(!quillo.windowNamed("Error!", 8000).isEmpty(), "no box at the start");
        }
        kill(pid_t(quillo.pid()), signal);
        QVERIFY2(quillo.finished(2000), "the program did not end");
        QCOMPARE(quillo.process().exitCode(), 0);
        if (!typed)
            return;
        if (onScreen == "save box") {
            QVERIFY(QDir(quillo.dir()).rmdir("default.msg"));
            QVERIFY(QFile(quillo.dir() + "/default.msg").open(QIODevice::WriteOnly)); // empty
        }
        startAgainAndQuit(quillo.dir());
        QCOMPARE(quillo.file("default.msg"), QByteArray("kept typed"));
    }

    // The tray's Exit gives up what was typed since the last save, journal and all.
    void trayExitGivesUpTheText()
    {
        Program quillo(*display, "kept", true, withState());
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        QVERIFY(!quillo.dockedTrayIcon().isEmpty());
        typeIntoMessage(*display, main, " lost");
        QVERIFY2(waitFor([&] { return journalEndsWith(quillo.pid(), " lost"); }, 10000),
                 "the typing was not kept in the journal");
        QVERIFY2(quillo.openTrayMenu(), "the tray menu did not open");
        display->key("Up");
        display->key("Return");
        QVERIFY(quillo.finished());
        QCOMPARE(quillo.process().exitCode(), 0);

        startAgainAndQuit(quillo.dir());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(quillo.file("default.msg"), QByteArray("kept"));
        QCOMPARE(quillo.file("default.msg.bak"), QByteArray("<missing>"));
    }
};

QTEST_MAIN(KeepingTest)
#include "tst_keeping.moc"
