// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program on a private X display with openbox and tint2, driven like a user.
#include "desktop.h"

#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using desktop::ActiveWindowLog;
using desktop::Openbox;
using desktop::Program;
using desktop::waitFor;

class DesktopTest : public desktop::TestCase {
    Q_OBJECT

    QString pixel(int x, int y) const { return display->pixel(x, y); }
    // A private desktop configuration whose default program for a file type only writes
    // down what it was asked to open, in opened.log beside it.
    // With busy, it takes that long each time, and writes down in launches.log when the
    // launcher that started it began (its parent, in clock ticks since boot) and when it
    // ended (seconds since boot).
    static std::function<void(QProcessEnvironment &)> recordOpened(const QTemporaryDir &xdg, const QString &type,
                                                                   const QString &busy = QString())
    {
        const QString log = xdg.filePath("opened.log");
        const QString recorder = xdg.filePath("record.sh");
        const QString began = busy.isEmpty() ? QString() : QStringLiteral("began=$(cut -d' ' -f22 /proc/$PPID/stat)\n");
        const QString wait =
            busy.isEmpty()
                ? QString()
                : QStringLiteral("sleep %1\nprintf '%s %s\\n' \"$began\" \"$(cut -d' ' -f1 /proc/uptime)\" >> '%2'\n")
                      .arg(busy, xdg.filePath("launches.log"));
        writeText(recorder, QStringLiteral("#!/bin/sh\n%2for f in \"$@\"; do printf '%s\\n' \"$f\" >> '%1'; done\n%3")
                                .arg(log, began, wait));
        QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(xdg.filePath("data/applications"));
        QDir().mkpath(xdg.filePath("config"));
        writeText(xdg.filePath("data/applications/quillo-recorder.desktop"),
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=Recorder\nExec=%1 %f\nMimeType=%2;\n")
                      .arg(recorder, type));
        writeText(xdg.filePath("config/mimeapps.list"),
                  QStringLiteral("[Default Applications]\n%1=quillo-recorder.desktop\n").arg(type));
        const QString data = xdg.filePath("data"), config = xdg.filePath("config");
        return [data, config](QProcessEnvironment &env) {
            env.insert("XDG_DATA_HOME", data);
            env.insert("XDG_CONFIG_HOME", config);
            env.insert("XDG_DATA_DIRS", data + ":/usr/share");
            env.remove("XDG_CURRENT_DESKTOP");
            env.remove("DESKTOP_SESSION");
        };
    }

