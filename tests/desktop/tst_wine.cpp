// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows build of the program, quillo.exe of the bundle, under Wine on a private X
// display with openbox and tint2, driven like a user with the real keyboard and mouse.
// Wine gives each Windows window an X window of its own: the taskbar, the notification
// area and the stacking are Wine's rendering of what the program asked of Windows.
#include "desktop.h"

#include <QScopeGuard>
#include <QThread>

using desktop::Program;
using desktop::waitFor;

class WineTest : public desktop::TestCase {
    Q_OBJECT
    QString bundle;

    // Wine starts slowly, the more so on a busy machine.
    static constexpr int startMs = 60000;

    // Runs a Windows console program of Wine's own (reg, say) in the test's prefix, on the
    // display, and waits for Wine to end: the Wine session a program starts is the one the
    // next program joins, desktop included.
    int wine(const QStringList &args) const
    {
        return desktop::wine::run(display->environment(), "wine", args, 60000).first;
    }

    // The user's time formats in the prefix's registry, as the Control Panel keeps them.
    bool setTimeFormats(const QString &longFormat, const QString &shortFormat) const
    {
        const QString key = "HKCU\\Control Panel\\International";
        return wine({"reg", "add", key, "/v", "sTimeFormat", "/d", longFormat, "/f"}) == 0
               && wine({"reg", "add", key, "/v", "sShortTime", "/d", shortFormat, "/f"}) == 0;
    }

    std::unique_ptr<Program> start(const QByteArray &message, bool writeMessage = true) const
    {
        return std::make_unique<Program>(*display, message, writeMessage, nullptr, QStringLiteral("wine"),
                                         QStringList{bundle + "/quillo.exe"});
    }

