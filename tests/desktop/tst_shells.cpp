// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program on the two desktops most people run, each with its real shell and panel
// on a private X server: KDE Plasma (KWin and plasmashell) and GNOME Shell with Debian's
// AppIndicator extension. The reminder comes on top and stays, every way back from the
// notification area restores the windows where they were, the main window painted, its
// clock ticking and active, boxes open in the middle of the screen, and the program stands
// on the desktop as its main window, with no window of its own besides.
#include "desktop.h"

#include <QStandardPaths>

using desktop::Display;
using desktop::Program;
using desktop::waitFor;

namespace {

// The desktop a row is about.
enum class Shell { Plasma, Gnome };

std::unique_ptr<Display> startShell(Shell shell)
{
    if (shell == Shell::Plasma)
        return std::make_unique<desktop::Plasma>();
    return std::make_unique<desktop::Gnome>();
}

// The ways back from the notification area, as the shells pass them on.
enum class Restore {
    Activate,    // the host's Activate call: what a click on the icon sends
    Click,       // a real click on the icon in the panel
    DoubleClick, // a real double-click on it
    Show,        // the icon's menu, opened with a right click, and its first entry, Show
    ClickShow,   // the menu opened with a left click, as GNOME's extension does, and Show
};

QString nameOf(Restore way)
{
    switch (way) {
    case Restore::Activate:
        return QStringLiteral("the host's Activate");
    case Restore::Click:
        return QStringLiteral("a click on the icon");
    case Restore::DoubleClick:
        return QStringLiteral("a double-click on the icon");
    case Restore::Show:
        return QStringLiteral("the menu's Show");
    case Restore::ClickShow:
        return QStringLiteral("Show in the menu a click opens");
    }
    return {};
}

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// A picture of the screen when the test fails, to show what the shell showed.
struct PictureOnFailure {
    const Display &display;
    ~PictureOnFailure()
    {
        if (!QTest::currentTestFailed())
            return;
        const QString row =
            QString::fromUtf8(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
        const QString path = QDir::temp().filePath(
            QStringLiteral("quillo-shells-%1%2.png").arg(QTest::currentTestFunction(), row.isEmpty() ? "" : "-" + row));
        if (display.screenshot(path))
            qInfo("the screen at the failure: %s", qPrintable(path));
    }
};

} // namespace

Q_DECLARE_METATYPE(Shell)
Q_DECLARE_METATYPE(QList<Restore>)

class ShellsTest : public desktop::TestCase {
    Q_OBJECT