    static QStringList linesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }

    static void writeText(const QString &path, const QString &text)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // A program file that prepares the folder it is started in with shell commands (as
    // root) and then becomes Quillo; with asNobody, Quillo runs as the ordinary user 65534.
    static QString startScript(const QTemporaryDir &where, const QString &setUp, bool asNobody = false)
    {
        const QString path = where.filePath("start.sh");
        writeText(path, QStringLiteral("#!/bin/sh\nset -e\n%1\nexec %2'%3'\n")
                            .arg(setUp, asNobody ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "",
                                 qEnvironmentVariable("QUILLO_BINARY")));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // What the ordinary user 65534 needs of its own: a home and a runtime folder.
    static std::function<void(QProcessEnvironment &)> nobodysFolders(const QTemporaryDir &home,
                                                                     const QTemporaryDir &runtime)
    {
        for (const QTemporaryDir *dir : {&home, &runtime}) {
            if (chown(QFile::encodeName(dir->path()).constData(), 65534, 65534) != 0)
                qWarning("cannot give %s to the ordinary user", qPrintable(dir->path()));
        }
        const QString homePath = home.path(), runtimePath = runtime.path();
        return [homePath, runtimePath](QProcessEnvironment &env) {
            env.insert("HOME", homePath);
            env.insert("XDG_RUNTIME_DIR", runtimePath);
            env.remove("XDG_STATE_HOME");
        };
    }
    // Answers the program's "Error!" box with Return; false when none came.
    bool answerErrorBox(const Program &quillo, int timeoutMs = 8000) const
    {
        const QString box = quillo.windowNamed("Error!", timeoutMs);
        if (box.isEmpty())
            return false;
        display->activate(box);
        display->key("Return");
        return waitFor([&] { return !quillo.shows(box); });
    }
    void typeText(const QString &text) const { display->run("xdotool", {"type", "--delay", "30", text}); }

    // Types the set time into the main window, then chooses the named files in the real
    // file dialog (F3) by typing their quoted names, as a person does.
    void setTimeAndChooseFiles(const Program &quillo, const QTime &at, const QStringList &names, int typeDelayMs)
    {
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        display->activate(main);
        display->type(at.toString("HHmmss"));
        display->key("F3");
        QString dialog;
        QVERIFY(waitFor([&] {
            for (const QString &id : display->visibleWindowsOf(quillo.pid()))
                if (!display->windowName(id).startsWith("Current time") && display->windowName(id) != "Quillo")
                    dialog = id;
            return !dialog.isEmpty();
        }));
        display->activate(dialog);
        display->run("xdotool", {"type", "--delay", QString::number(typeDelayMs), "\"" + names.join("\" \"") + "\""});
        display->key("Return");
        QVERIFY(waitFor([&] { return !quillo.shows(dialog); }));
    }

private slots:
    void startsCentredWithOneTaskbarEntry()
    {
        Program quillo(*display, " New message");
        const QString main = quillo.mainWindow();
        QVERIFY2(!main.isEmpty(), "the main window did not appear");
        QVERIFY(QRegularExpression("^Current time: \\d\\d:\\d\\d:\\d\\d$").match(display->windowName(main)).hasMatch());

        QCOMPARE(display->geometry(main).size(), QSize(438, 104));
        // Centred on the 1280 x 800 screen, frame and title bar included, from the moment
        // it is first seen: no second move once the window manager has framed it.
        const QRect frame = display->frameOf(main);
        QVERIFY2(frame.height() > 104, "the window manager put no title bar on it");
        QCOMPARE(frame.topLeft(), QPoint((1280 - frame.width()) / 2, (800 - frame.height()) / 2));

        // One taskbar entry for the program, titled with its name.
        QStringList shown;
        for (const QString &id : display->clientList()) {
            if (display->property(id, "_NET_WM_PID").section('=', 1).trimmed().toLongLong() != quillo.pid())
                continue;
            if (!display->property(id, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"))
                shown << display->windowName(id);
        }
        QCOMPARE(shown, QStringList{"Quillo"});

        // The icon docks in the panel's notification area.
        QVERIFY(!quillo.dockedTrayIcon().isEmpty());
    }

    void hideIntoTheTrayAndBack()
    {
        Program quillo(*display, " New message");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        const QString tray = quillo.dockedTrayIcon();
        QVERIFY(!tray.isEmpty());
        const QRect before = display->geometry(main);

        QVERIFY2(quillo.hideWithF2(main, tray),
                 qPrintable(display->visibleWindowsOf(quillo.pid()).join(",") + " tray " + tray));

        display->click(display->geometry(tray).center(), 1, 2);
        QVERIFY(!quillo.mainWindow(3000).isEmpty());
        QCOMPARE(display->geometry(main), before);
    }

    void exitKeySavesAndEnds()
    {
        Program quillo(*display, "old text");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        display->activate(main);
        display->key("Tab");
        display->run("xdotool", {"type", "--delay", "20", "typed"});
        display->key("F4");
        QVERIFY(quillo.finished());
        QCOMPARE(quillo.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(quillo.process().exitCode(), 0);
        QVERIFY2(quillo.file("default.msg").contains("typed"), quillo.file("default.msg").constData());
    }

    void trayExitEndsWithoutSaving()
    {
        Program quillo(*display, "kept");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        QVERIFY(!quillo.dockedTrayIcon().isEmpty());
        display->activate(main);
        display->key("Tab");
        display->run("xdotool", {"type", "--delay", "20", "lost"});
        QVERIFY2(quillo.openTrayMenu(), "the tray menu did not open");
        display->key("Up");
        display->key("Return");
        QVERIFY(quillo.finished());
        QCOMPARE(quillo.process().exitCode(), 0);
        QCOMPARE(quillo.file("default.msg"), QByteArray("kept"));
    }

    // Set a few seconds ahead through the keyboard, hide, and wait for the message.
    void reminderFiresOnTop()
    {
        Program quillo(*display, " Call the dentist\r\nBring the blue folder");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        QVERIFY(!quillo.dockedTrayIcon().isEmpty());
        // The time picker has the focus, its hours selected; each full field moves on.
        const QTime at = setReminder(main, 5);
        desktop::documentationShot(*display, 1100, "main-window.png", display->frameOf(main));
        display->key("F2");
        QVERIFY(waitFor([&] { return quillo.mainWindow(0).isEmpty(); }));

        const QString message = quillo.windowNamed("Form2", 12000);
        QVERIFY2(!message.isEmpty(), "the message window did not appear");
        const QTime firedAt = QTime::currentTime();
        // Never before its second. Which tick fires is checked against a fake clock in the
        // window tests; here the X server and the window manager share a machine that may
        // be busy, and a window they are slow to map can show a second or two late.
        QVERIFY2(at.secsTo(firedAt) >= 0 && at.secsTo(firedAt) <= 3,
                 qPrintable(at.toString() + " / " + firedAt.toString()));
        QVERIFY(!quillo.mainWindow(2000).isEmpty());
        QVERIFY(display->property(message, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
        // Centred on the 1280 x 800 desktop, with its navy rim and grey text panel.
        QCOMPARE(display->geometry(message), QRect(376, 288, 527, 223));
        QCOMPARE(pixel(376, 288), QString("0,0,128"));
        QCOMPARE(pixel(376 + 3 + 400, 288 + 3 + 150), QString("239,239,239"));

        // The OK button comes five seconds after the first showing.
        const QPoint ok(376 + 1 + 450 + 60, 288 + 1 + 191 + 13);
        QCOMPARE(pixel(ok.x(), ok.y()), QString("0,0,128"));
        QVERIFY(waitFor([&] { return pixel(ok.x(), ok.y()) != QString("0,0,128"); }, 9000));
        QVERIFY2(firedAt.msecsTo(QTime::currentTime()) >= 4000, "the OK button came too early");
        desktop::documentationShot(*display, 1100, "message-window.png", QRect(376, 288, 527, 223));
        display->clickOnce(ok);
        QVERIFY(waitFor([&] { return !quillo.shows(message); }));
    }

    // The message window is above every window while Quillo is active; when another
    // program is activated it steps back to just above Quillo's own windows, and it is on
    // top again once Quillo is active again.
    void messageWindowStepsBackForAnotherProgram()
    {
        Program quillo(*display, "on top");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        setReminder(main, 4);
        const QString message = quillo.windowNamed("Form2", 12000);
        QVERIFY2(!message.isEmpty(), "the message window did not appear");
        auto above = [&] { return display->property(message, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"); };
        auto stackedOver = [&](const QString &upper, const QString &lower) {
            const QStringList order = display->stackingOrder();
            return order.indexOf(upper) > order.indexOf(lower);
        };
        QVERIFY(above());

        // Another program, over the top of the message window (not over the main window),
        // clicked as a person does.
        display->start("xmessage", {"-buttons", "", "-geometry", "600x40+340+270", "another program"});
        QString other;
        QVERIFY(waitFor([&] {
            const QStringList found = display->windowsByClass("xmessage");
            other = found.isEmpty() ? QString() : found.constLast();
            return !other.isEmpty() && display->geometry(other).width() >= 600
                   && display->stackingOrder().contains(other);
        }));
        display->click(display->geometry(other).topLeft() + QPoint(20, 20));
        QVERIFY2(waitFor([&] { return !above() && stackedOver(other, message); }),
                 qPrintable(display->property(message, "_NET_WM_STATE")));
        QVERIFY(stackedOver(message, main)); // still above Quillo's own window

        display->click(display->frameOf(main).topLeft() + QPoint(60, 60));
        QVERIFY2(waitFor([&] { return above() && stackedOver(message, other); }),
                 qPrintable(display->property(message, "_NET_WM_STATE")));
    }

    // At a firing the message window becomes the active window, once, wherever the keyboard
    // was: no other window of Quillo is made active on the way, keys pressed then reach
    // nothing (the message view is read-only), and Return, once OK is there, presses it.
    void theReminderIsActiveOnce_data()
    {
        QTest::addColumn<bool>("hidden"); // in the notification area, else behind another program
        QTest::newRow("hidden in the notification area") << true;
        QTest::newRow("behind another program") << false;
    }
    void theReminderIsActiveOnce()
    {
        QFETCH(bool, hidden);
        Program quillo(*display, "Water the plants");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        const QString tray = quillo.dockedTrayIcon();
        QVERIFY(!tray.isEmpty());
        setReminder(main, 4);
        std::optional<desktop::AnotherProgram> another;
        if (hidden) {
            QVERIFY(quillo.hideWithF2(main, tray));
        } else {
            const QString other = another.emplace(*display).window();
            QVERIFY2(!other.isEmpty(), "the other program's window did not come");
            display->click(display->geometry(other).topLeft() + QPoint(20, 20));
            QVERIFY(waitFor([&] { return ActiveWindowLog(*display).active() == other; }));
        }
        ActiveWindowLog log(*display);
        const QString message = quillo.windowNamed("Form2", 12000);
        QVERIFY2(!message.isEmpty(), "the message window did not appear");
        display->type("zz");
        // Where OK comes, the navy of the window until it does.
        const QPoint ok(376 + 1 + 450 + 60, 288 + 1 + 191 + 13);
        QVERIFY2(waitFor([&] { return pixel(ok.x(), ok.y()) == QString("0,0,128"); }), "the window was not drawn");
        QVERIFY2(waitFor([&] { return pixel(ok.x(), ok.y()) != QString("0,0,128"); }, 9000), "OK did not come");
        const QStringList active = log.windows();
        QVERIFY2(active == QStringList{message},
                 qPrintable("made active: " + active.join(", ") + "; the message window is " + message
                            + ", the main window " + main));
        display->key("Return");
        QVERIFY2(waitFor([&] { return !quillo.shows(message); }), "Return did not press OK");

        display->activate(main);
        display->key("F4");
        QVERIFY(quillo.finished());
        QCOMPARE(quillo.file("default.msg"), QByteArray("Water the plants"));
    }

    // Files chosen in the real dialog reach their default program through the desktop's
    // opener, once, with their names intact.
    void chosenFilesOpenAtTheReminder()
    {
        QTemporaryDir xdg;
        const QString log = xdg.filePath("opened.log");
        Program quillo(*display, "files", true, recordOpened(xdg, "text/plain"));
        const QStringList names{"a b.txt", "$(touch pwned);#%.txt"};
        for (const QString &name : names)
            writeText(QDir(quillo.dir()).filePath(name), "some text\n");
        setTimeAndChooseFiles(quillo, QTime::currentTime().addSecs(9), names, 20);
        if (QTest::currentTestFailed())
            return;
        display->key("F2");

        QVERIFY2(waitFor([&] { return QFile::exists(log); }, 15000), "nothing was opened");
        QThread::msleep(2500); // past the set second: nothing more may come
        QFile opened(log);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QStringList expected;
        for (const QString &name : names)
            expected << QDir(quillo.dir()).filePath(name);
        // Each opener runs on its own, so the log's order is theirs; each name comes once.
        QStringList got = QString::fromUtf8(opened.readAll()).split('\n', Qt::SkipEmptyParts);
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);
        QVERIFY(!QFile::exists(QDir(quillo.dir()).filePath("pwned")));
    }

    // Names typed in the file dialog are taken as typed: one without a dot that exists, and
    // one that does not exist yet and is made before the reminder. Both are opened then.
    void typedNamesAreTakenAsTyped()
    {
        QTemporaryDir xdg;
        const QString log = xdg.filePath("opened.log");
        Program quillo(*display, "typed names", true, recordOpened(xdg, "text/plain"));
        writeText(QDir(quillo.dir()).filePath("notes"), "some text\n");
        const QStringList names{"notes", "later.txt"};
        setTimeAndChooseFiles(quillo, QTime::currentTime().addSecs(9), names, 20);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(quillo.windowNamed("Error!", 500).isEmpty(), "the dialog refused a name");
        writeText(QDir(quillo.dir()).filePath("later.txt"), "made after it was chosen\n");
        display->key("F2");
        QVERIFY2(waitFor([&] { return linesOf(log).size() >= 2; }, 15000), qPrintable(linesOf(log).join(", ")));
        QStringList got = linesOf(log);
        got.sort();
        QCOMPARE(got, (QStringList{QDir(quillo.dir()).filePath("later.txt"), QDir(quillo.dir()).filePath("notes")}));
    }

    // Many files chosen at once open at the reminder, each once, with no more than four
    // launches in flight at a time.
    void manyFilesAFewAtATime()
    {
        QTemporaryDir xdg;
        const QString log = xdg.filePath("opened.log");
        Program quillo(*display, "many files", true, recordOpened(xdg, "text/plain", "0.4"));
        QStringList names;
        for (int i = 1; i <= 40; ++i) {
            names << QString::number(i) + ".txt";
            writeText(QDir(quillo.dir()).filePath(names.constLast()), "some text\n");
        }
        const QTime at = QTime::currentTime().addSecs(15);
        setTimeAndChooseFiles(quillo, at, names, 10);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(QTime::currentTime() < at, "choosing took longer than planned");
        display->key("F2");

        QVERIFY2(waitFor([&] { return linesOf(log).size() >= 40; }, 40000),
                 qPrintable(QString("%1 of 40 opened").arg(linesOf(log).size())));
        QThread::msleep(1500); // nothing more may come
        QStringList expected;
        for (const QString &name : names)
            expected << QDir(quillo.dir()).filePath(name);
        QStringList got = linesOf(log);
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);
        // The promise: at most four launches in flight, each until its launcher ends or for
        // two seconds, whichever comes first. Read from the launchers' own start (when the
        // program forked them) and the end each opener wrote down (no later than its launcher's
        // end), a busy machine can only make the program look more careful than it is.
        struct Launch {
            double began, ended;
        };
        QList<Launch> launches;
        const double tick = 1.0 / double(sysconf(_SC_CLK_TCK));
        for (const QString &line : linesOf(xdg.filePath("launches.log")))
            launches.append({line.section(' ', 0, 0).toDouble() * tick, line.section(' ', 1, 1).toDouble()});
        QCOMPARE(launches.size(), 40);
        const double slack = 0.05;
        for (const Launch &next : std::as_const(launches)) {
            const auto inFlight = std::count_if(launches.cbegin(), launches.cend(), [&](const Launch &earlier) {
                return &earlier != &next && earlier.began <= next.began && earlier.began > next.began - 2.0 + slack
                       && earlier.ended > next.began + slack;
            });
            QVERIFY2(
                inFlight <= 3,
                qPrintable(
                    QString("a launch at %1 s with %2 others in flight").arg(next.began, 0, 'f', 2).arg(inFlight)));
        }
    }

    // The program is stopped (as a stall or a suspend would) across the set second: it
    // fires as soon as it runs again.
    void stoppedAcrossTheSetSecond()
    {
        Program quillo(*display, "after the stop");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        const QTime at = setReminder(main, 5);
        display->key("F2");
        QVERIFY(waitFor([&] { return quillo.mainWindow(0).isEmpty(); }));
        QVERIFY(waitFor([&] { return QTime::currentTime() >= at.addSecs(-2); }, 8000));
        QCOMPARE(kill(pid_t(quillo.pid()), SIGSTOP), 0);
        QThread::msleep(QTime::currentTime().msecsTo(at.addSecs(3))); // the set second passes while stopped
        QVERIFY(quillo.windowNamed("Form2", 0).isEmpty());
        const QTime continued = QTime::currentTime();
        QCOMPARE(kill(pid_t(quillo.pid()), SIGCONT), 0);
        const QString message = quillo.windowNamed("Form2", 5000);
        QVERIFY2(!message.isEmpty(), "the reminder whose second passed while stopped never came");
        QVERIFY(continued.msecsTo(QTime::currentTime()) < 5000);
        QVERIFY(!quillo.mainWindow(2000).isEmpty());
    }

    // A FIFO or a device in the message file's place: the start goes on with the load
    // box, and closing without a text of the user's own, whichever way, leaves it where it is.
    void refusedAtStartWithoutWaiting_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("close");
        QTest::newRow("a FIFO, F4") << "mkfifo default.msg"
                                    << "FIFO"
                                    << "F4";
        QTest::newRow("a link to /dev/zero, the door clicked") << "ln -s /dev/zero default.msg"
                                                               << "link"
                                                               << "door";
        QTest::newRow("a link to /dev/urandom, the window manager's Close") << "ln -s /dev/urandom default.msg"
                                                                            << "link"
                                                                            << "alt+F4";
    }
    void refusedAtStartWithoutWaiting()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, kind);
        QFETCH(QString, close);
        QTemporaryDir scripts;
        Program quillo(*display, {}, false, {}, startScript(scripts, setUp));
        QVERIFY2(answerErrorBox(quillo), "no load box: the start is stuck on the file");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        display->activate(main);
        if (close == "door")
            display->click(display->geometry(main).topLeft() + QPoint(421, 14)); // the Exit button
        else
            display->key(close); // alt+F4: openbox's Close, as a title bar's or taskbar's
        // Nothing typed, nothing to lose: the program ends as usual and leaves the file.
        QVERIFY2(quillo.finished(), qPrintable("the program stayed after " + close));
        QCOMPARE(quillo.process().exitCode(), 0);
        struct stat st = {};
        QCOMPARE(lstat(QFile::encodeName(QDir(quillo.dir()).filePath("default.msg")).constData(), &st), 0);
        QVERIFY(kind == "FIFO" ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
    }

    // An ordinary user's Quillo started in a shared folder (sticky, writable by all) where a
    // neighbour, another user, has been first: their link to the user's own file is not
    // followed (the start says the file cannot be read, and a save writes nothing through
    // it); their writable file is saved in place; their lock on the folder holds up nothing.
    void aNeighbourInASharedFolder_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("their link to the user's own file") << "link";
        QTest::newRow("their writable default.msg") << "file";
        QTest::newRow("their lock on the folder") << "lock";
    }
    void aNeighbourInASharedFolder()
    {
        QFETCH(QString, planted);
        if (geteuid() != 0)
            QSKIP("a user and a neighbour are needed: run as root");
        QTemporaryDir scripts, home, runtime;
        const auto folders = nobodysFolders(home, runtime);
        const QString own = home.filePath("notes.msg");
        writeText(own, "the user's own text");
        QVERIFY(chown(QFile::encodeName(own).constData(), 65534, 65534) == 0);
        const QString neighbour = "setpriv --reuid=65533 --regid=65533 --clear-groups ";
        QString setUp = "chmod 1777 .\n";
        if (planted == "link")
            setUp += "ln -s '" + own + "' default.msg\nchown -h 65533:65533 default.msg";
        else if (planted == "file")
            setUp += "printf 'their text' > default.msg\nchmod 666 default.msg\nchown 65533:65533 default.msg";
        else
            setUp += "printf 'start' > default.msg\nchown 65534:65534 default.msg\n" + neighbour
                     + "flock . sleep 120 >/dev/null 2>&1 &\necho $! > '" + scripts.filePath("neighbour.pid") + "'";
        Program quillo(*display, {}, false, folders, startScript(scripts, setUp, true));
        auto stopNeighbour = qScopeGuard([&] {
            QFile pid(scripts.filePath("neighbour.pid"));
            if (pid.open(QIODevice::ReadOnly))
                kill(pid_t(pid.readAll().trimmed().toInt()), SIGKILL);
        });
        if (planted == "link")
            QVERIFY2(answerErrorBox(quillo), "the start read through the neighbour's link");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        display->activate(main);
        display->key("Tab");
        display->key("ctrl+End");
        typeText(" mine");
        display->key("F4");
        const QString path = QDir(quillo.dir()).filePath("default.msg");
        if (planted == "link") {
            // Nothing is written through it: the save is refused and the program stays.
            QVERIFY2(answerErrorBox(quillo), "no box for the refused save");
            QCOMPARE(QFile(own).size(), qint64(19));
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(QDir(quillo.dir()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                     QStringList{"default.msg"});
            return;
        }
        QVERIFY2(quillo.finished(), "F4 did not save and end");
        QCOMPARE(quillo.file("default.msg"),
                 planted == "file" ? QByteArray("their text mine") : QByteArray("start mine"));
        if (planted == "file")
            QCOMPARE(QFileInfo(path).ownerId(), uint(65533)); // written in place
    }

    // As an ordinary user, a message file that cannot be read (mode 200): the start shows
    // the load box, F4 does not put " New message" in its place and ends the program; at a
    // later start a text the user typed replaces it.
    void unreadableFileIsNotReplaced()
    {
        QTemporaryDir scripts, home, runtime;
        // Run by an ordinary user already, the test needs no other one.
        const bool root = geteuid() == 0;
        const QString setUp = QStringLiteral("printf 'the secret text' > default.msg\nchmod 200 default.msg\n")
                              + (root ? "chown 65534:65534 default.msg ." : "");
        const auto folders = root ? nobodysFolders(home, runtime) : std::function<void(QProcessEnvironment &)>();
        Program quillo(*display, {}, false, folders, startScript(scripts, setUp, root));
        QVERIFY(answerErrorBox(quillo));
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        display->activate(main);
        // Nothing typed, nothing to lose: F4 ends the program and leaves the file alone.
        display->key("F4");
        QVERIFY2(quillo.finished(), "the program stayed after F4");
        QCOMPARE(quillo.process().exitCode(), 0);
        const QString path = QDir(quillo.dir()).filePath("default.msg");
        QCOMPARE(QFileInfo(path).size(), qint64(15));
        if (root)
            QCOMPARE(quillo.file("default.msg"), QByteArray("the secret text"));

        QTemporaryDir again;
        Program next(*display, {}, false, folders, startScript(again, "cd '" + quillo.dir() + "'", root));
        QVERIFY(answerErrorBox(next));
        const QString nextMain = next.mainWindow();
        QVERIFY(!nextMain.isEmpty());
        display->activate(nextMain);
        display->key("Tab");
        typeText("mine");
        display->key("F4");
        QVERIFY(next.finished());
        if (!root) // its own file, still of mode 200: let the test read it
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY2(quillo.file("default.msg").contains("mine"), quillo.file("default.msg").constData());
    }

    // On trayer, a notification area of its own at the bottom edge, the right-click menu
    // opens above the icon, never over it.
    void trayMenuBesideTheIconOnTrayer()
    {
        Openbox bare(false);
        QVERIFY(bare.isValid());
        bare.start("trayer", {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "60",
                              "--height", "24", "--SetDockType", "true"});
        QVERIFY2(bare.waitForNotificationArea(), "trayer did not take the notification area");
        Program quillo(bare, "x");
        QVERIFY(!quillo.mainWindow().isEmpty());
        QString icon;
        QVERIFY2(waitFor([&] {
                     for (const QString &panel : bare.windowsByClass("trayer"))
                         for (const QString &id : bare.descendantsOfClass(panel, "quillo"))
                             icon = id;
                     return !icon.isEmpty();
                 }),
                 "the icon did not dock in trayer");
        const QRect place = bare.geometry(icon);
        const QStringList before = bare.visibleWindowsOf(quillo.pid());
        bare.click(place.center(), 3);
        QString menu;
        QVERIFY2(waitFor([&] {
                     for (const QString &id : bare.visibleWindowsOf(quillo.pid()))
                         if (!before.contains(id) && bare.geometry(id).height() > 20)
                             menu = id;
                     return !menu.isEmpty();
                 }),
                 "no menu");
        const QRect opened = bare.geometry(menu);
        QVERIFY2(!opened.intersects(place), qPrintable(QString("the menu at %1,%2 %3x%4 covers the icon at %5,%6")
                                                           .arg(opened.x())
                                                           .arg(opened.y())
                                                           .arg(opened.width())
                                                           .arg(opened.height())
                                                           .arg(place.x())
                                                           .arg(place.y())));
        QCOMPARE(opened.bottom() + 1, place.top());
        bare.key("Escape");
    }

    // Started on a desktop without a notification area: the box says what failed, and a
    // line on standard error says what is missing and what provides it.
    void noNotificationAreaSaysWhatProvidesOne()
    {
        Openbox bare(false);
        QVERIFY(bare.isValid());
        QTemporaryDir folder;
        QProcess quillo;
        QProcessEnvironment env = bare.environment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.filePath("no-bus"));
        quillo.setProcessEnvironment(env);
        quillo.setWorkingDirectory(folder.path());
        quillo.start(qEnvironmentVariable("QUILLO_BINARY"));
        QVERIFY(quillo.waitForStarted(5000));
        // First it waits for one, as at a login where the panel comes a moment later.
        QVERIFY2(bare.startFailureBox(quillo.processId(), 5000).isEmpty(),
                 "the box came at once: the program did not wait for a notification area");
        const QString box = bare.startFailureBox(quillo.processId());
        QVERIFY2(!box.isEmpty(), "no box");
        bare.activate(box);
        bare.key("Return");
        QVERIFY(quillo.waitForFinished(5000));
        const QString said = QString::fromLocal8Bit(quillo.readAllStandardError());
        QVERIFY2(said.contains("waiting up to 10 seconds for a notification area"), qPrintable(said));
        QVERIFY2(said.contains("no notification area (system tray) was found"), qPrintable(said));
        // What provides one: on X, the wlroots compositors, GNOME.
        for (const char *provider : {"tint2", "waybar", "swaybar", "AppIndicator"})
            QVERIFY2(said.contains(QLatin1String(provider)),
                     qPrintable(QString("no word of %1: %2").arg(provider, said)));
    }

    // At a login the session may start the program a moment before the panel: the program
    // waits for the notification area, then comes as always, its icon in the panel.
    void aNotificationAreaThatComesLaterIsUsed()
    {
        Openbox bare(false);
        QVERIFY(bare.isValid());
        QTemporaryDir folder;
        Program quillo(bare, " New message", true, [&](QProcessEnvironment &env) {
            env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.filePath("no-bus"));
        });
        QVERIFY2(quillo.mainWindow(2000).isEmpty(), "the main window came without a notification area");
        bare.start("tint2", {});
        QVERIFY2(!quillo.mainWindow(15000).isEmpty(), "the main window did not come once the panel was there");
        QVERIFY2(!quillo.dockedTrayIcon().isEmpty(), "the icon did not dock in the panel that came later");
    }

    // Two copies started in one folder (as two starts from the menu do): the first closes
    // with its typed text, the second closes later; the first one's text is kept.
    void twoCopiesInOneFolder()
    {
        Program first(*display, "shared start");
        QTemporaryDir scripts;
        Program second(*display, {}, false, {}, startScript(scripts, "cd '" + first.dir() + "'"));
        const QString firstMain = first.mainWindow(), secondMain = second.mainWindow();
        QVERIFY(!firstMain.isEmpty() && !secondMain.isEmpty());
        display->activate(firstMain);
        display->key("Tab");
        typeText("typed in the first copy ");
        display->key("F4");
        QVERIFY(first.finished());
        QVERIFY(first.file("default.msg").contains("typed in the first copy"));

        display->activate(secondMain);
        display->key("F4");
        QVERIFY(second.finished());
        QCOMPARE(first.file("default.msg"), QByteArray("shared start"));
        QVERIFY2(first.file("default.msg.bak").contains("typed in the first copy"),
                 first.file("default.msg.bak").constData());
    }

    void aboutBoxFades()
    {
        Program quillo(*display, "x");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        display->activate(main);
        // The question-mark button opens the help menu; its last entry is About.
        const QRect client = display->geometry(main);
        const QStringList before = display->visibleWindowsOf(quillo.pid());
        display->clickOnce(client.topLeft() + QPoint(372, 14));
        // The menu's corner is tied to the window's outer frame: 32 left of the Exit
        // button, 32 below the buttons' top.
        const QPoint corner = display->frameOf(main).topLeft() + QPoint(410 - 32, 3 + 32);
        QString menu;
        QVERIFY2(waitFor([&] {
                     for (const QString &id : display->visibleWindowsOf(quillo.pid()))
                         if (!before.contains(id))
                             menu = id;
                     return !menu.isEmpty();
                 }),
                 "the help menu did not open");
        QCOMPARE(display->geometry(menu).topLeft(), corner);
        display->key("Up");
        display->key("Return");
        const QString about = quillo.windowNamed("About");
        QVERIFY(!about.isEmpty());
        const QRect box = display->geometry(about);
        QCOMPARE(box.size(), QSize(298, 213));
        const QRect aboutFrame = display->frameOf(about);
        QCOMPARE(aboutFrame.topLeft(), QPoint((1280 - aboutFrame.width()) / 2, (800 - aboutFrame.height()) / 2));
        desktop::documentationShot(*display, 1100, "about-box.png", display->frameOf(about));
        QVERIFY(!display->property(about, "_NET_WM_WINDOW_OPACITY").contains("= "));

        // A double-click on the picture starts the fade. xdotool's two clicks reach the server
        // as it sends them, and a busy machine may hold it between them for longer than a
        // double-click lasts: then they were two clicks, and the double-click is tried again.
        const QString x = QString::number(box.x() + 48), y = QString::number(box.y() + 44);
        QSet<QString> seen;
        const auto fading = [&] {
            const QString value = display->property(about, "_NET_WM_WINDOW_OPACITY").section("= ", 1);
            if (!value.isEmpty())
                seen.insert(value);
            return seen.size() >= 3;
        };
        bool faded = false;
        for (int attempt = 0; attempt < 3 && !faded; ++attempt) {
            display->run("xdotool", {"mousemove", x, y, "click", "--repeat", "2", "--delay", "60", "1"});
            faded = waitFor(fading, 3000);
        }
        QVERIFY2(faded, qPrintable(QString("opacities seen: %1").arg(QStringList(seen.values()).join(", "))));
        display->key("Escape");
        QVERIFY(waitFor([&] { return !quillo.shows(about); }));
        QVERIFY(!quillo.mainWindow(1000).isEmpty());
    }

    // Started from the desktop menu's launcher: a folder of the user's own, where F1 finds
    // the help page and the message is kept.
    void launcherFromTheMenu()
    {
        QTemporaryDir home, xdg;
        const auto recording = recordOpened(xdg, "text/html");
        Program quillo(
            *display, QByteArray(), false,
            [&](QProcessEnvironment &env) {
                recording(env);
                env.insert("HOME", home.path());
                env.remove("XDG_DATA_HOME"); // the launcher falls back to ~/.local/share
            },
            qEnvironmentVariable("QUILLO_LAUNCHER"));
        // The first start has no message yet: the load error box comes first.
        const QString box = quillo.windowNamed("Error!", 8000);
        QVERIFY(!box.isEmpty());
        display->activate(box);
        display->key("Return");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        const QString folder = home.filePath(".local/share/quillo");
        QVERIFY(QFileInfo(folder + "/help/index.html").isFile());

        display->activate(main);
        display->key("F1");
        QVERIFY(waitFor([&] { return !linesOf(xdg.filePath("opened.log")).isEmpty(); }, 8000));
        QCOMPARE(QFileInfo(linesOf(xdg.filePath("opened.log")).first()).canonicalFilePath(),
                 QFileInfo(folder + "/help/index.html").canonicalFilePath());

        display->activate(main);
        display->key("F4");
        QVERIFY(quillo.finished());
        QCOMPARE(QFileInfo(folder + "/default.msg").size(), QByteArray(" New message").size());
    }

    void noNotificationArea()
    {
        Openbox bare(false);
        QVERIFY(bare.isValid());
        Program quillo(bare, " New message");
        const QString box = bare.startFailureBox(quillo.pid());
        QVERIFY2(!box.isEmpty(), "no box");
        QVERIFY(quillo.mainWindow(500).isEmpty());
        bare.activate(box);
        bare.key("Return");
        QVERIFY(quillo.finished());
        QCOMPARE(quillo.process().exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(DesktopTest)
#include "tst_desktop.moc"