    // The windows the window manager lists whose names start so, whichever process of Wine's
    // made them.
    QStringList clients(const QString &prefix) const { return desktop::wine::windowsNamed(*display, prefix); }
    QString client(const QString &prefix, int timeoutMs = 10000) const
    {
        return desktop::wine::windowNamed(*display, prefix, timeoutMs);
    }
    // What the taskbar shows: the listed windows not asked to be left out of it.
    QStringList taskbarEntries() const
    {
        QStringList shown;
        for (const QString &id : display->clientList())
            if (!display->property(id, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"))
                shown << display->windowName(id);
        return shown;
    }
    // The icon Wine docked in tint2's notification area for the program.
    QString trayIcon() const
    {
        QString found;
        for (const QString &panel : display->windowsByClass("tint2"))
            for (const QString &id : display->descendantsOfClass(panel, "explorer.exe"))
                if (display->geometry(id).width() > 1)
                    found = id;
        return found;
    }
    // Clicks the icon as a hand on the mouse does: the pointer comes from elsewhere, as
    // Wine's notification area takes the pointer's way in before it takes clicks.
    void clickTray(int button, int count) const
    {
        const QRect icon = display->geometry(trayIcon());
        display->run("xdotool", {"mousemove", "640", "100"});
        display->click(icon.center(), button, count);
    }

    // The user's local application data in the prefix, where the program keeps its journal.
    static QString localAppData()
    {
        const QString users = qEnvironmentVariable("WINEPREFIX") + "/drive_c/users/";
        for (const QString &user : QDir(users).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (user != "Public")
                return users + user + "/AppData/Local";
        return {};
    }

    // The program is the bundle's quillo.exe, not QUILLO_BINARY.
    void checkRequirements() override
    {
        bundle = qEnvironmentVariable("QUILLO_WINDOWS_BUNDLE");
        QVERIFY2(QFile::exists(bundle + "/quillo.exe"), "QUILLO_WINDOWS_BUNDLE names the Windows bundle");
        QVERIFY2(!qEnvironmentVariableIsEmpty("WINEPREFIX"), "WINEPREFIX names the Wine prefix");
    }
    void prepareDesktop() override
    {
        // A Wine session started without this display (the window tests') has no desktop.
        QProcess::execute("wineserver", {"-k"});
        // A 24-hour clock, typed as six digits; the 12-hour one has a test of its own.
        QVERIFY(setTimeFormats("HH:mm:ss", "HH:mm"));
    }

private slots:
    // Each test in a Wine session of its own: a program killed at the end of a test leaves
    // its icon in the notification area until Wine's desktop notices, and a box or window of
    // it where the next test looks.
    void cleanup()
    {
        QProcess::execute("wineserver", {"-k"});
        QProcess::execute("wineserver", {"-w"});
    }

    // The caption ticks, the icon docks, F2 hides everything but the icon, and a
    // double-click on the icon brings the window back where it was.
    void startsHidesAndComesBack()
    {
        auto quillo = start(" New message");
        const QString main = client("Current time: ", startMs);
        QVERIFY2(!main.isEmpty(), "the main window did not appear");
        const QString first = display->windowName(main);
        QVERIFY2(QRegularExpression("^Current time: \\d\\d:\\d\\d:\\d\\d$").match(first).hasMatch(), qPrintable(first));
        QVERIFY2(waitFor([&] { return display->windowName(main) != first; }, 5000), "the clock stands still");
        // One taskbar entry: the main window's own.
        QVERIFY(waitFor([&] { return taskbarEntries().size() == 1; }));
        QVERIFY2(taskbarEntries().first().startsWith("Current time: "), qPrintable(taskbarEntries().join(", ")));
        QVERIFY2(waitFor([&] { return !trayIcon().isEmpty(); }, 20000), "no icon in the notification area");
        desktop::documentationShot(*display, 1100, "windows-main-window.png", display->frameOf(main));

        const QRect before = display->geometry(main);
        display->activate(main);
        display->key("F2");
        QVERIFY2(waitFor([&] { return clients("Current time: ").isEmpty(); }), "F2 left the window");
        QVERIFY(taskbarEntries().isEmpty());
        QVERIFY(!trayIcon().isEmpty());

        clickTray(1, 2);
        QVERIFY2(!client("Current time: ", 5000).isEmpty(), "the double-click did not bring it back");
        QCOMPARE(display->geometry(client("Current time: ")), before);
    }

    // Set a few seconds ahead with the keyboard, hidden, it comes back with the message
    // window on top.
    void reminderFiresOnTop()
    {
        auto quillo = start(" Call the dentist\r\nBring the blue folder");
        const QString main = client("Current time: ", startMs);
        QVERIFY(!main.isEmpty());
        const QTime at = setReminder(main, 6);
        display->key("F2");
        QVERIFY(waitFor([&] { return clients("Current time: ").isEmpty(); }));

        const QString message = client("Form2", 15000);
        QVERIFY2(!message.isEmpty(), "the message window did not appear");
        const QTime firedAt = QTime::currentTime();
        QVERIFY2(at.secsTo(firedAt) >= 0 && at.secsTo(firedAt) <= 4,
                 qPrintable(at.toString() + " / " + firedAt.toString()));
        QVERIFY(!client("Current time: ", 3000).isEmpty());
        QVERIFY(display->property(message, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
        // The message window has no taskbar entry of its own.
        QCOMPARE(taskbarEntries().size(), 1);
        const QRect shown = display->geometry(message);
        QCOMPARE(shown.size(), QSize(527, 223));
        // Navy at its corner, once painted: a busy machine maps the window a moment before.
        QVERIFY2(waitFor([&] { return display->pixel(shown.x(), shown.y()) == "0,0,128"; }),
                 qPrintable(display->pixel(shown.x(), shown.y())));
        desktop::documentationShot(*display, 5500, "windows-message-window.png", shown);
    }

    // Three firings while the program was hidden with F2, the first with a chosen file that is
    // gone: the shell's box comes in front of the message window and the clock goes on ticking
    // meanwhile; at every firing the message window stays off the taskbar, and after OK the
    // first F2 hides the program again.
    void firingsWithAMissingFile()
    {
        auto quillo = start(" Water the plants");
        QString main = client("Current time: ", startMs);
        QVERIFY(!main.isEmpty());
        auto others = [&] {
            QStringList found;
            for (const QString &id : display->clientList()) {
                const QString name = display->windowName(id);
                if (!name.startsWith("Current time: ") && name != "Form2")
                    found << id;
            }
            return found;
        };
        const QStringList before = others();
        // The last listed window that came since the start: the file dialog, then the shell's box.
        auto newest = [&] {
            QString found;
            for (const QString &id : others())
                if (!before.contains(id))
                    found = id;
            return found;
        };
        display->activate(main);
        display->key("F3");
        QString dialog;
        QVERIFY2(waitFor(
                     [&] {
                         dialog = newest();
                         return !dialog.isEmpty();
                     },
                     20000),
                 "no file dialog");
        display->activate(dialog);
        display->run("xdotool", {"type", "--delay", "40", "gone-for-good.txt"});
        display->key("Return");
        QVERIFY2(waitFor([&] { return !display->clientList().contains(dialog); }, 10000), "the dialog stayed");

        for (int firing = 1; firing <= 3; ++firing) {
            const QString round = QString("firing %1: ").arg(firing);
            main = client("Current time: ", 10000);
            QVERIFY2(!main.isEmpty(), qPrintable(round + "no main window"));
            // A window that comes back keeps the picker's field it had (the seconds, after the
            // last round's typing): Home starts the time at its first field, as a user would.
            display->activate(main);
            display->key("Home");
            setReminder(main, 6);
            display->key("F2"); // the reminder comes while the program is hidden
            QVERIFY2(waitFor([&] { return clients("Current time: ").isEmpty(); }),
                     qPrintable(round + "F2 did not hide"));
            const QString message = client("Form2", 20000);
            QVERIFY2(!message.isEmpty(), qPrintable(round + "the message window did not appear"));
            QVERIFY2(!taskbarEntries().contains("Form2"), qPrintable(round + "the message window is on the taskbar"));
            if (firing == 1) {
                // The file is opened at the first firing after its choice only: the shell's box
                // comes then, and the caption still changes while it stands.
                QVERIFY2(waitFor([&] { return others().size() > before.size(); }, 10000), "no box of the shell's");
                // The box stands in front of the stay-on-top message window, not hidden behind it.
                const QString box = newest();
                QVERIFY2(waitFor(
                             [&] {
                                 const QStringList stack = display->stackingOrder(); // bottom to top
                                 return stack.indexOf(box) > stack.indexOf(message);
                             },
                             5000),
                         "the shell's box is behind the message window");
                const QString caption = display->windowName(client("Current time: "));
                QVERIFY2(waitFor([&] { return display->windowName(client("Current time: ")) != caption; }, 5000),
                         "the clock stands still");
                for (const QString &id : others())
                    if (!before.contains(id)) {
                        display->activate(id);
                        display->key("Return");
                    }
                QVERIFY2(waitFor([&] { return others().size() == before.size(); }, 10000), "the shell's box stayed");
            }
            // OK comes after five seconds, by the program's own timer; Return presses it.
            QThread::msleep(5500);
            QVERIFY2(!taskbarEntries().contains("Form2"),
                     qPrintable(round + "the message window came onto the taskbar"));
            display->activate(message);
            display->key("Return");
            QVERIFY2(waitFor([&] { return !clients("Form2").contains(message); }, 5000),
                     qPrintable(round + "OK did not close the message window"));
            main = client("Current time: ");
            display->activate(main);
            display->key("F2");
            QVERIFY2(waitFor([&] { return clients("Current time: ").isEmpty(); }, 5000),
                     qPrintable(round + "the first F2 after OK was ignored"));
            clickTray(1, 2);
            QVERIFY2(!client("Current time: ", 5000).isEmpty(),
                     qPrintable(round + "the double-click did not bring it back"));
        }
    }

    // Another program's window is active as the reminder fires, three times: once the program
    // was hidden with F2, once its main window stood behind, once hidden again. Each time the
    // message window is made active, and nothing else of the program's after it: keys typed
    // then never reach the main window's message, and Return, once OK is there, presses it.
    void theReminderIsActiveAtEachFiring()
    {
        auto quillo = start("Water the plants");
        QString main = client("Current time: ", startMs);
        QVERIFY(!main.isEmpty());
        QVERIFY(waitFor([&] { return !trayIcon().isEmpty(); }, 20000));
        const desktop::AnotherProgram another(*display);
        const QString other = another.window();
        QVERIFY2(!other.isEmpty(), "the other program's window did not come");
        for (int firing = 1; firing <= 3; ++firing) {
            const QString round = QString("firing %1: ").arg(firing);
            const bool hidden = firing != 2;
            display->activate(main);
            display->key("Home");
            setReminder(main, 6);
            if (hidden) {
                display->key("F2");
                QVERIFY2(waitFor([&] { return clients("Current time: ").isEmpty(); }), qPrintable(round + "F2"));
            }
            display->click(display->geometry(other).topLeft() + QPoint(20, 20));
            QVERIFY2(waitFor([&] { return desktop::ActiveWindowLog(*display).active() == other; }),
                     qPrintable(round + "the other program's window did not become active"));
            desktop::ActiveWindowLog log(*display);
            const QString message = client("Form2", 20000);
            QVERIFY2(!message.isEmpty(), qPrintable(round + "the message window did not appear"));
            main = client("Current time: ", 5000);
            QVERIFY2(!main.isEmpty(), qPrintable(round + "the main window did not come back"));
            // Whatever was typed as the window came goes to it, not to the message.
            QVERIFY2(waitFor([&] { return log.windows().contains(message); }, 5000),
                     qPrintable(round + "the message window was not made active; made active: "
                                + log.windows().join(", ") + "; the main window is " + main));
            display->type("zz");
            QThread::msleep(5500); // OK comes after five seconds, by the program's own timer
            const QStringList active = log.windows();
            QVERIFY2(active == QStringList{message},
                     qPrintable(round + "made active: " + active.join(", ") + "; the message window is " + message
                                + ", the main window " + main));
            display->key("Return");
            QVERIFY2(waitFor([&] { return !clients("Form2").contains(message); }, 5000),
                     qPrintable(round + "Return did not press OK"));
        }
        display->activate(main);
        display->key("F4");
        QVERIFY(quillo->finished(15000));
        QCOMPARE(quillo->file("default.msg"), QByteArray("Water the plants"));
    }

    // F4 saves the typed text with CR LF between lines and ends the program.
    void exitKeySavesWithCrLf()
    {
        auto quillo = start("first");
        const QString main = client("Current time: ", startMs);
        QVERIFY(!main.isEmpty());
        display->activate(main);
        display->key("Tab");
        display->key("ctrl+End");
        display->key("Return");
        display->run("xdotool", {"type", "--delay", "30", "second"});
        display->key("F4");
        QVERIFY(quillo->finished(15000));
        QCOMPARE(quillo->process().exitCode(), 0);
        QCOMPARE(quillo->file("default.msg"), QByteArray("first\r\nsecond"));
    }

    // Text typed, a pause, the program killed: the next copy shows the text, even where Wine
    // gave it the ended copy's process id (the first program after the Wine server starts
    // gets the same one every time), and its F4 saves it.
    void typedTextOutlivesAKilledCopy()
    {
        const QString recovery = localAppData() + "/quillo/recovery";
        QDir(recovery).removeRecursively();
        auto first = start("saved before");
        const QString main = client("Current time: ", startMs);
        QVERIFY(!main.isEmpty());
        display->activate(main);
        display->key("Tab");
        display->key("ctrl+End");
        display->run("xdotool", {"type", "--delay", "30", " and typed after"});
        // The journal is written once typing has paused for two seconds; its name ends with
        // the copy's Windows process id.
        QString journal;
        QVERIFY2(waitFor(
                     [&] {
                         const QStringList found = QDir(recovery).entryList({"journal-*.msg"}, QDir::Files);
                         journal = found.value(0);
                         return found.size() == 1;
                     },
                     10000),
                 "no journal of the typed text");
        const QString firstId = journal.section('-', -1).chopped(4);
        // Killed as by taskkill /F: the Wine server and every process of its session.
        QProcess::execute("wineserver", {"-k"});
        QProcess::execute("wineserver", {"-w"});
        QVERIFY(first->finished(15000));

        const QString folder = first->dir();
        auto next = std::make_unique<Program>(
            *display, QByteArray(), false, nullptr, "sh",
            QStringList{"-c", QString("cd '%1' && exec wine '%2/quillo.exe'").arg(folder, bundle)});
        const QString again = client("Current time: ", startMs);
        QVERIFY2(!again.isEmpty(), "the next copy did not start");
        // The ended copy's journal is this copy's now, under a name with this copy's id.
        QStringList names;
        QVERIFY2(waitFor([&] {
                     names = QDir(recovery).entryList({"journal-*.msg"}, QDir::Files);
                     return names.size() == 1 && names.first() != journal;
                 }),
                 qPrintable("the next copy took the ended copy's journal for a running copy's: " + names.join(", ")));
        QCOMPARE(names.first().section('-', -1).chopped(4), firstId); // the id came again
        display->activate(again);
        display->key("F4");
        QVERIFY(next->finished(15000));
        QCOMPARE(first->file("default.msg"), QByteArray("saved before and typed after"));
        QVERIFY2(QDir(recovery).entryList({"journal-*"}, QDir::Files).isEmpty(), "F4 left a journal");
    }

    // The tray menu's Exit ends the program, hidden in the notification area, without saving
    // what was typed.
    void trayMenuExitDoesNotSave()
    {
        auto quillo = start("kept");
        const QString main = client("Current time: ", startMs);
        QVERIFY(!main.isEmpty());
        QVERIFY(waitFor([&] { return !trayIcon().isEmpty(); }, 20000));
        display->activate(main);
        display->key("Tab");
        display->run("xdotool", {"type", "--delay", "30", "lost"});
        display->key("F2");
        QVERIFY(waitFor([&] { return clients("Current time: ").isEmpty(); }));
        clickTray(3, 1);
        // The menu, a window of the program's untitled ones (so named after it): "Show", a
        // separator, "Exit". Keys go to it once it is there.
        QVERIFY2(!quillo->windowNamed("Quillo", 10000).isEmpty(), "no menu at the icon");
        display->key("Up");
        display->key("Return");
        QVERIFY(quillo->finished(15000));
        QCOMPARE(quillo->file("default.msg"), QByteArray("kept"));
    }

    // Without a message file the start-up box asks first; while it does, it is the
    // program's taskbar entry, and the main window takes over once it is answered.
    void startUpBoxOnTheTaskbar()
    {
        auto quillo = start({}, false);
        const QString box = client("Error!", startMs);
        QVERIFY2(!box.isEmpty(), "no box about the message file");
        QCOMPARE(taskbarEntries(), QStringList{"Error!"});
        display->activate(box);
        display->key("Return");
        QVERIFY(!client("Current time: ", 10000).isEmpty());
        QVERIFY(waitFor([&] { return taskbarEntries().size() == 1; }));
        QVERIFY2(taskbarEntries().first().startsWith("Current time: "), qPrintable(taskbarEntries().join(", ")));
    }

    // A 12-hour clock in the regional settings: the caption shows the time that way.
    // (Wine reads the settings once per program, so a change while it runs is shown by the
    // window tests, which send the program the system's notice themselves.)
    void regionalTimeFormat()
    {
        QVERIFY(setTimeFormats("h:mm:ss tt", "h:mm tt"));
        const auto restore = qScopeGuard([this] { setTimeFormats("HH:mm:ss", "HH:mm"); });
        auto quillo = start("x");
        const QString main = client("Current time: ", startMs);
        QVERIFY(!main.isEmpty());
        const QString name = display->windowName(main);
        QVERIFY2(QRegularExpression("^Current time: \\d?\\d:\\d\\d:\\d\\d [AP]M$").match(name).hasMatch(),
                 qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(WineTest)
#include "tst_wine.moc"