    // The program's StatusNotifierItem: the bus name that serves it.
    static QString itemOf(const Display &display, qint64 pid)
    {
        const QString listed = display.busCall(
            {"--dest=org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
             "string:org.kde.StatusNotifierWatcher", "string:RegisteredStatusNotifierItems"});
        static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
        for (auto it = quoted.globalMatch(listed); it.hasNext();) {
            // Plasma lists "name/path", GNOME's extension "name@path".
            const QString service = it.next().captured(1).section('/', 0, 0).section('@', 0, 0);
            const QString owner =
                display.busCall({"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + service});
            if (owner.section("uint32", 1).trimmed().toLongLong() == pid)
                return service;
        }
        return {};
    }

    // The icon in the shell's panel: where the hourglass's red cap and navy base are in the
    // panel's strip (the bottom of the screen on Plasma, the top bar on GNOME), each shade
    // as the host scaled it; null when it is not there.
    static QPoint iconIn(const Display &display, Shell shell)
    {
        // Plasma's notification area is on the right of its panel; the left has the task
        // buttons, with the same hourglass.
        const QRect strip = shell == Shell::Plasma ? QRect(640, 740, 640, 60) : QRect(0, 0, 1280, 32);
        const QRect cap = display.areaOfColour(strip, 150, 0, 0, 55);
        const QRect base = display.areaOfColour(strip, 0, 0, 150, 55);
        const QRect icon = cap | base;
        if (cap.isEmpty() || base.isEmpty() || icon.width() > 40 || icon.height() > 40)
            return {};
        return icon.center();
    }

    // The window the window manager names active, as a number like the others; empty when
    // none is.
    static QString activeWindow(const Display &display)
    {
        bool ok = false;
        const qulonglong id =
            display.output("xprop", {"-root", "_NET_ACTIVE_WINDOW"}).section('#', 1).trimmed().toULongLong(&ok, 16);
        return ok ? QString::number(id) : QString();
    }

    // The share of the pixels of `look` (an image of the main window's client area) that the
    // window's area on the screen shows now, each channel within a few steps.
    static double likeness(const Display &display, const QString &main, const QByteArray &look)
    {
        const QByteArray now = display.image(display.geometry(main));
        if (now.size() != look.size() || look.isEmpty())
            return 0;
        qsizetype same = 0;
        for (qsizetype i = 0; i + 3 <= look.size(); i += 4) {
            bool near = true;
            for (int channel = 0; channel < 3; ++channel)
                near = near && qAbs(int(uchar(now[i + channel])) - int(uchar(look[i + channel]))) <= 8;
            same += near;
        }
        return double(same) / double(look.size() / 4);
    }

    // Whether the main window came back alive: painted as it looked before (its face, its
    // editor and its navy pictures; the picker's digits and focus may differ), its caption
    // ticking with the clock and the active window; what is wrong otherwise.
    static QString faultInMain(const Display &display, const QString &main, const QByteArray &look)
    {
        double alike = 0;
        if (!waitFor([&] { return (alike = likeness(display, main, look)) >= 0.85; }, 3000))
            return QStringLiteral("the main window is not painted (%1 % of it as it looked)").arg(int(alike * 100));
        const QString caption = display.windowName(main);
        if (!waitFor([&] { return display.windowName(main) != caption; }, 2500))
            return "the main window's caption stands still at \"" + caption + '"';
        if (!waitFor([&] { return activeWindow(display) == main; }, 2000))
            return "the main window is not active (the active window is " + activeWindow(display) + ")";
        return {};
    }

    // Whether the program shows exactly these windows ("main", "message"), the message window
    // above the main window and active; what is wrong otherwise.
    static QString faultIn(const Display &display, Program &quillo, bool message)
    {
        if (quillo.process().state() == QProcess::NotRunning)
            return QStringLiteral("the program ended (exit code %1)").arg(quillo.process().exitCode());
        QString main, shown;
        QStringList names;
        for (const QString &id : display.visibleWindowsOf(quillo.pid())) {
            const QString name = display.windowName(id);
            names << name;
            if (name.startsWith("Current time: "))
                main = id;
            else if (name == "Form2")
                shown = id;
        }
        if (main.isEmpty() || message != !shown.isEmpty() || names.size() != (message ? 2 : 1))
            return "the program shows [" + names.join(", ") + "]";
        if (!message)
            return {};
        // Above the main window (the shell's own panels may stand higher still).
        const QStringList stack = display.stackingOrder();
        if (stack.indexOf(shown) < stack.indexOf(main))
            return "the message window is below the main window: " + stack.join(",");
        if (activeWindow(display) != shown)
            return "the message window is not active";
        return {};
    }

    // Whether the window is at that place once the shell has settled it (it may still be
    // taking the window up a moment after the window is on the screen).
    static bool placeKept(const Display &display, const QString &window, const QRect &place)
    {
        return waitFor([&] { return display.geometry(window) == place; }, 3000);
    }
    static QString where(const Display &display, const QString &window)
    {
        const QRect r = display.geometry(window);
        return QStringLiteral("the main window is at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    // Where a box is when it is not in the middle of the 1280 x 800 screen (a panel may take
    // a strip of it), title bar and all, once the shell has placed it; empty when it is.
    static QString offCentreBox(const Display &display, const QString &box)
    {
        QRect frame;
        const bool centred = waitFor(
            [&] {
                // The client area and the frame's extents the window manager gives (left, right,
                // top, bottom): KWin's frame window is not there at once.
                const QStringList extents = display.property(box, "_NET_FRAME_EXTENTS").section('=', 1).split(',');
                if (extents.size() != 4)
                    return false;
                frame = display.geometry(box).marginsAdded(
                    QMargins(extents[0].trimmed().toInt(), extents[2].trimmed().toInt(), extents[1].trimmed().toInt(),
                             extents[3].trimmed().toInt()));
                return qAbs(frame.center().x() - 640) <= 40 && qAbs(frame.center().y() - 400) <= 40;
            },
            3000);
        if (centred)
            return {};
        return QString("the box's frame is at %1,%2 %3x%4")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height());
    }

    // Types a time a few seconds ahead into the picker's hours, clicked first as a person
    // would (a field typed into last keeps the caret).
    static QTime typeReminder(const Display &display, const QString &main, int secondsAhead)
    {
        const QRect place = display.geometry(main);
        display.click(place.topLeft() + QPoint(10, 14));
        const QTime at = QTime::currentTime().addSecs(secondsAhead);
        display.type(at.toString("HHmmss"));
        return at;
    }

    static void restore(const Display &display, Shell shell, const QString &item, Restore way)
    {
        QPoint icon;
        waitFor([&] { return !(icon = iconIn(display, shell)).isNull(); });
        switch (way) {
        case Restore::Activate:
            display.busCall(
                {"--dest=" + item, "/StatusNotifierItem", itemInterface + ".Activate", "int32:0", "int32:0"});
            break;
        case Restore::Click:
            display.click(icon);
            break;
        case Restore::DoubleClick:
            display.click(icon, 1, 2);
            break;
        case Restore::Show:
        case Restore::ClickShow:
            display.click(icon, way == Restore::Show ? 3 : 1);
            // The shell draws the menu itself, with no window of the program's to wait for.
            QThread::msleep(700);
            display.key("Down");
            display.key("Return");
            break;
        }
    }

public:
    ShellsTest() : TestCase(false) {}

protected:
    void checkRequirements() override
    {
        TestCase::checkRequirements();
        for (const char *shell : {"kwin_x11", "plasmashell", "gnome-shell"})
            QVERIFY2(!QStandardPaths::findExecutable(shell).isEmpty(),
                     qPrintable(QString("%1 is missing (packages kwin-x11, plasma-desktop, gnome-shell, "
                                        "gnome-shell-extension-appindicator)")
                                    .arg(shell)));
    }

private slots:
    void onTheShell_data()
    {
        QTest::addColumn<Shell>("shell");
        // The ways back the shell's notification area offers: a click on GNOME's opens the
        // menu.
        QTest::addColumn<QList<Restore>>("ways");
        QTest::newRow("KDE Plasma on X") << Shell::Plasma
                                         << QList<Restore>{Restore::Activate, Restore::Click, Restore::DoubleClick,
                                                           Restore::Show};
        QTest::newRow("GNOME Shell on X with the AppIndicator extension")
            << Shell::Gnome
            << QList<Restore>{Restore::Activate, Restore::DoubleClick, Restore::Show, Restore::ClickShow};
    }

    // One session as a user has it: the first start's box, five reminders, ten ways back
    // from the notification area, the program's one entry.
    void onTheShell()
    {
        QFETCH(Shell, shell);
        QFETCH(QList<Restore>, ways);
        const std::unique_ptr<Display> started = startShell(shell);
        Display &display = *started;
        QVERIFY2(display.isValid(), "the shell or its notification area did not start");
        const PictureOnFailure picture{display};

        // The first start: the load error box, in the middle of the screen.
        Program quillo(display, {}, false);
        const QString box = quillo.windowNamed("Error!", 15000);
        QVERIFY2(!box.isEmpty(), "no box at the first start");
        const QString offCentre = offCentreBox(display, box);
        QVERIFY2(offCentre.isEmpty(), qPrintable(offCentre));
        display.activate(box);
        display.key("Return");
        const QString main = quillo.mainWindow(10000);
        QVERIFY(!main.isEmpty());
        const QRect place = display.geometry(main);

        // It stands on the desktop as its main window, and nothing else of it is managed.
        QStringList managed;
        for (const QString &id : display.clientList())
            if (display.property(id, "_NET_WM_PID").section('=', 1).trimmed().toLongLong() == quillo.pid())
                managed << display.windowName(id);
        QCOMPARE(managed, QStringList{display.windowName(main)});
        QCOMPARE(display.taskbarEntriesOf(quillo.pid()).size(), 1);

        QString item;
        QVERIFY2(waitFor([&] { return !(item = itemOf(display, quillo.pid())).isEmpty(); }, 10000),
                 "the icon is not in the panel's notification area");
        QVERIFY2(waitFor([&] { return !iconIn(display, shell).isNull(); }, 10000),
                 "the icon is not drawn in the panel");
        // How the main window looks, settled by now, to tell it painted after each way back.
        const QByteArray look = display.image(place);

        // Five reminders, each set with the program on the screen and waited for in the
        // notification area: the message comes on top, active, and stays.
        QString fault;
        for (int firing = 1; firing <= 5; ++firing) {
            if (firing > 1) {
                restore(display, shell, item, Restore::Activate);
                QVERIFY2(waitFor([&] { return quillo.shows(main); }), "the program did not come back");
                QVERIFY2((fault = faultInMain(display, main, look)).isEmpty(),
                         qPrintable(QString("firing %1, back: %2").arg(firing).arg(fault)));
            }
            display.activate(main);
            typeReminder(display, main, 4);
            display.key("F2");
            QVERIFY2(waitFor([&] { return display.visibleWindowsOf(quillo.pid()).isEmpty(); }),
                     qPrintable(QString("firing %1: F2 did not hide the program").arg(firing)));
            QVERIFY2(waitFor([&] { return (fault = faultIn(display, quillo, true)).isEmpty(); }, 12000),
                     qPrintable(QString("firing %1: %2").arg(firing).arg(fault)));
            QThread::msleep(2500); // time for the shell to push the message back, were it to
            QVERIFY2((fault = faultIn(display, quillo, true)).isEmpty(),
                     qPrintable(QString("firing %1, a moment later: %2").arg(firing).arg(fault)));
            QVERIFY2(placeKept(display, main, place),
                     qPrintable(QString("firing %1: %2").arg(firing).arg(where(display, main))));
            // Read, then OK (the program's own timer shows it after five seconds) with Return,
            // and back to the notification area to wait for the next.
            QThread::msleep(3000);
            display.key("Return");
            QVERIFY2(waitFor([&] { return (fault = faultIn(display, quillo, false)).isEmpty(); }),
                     qPrintable(QString("firing %1, after OK: %2").arg(firing).arg(fault)));
            display.key("F2");
            QVERIFY2(waitFor([&] { return display.visibleWindowsOf(quillo.pid()).isEmpty(); }),
                     qPrintable(QString("firing %1: F2 after OK did not hide the program").arg(firing)));
        }

        // Ten ways back, each after F2: the windows come back where they were, active.
        restore(display, shell, item, Restore::Activate);
        QVERIFY(waitFor([&] { return quillo.shows(main); }));
        for (int round = 0; round < 10; ++round) {
            const Restore way = ways.at(round % ways.size());
            display.activate(main);
            display.key("F2");
            QVERIFY2(waitFor([&] { return !quillo.shows(main); }),
                     qPrintable(QString("round %1: F2 did not hide").arg(round + 1)));
            QVERIFY2(waitFor([&] { return !display.clientList().contains(main); }),
                     qPrintable(QString("round %1: the shell did not let the window go").arg(round + 1)));
            restore(display, shell, item, way);
            QVERIFY2(waitFor([&] { return (fault = faultIn(display, quillo, false)).isEmpty(); }),
                     qPrintable(QString("round %1, %2: %3").arg(round + 1).arg(nameOf(way), fault)));
            QThread::msleep(300); // time for a double-click's second click to hide it again
            QVERIFY2(quillo.shows(main),
                     qPrintable(QString("round %1, %2: hidden again").arg(round + 1).arg(nameOf(way))));
            QVERIFY2(placeKept(display, main, place),
                     qPrintable(QString("round %1, %2: %3").arg(round + 1).arg(nameOf(way), where(display, main))));
            QVERIFY2((fault = faultInMain(display, main, look)).isEmpty(),
                     qPrintable(QString("round %1, %2: %3").arg(round + 1).arg(nameOf(way), fault)));
        }

        // A minimise by the window manager (a click on Plasma's entry, say) sends the program
        // to the notification area, and it comes back where it was. (Mutter refuses it: the
        // main window offers no minimise, as it has no such button.)
        display.activate(main);
        display.run("xdotool", {"windowminimize", main});
        // In the notification area, the program's windows are off the screen and out of
        // the window manager's list, not just minimised.
        if (shell == Shell::Plasma)
            QVERIFY2(waitFor([&] {
                         return display.visibleWindowsOf(quillo.pid()).isEmpty()
                                && !display.clientList().contains(main);
                     }),
                     "a minimise did not send the program to the notification area");
        else
            QThread::msleep(1500); // time for Mutter to refuse: nothing may change
        if (display.visibleWindowsOf(quillo.pid()).isEmpty())
            restore(display, shell, item, Restore::Activate);
        QVERIFY2(waitFor([&] { return (fault = faultIn(display, quillo, false)).isEmpty(); }), qPrintable(fault));
        QVERIFY2(placeKept(display, main, place), qPrintable("after a minimise: " + where(display, main)));
        QVERIFY2((fault = faultInMain(display, main, look)).isEmpty(), qPrintable("after a minimise: " + fault));

        display.activate(main);
        display.key("F4");
        QVERIFY(quillo.finished());
        QCOMPARE(quillo.process().exitCode(), 0);
    }

    // GNOME without the extension has no notification area: after its wait for one, the
    // program says so in a box in the middle of the screen and ends.
    void gnomeWithoutNotificationArea()
    {
        desktop::Gnome display(false);
        QVERIFY2(display.isValid(), "GNOME Shell did not start");
        const PictureOnFailure picture{display};
        Program quillo(display, " A message");
        // After the wait for a notification area, which would come here at once if any did.
        const QString box = display.startFailureBox(quillo.pid(), 25000);
        QVERIFY2(!box.isEmpty(), "no box");
        const QString offCentre = offCentreBox(display, box);
        QVERIFY2(offCentre.isEmpty(), qPrintable(offCentre));
        display.activate(box);
        display.key("Return");
        QVERIFY(quillo.finished(10000));
        QCOMPARE(quillo.process().exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(ShellsTest)
#include "tst_shells.moc"
