// The real program on a private X display with openbox and tint2, driven like a user.
#include "desktop.h"

using desktop::Display;
using desktop::Program;
using desktop::waitFor;

class DesktopTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Display> display;

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("QUILLO_BINARY"), "QUILLO_BINARY names the program");
        display = std::make_unique<Display>();
        QVERIFY2(display->isValid(), "no X server could be started");
    }
    void cleanupTestCase() { display.reset(); }

    void startsCentredWithOneTaskbarEntry()
    {
        Program quillo(*display, " New message");
        const QString main = quillo.mainWindow();
        QVERIFY2(!main.isEmpty(), "the main window did not appear");
        QVERIFY(QRegularExpression("^Current time: \\d\\d:\\d\\d:\\d\\d$").match(display->windowName(main)).hasMatch());

        QRect client = display->geometry(main);
        QCOMPARE(client.size(), QSize(438, 104));
        // Centred on the 1280 x 800 screen, frame included (a title bar above the client).
        QVERIFY(waitFor([&] { client = display->geometry(main); return qAbs(client.center().x() - 640) <= 2; }));
        QVERIFY2(client.top() > 400 - 52 - 40 && client.top() < 400 - 52 + 25, qPrintable(QString::number(client.top())));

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
        QVERIFY(waitFor([&] { return !quillo.trayIcon().isEmpty(); }));
    }

    void hideIntoTheTrayAndBack()
    {
        Program quillo(*display, " New message");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        QVERIFY(waitFor([&] { return !quillo.trayIcon().isEmpty(); }));
        const QRect before = display->geometry(main);

        const QString tray = quillo.trayIcon();
        display->activate(main);
        display->key("F2");
        QVERIFY2(waitFor([&] { return display->visibleWindowsOf(quillo.pid()) == QStringList{tray}; }),
                 qPrintable(display->visibleWindowsOf(quillo.pid()).join(",") + " tray " + tray));

        const QRect icon = display->geometry(tray);
        display->run("xdotool", {"mousemove", QString::number(icon.center().x()), QString::number(icon.center().y()),
                                 "click", "--repeat", "2", "--delay", "80", "1"});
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
        QVERIFY(waitFor([&] { return !quillo.trayIcon().isEmpty(); }));
        display->activate(main);
        display->key("Tab");
        display->run("xdotool", {"type", "--delay", "20", "lost"});
        const QRect icon = display->geometry(quillo.trayIcon());
        display->run("xdotool", {"mousemove", QString::number(icon.center().x()), QString::number(icon.center().y()),
                                 "click", "3"});
        // The menu opens at the pointer: "Show", a separator, "Exit".
        QThread::msleep(500);
        display->key("Up");
        display->key("Return");
        QVERIFY(quillo.finished());
        QCOMPARE(quillo.process().exitCode(), 0);
        QCOMPARE(quillo.file("default.msg"), QByteArray("kept"));
    }

    void noNotificationArea()
    {
        Display bare(false);
        QVERIFY(bare.isValid());
        Program quillo(bare, " New message");
        QString box;
        QVERIFY(waitFor([&] {
            for (const QString &id : bare.visibleWindowsOf(quillo.pid()))
                if (bare.windowName(id) == "Quillo")
                    box = id;
            return !box.isEmpty();
        }, 8000));
        QVERIFY(quillo.mainWindow(500).isEmpty());
        bare.activate(box);
        bare.key("Return");
        QVERIFY(quillo.finished());
        QCOMPARE(quillo.process().exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(DesktopTest)
#include "tst_desktop.moc"
