// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The notification-area icon on the desktops people run, driven like a user and, where
// the protocol is the point, like a panel: the XEmbed tray of tint2; XFCE's panel, whose
// Status Tray plugin is a StatusNotifierItem watcher and host; and a bare watcher of our
// own, through which the test calls the item as a host would. Runs on a session bus of
// its own (dbus-run-session).
#include "desktop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

using desktop::Openbox;
using desktop::Program;
using desktop::waitFor;

namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// One entry of an exported menu (com.canonical.dbusmenu layout: id, properties, children).
struct MenuEntry {
    int id = 0;
    QVariantMap properties;
    QList<MenuEntry> children;
    QString label() const
    {
        return properties.value("type").toString() == "separator" ? "-" : properties.value("label").toString();
    }
    // The "shortcut" property (aas): each key of the sequence as its modifiers and key names.
    QList<QStringList> shortcut() const
    {
        QList<QStringList> keys;
        const QVariant value = properties.value("shortcut");
        if (!value.isValid())
            return keys;
        const auto arg = qvariant_cast<QDBusArgument>(value);
        arg.beginArray();
        while (!arg.atEnd()) {
            QStringList key;
            arg >> key;
            keys << key;
        }
        arg.endArray();
        return keys;
    }
};

const QDBusArgument &operator>>(const QDBusArgument &arg, MenuEntry &entry)
{
    arg.beginStructure();
    arg >> entry.id >> entry.properties;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        MenuEntry childEntry;
        qvariant_cast<QDBusArgument>(child.variant()) >> childEntry;
        entry.children << childEntry;
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

QDBusConnection bus()
{
    return QDBusConnection::sessionBus();
}

QVariant dbusProperty(const QString &service, const QString &path, const QString &interface, const QString &name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Properties", "Get");
    get << interface << name;
    const QDBusMessage reply = bus().call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusVariant>(reply.arguments().at(0)).variant();
}

QString call(const QString &service, const QString &path, const QString &interface, const QString &method,
             const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    const QDBusMessage reply = bus().call(message);
    return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorMessage();
}

// Sizes of the item's icon pictures, and the pictures themselves.
QList<std::pair<QSize, QByteArray>> iconPixmaps(const QString &service)
{
    QList<std::pair<QSize, QByteArray>> found;
    const QDBusArgument arg =
        qvariant_cast<QDBusArgument>(dbusProperty(service, "/StatusNotifierItem", itemInterface, "IconPixmap"));
    if (arg.currentType() != QDBusArgument::ArrayType)
        return found;
    arg.beginArray();
    while (!arg.atEnd()) {
        int width = 0, height = 0;
        QByteArray data;
        arg.beginStructure();
        arg >> width >> height >> data;
        arg.endStructure();
        found.append({QSize(width, height), data});
    }
    arg.endArray();
    return found;
}

} // namespace

class TrayTest : public desktop::TestCase {
    Q_OBJECT

    // A desktop whose panel is our own watcher: the program's item as the watcher lists it.
    struct WatcherDesktop {
        Openbox display{false};
        QProcess watcher;
        std::unique_ptr<Program> quillo;
        QString item;

        // `watcherFirst`: false when the program starts before the watcher, as at a login
        // where the panel comes a moment after the program.
        explicit WatcherDesktop(const QByteArray &message = " New message", bool watcherFirst = true)
        {
            if (!watcherFirst) {
                quillo = std::make_unique<Program>(display, message);
                QTest::qWait(2000); // the program looks for a notification area meanwhile
            }
            watcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            watcher.start(qEnvironmentVariable("QUILLO_SNWATCHER"), {});
            watcher.waitForReadyRead(5000);
            if (!watcher.readAllStandardOutput().startsWith("ready"))
                return;
            if (watcherFirst)
                quillo = std::make_unique<Program>(display, message);
            waitFor(
                [&] {
                    const QStringList items = dbusProperty(watcherService, "/StatusNotifierWatcher", watcherService,
                                                           "RegisteredStatusNotifierItems")
                                                  .toStringList();
                    item = items.value(0);
                    return !item.isEmpty();
                },
                8000);
        }
        ~WatcherDesktop()
        {
            quillo.reset();
            watcher.terminate();
            if (!watcher.waitForFinished(3000))
                watcher.kill();
        }
        QList<MenuEntry> menu() const
        {
            const QString path =
                qvariant_cast<QDBusObjectPath>(dbusProperty(item, "/StatusNotifierItem", itemInterface, "Menu")).path();
            QDBusMessage get = QDBusMessage::createMethodCall(item, path, "com.canonical.dbusmenu", "GetLayout");
            get << 0 << -1 << QStringList();
            const QDBusMessage reply = bus().call(get);
            if (reply.arguments().size() < 2)
                return {};
            MenuEntry root;
            qvariant_cast<QDBusArgument>(reply.arguments().at(1)) >> root;
            return root.children;
        }
        // Clicks an entry of the exported menu as a host does when the user picks it.
        QString pick(const QString &label) const
        {
            const QString path =
                qvariant_cast<QDBusObjectPath>(dbusProperty(item, "/StatusNotifierItem", itemInterface, "Menu")).path();
            for (const MenuEntry &entry : menu())
                if (entry.label() == label)
                    return call(item, path, "com.canonical.dbusmenu", "Event",
                                {entry.id, QString("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
            return "no entry " + label;
        }
        // Hides the program with F2 and waits until none of its windows shows.
        bool hide()
        {
            const QString main = quillo->mainWindow();
            if (main.isEmpty())
                return false;
            display.activate(main);
            display.key("F2");
            return waitFor([&] { return display.visibleWindowsOf(quillo->pid()).isEmpty(); });
        }
    };

    // XFCE's panel with its default layout, configured in a folder of its own so that it
    // starts without asking how to set itself up.
    struct XfceDesktop {
        Openbox display{false};
        QTemporaryDir config;
        bool ready = false;

        XfceDesktop()
        {
            if (!display.isValid())
                return;
            const QString channels = config.filePath("xfce4/xfconf/xfce-perchannel-xml");
            QDir().mkpath(channels);
            QFile::copy("/etc/xdg/xfce4/panel/default.xml", channels + "/xfce4-panel.xml");
            const QString folder = config.path();
            auto env = [folder](QProcessEnvironment &e) {
                e.insert("XDG_CONFIG_HOME", folder);
                e.insert("NO_AT_BRIDGE", "1"); // no accessibility bus of its own
            };
            // The settings daemon would otherwise be started by the bus, with the bus's
            // environment and so the user's own settings.
            QString xfconfd;
            for (const QString &dir : QDir("/usr/lib").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (QFile::exists("/usr/lib/" + dir + "/xfce4/xfconf/xfconfd"))
                    xfconfd = "/usr/lib/" + dir + "/xfce4/xfconf/xfconfd";
            if (xfconfd.isEmpty())
                return;
            display.start(xfconfd, {}, env);
            waitFor([] { return bus().interface()->isServiceRegistered("org.xfce.Xfconf"); });
            display.start("xfce4-panel", {}, env);
            ready = waitFor([&] { return bus().interface()->isServiceRegistered(watcherService); }, 20000)
                    && waitFor([&] { return !display.windowsByClass("xfce4-panel").isEmpty(); })
                    // The Status Tray plugin, the host a program's item is shown by.
                    && waitFor(
                        [] {
                            return dbusProperty(watcherService, "/StatusNotifierWatcher", watcherService,
                                                "IsStatusNotifierHostRegistered")
                                .toBool();
                        },
                        10000);
        }
        // Right-clicks the icon and waits for the panel's menu to be on the screen, however
        // long a busy machine takes to map it.
        QRect openMenu(const QRect &icon) const
        {
            // The panel's menu is a window of its own straight below the root. It fills in
            // its items over D-Bus once it is open: it is ready when it is on the screen, of
            // a menu's height, and its size stays put.
            auto shown = [&] {
                QStringList ids;
                const QString listed =
                    display.output("sh", {"-c", "for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do "
                                                "xwininfo -id $w | grep -q IsViewable && echo $w; done"});
                for (const QString &hex : listed.split('\n', Qt::SkipEmptyParts))
                    ids << QString::number(hex.toULongLong(nullptr, 0)); // from 0x...
                return ids;
            };
            const QStringList before = shown();
            display.click(icon.center(), 3);
            QHash<QString, QRect> last;
            QRect menu;
            waitFor(
                [&] {
                    for (const QString &id : shown()) {
                        if (before.contains(id))
                            continue;
                        const QRect now = display.geometry(id);
                        if (now == last.value(id) && now.height() >= 40 && now.x() >= 0 && now.y() >= 0)
                            menu = now;
                        last.insert(id, now);
                    }
                    QThread::msleep(250); // a size kept over a quarter second is the menu filled in
                    return !menu.isEmpty();
                },
                10000);
            return menu;
        }
        // The hourglass in the panel: its maroon cap and navy base, found on the screen.
        QRect icon() const
        {
            QRect panel;
            for (const QString &id : display.windowsByClass("xfce4-panel"))
                if (display.geometry(id).width() > panel.width())
                    panel = display.geometry(id);
            const QRect cap = display.areaOfColour(panel, 0x80, 0, 0, 24);
            const QRect base = display.areaOfColour(panel, 0, 0, 0x80, 24);
            return cap.isEmpty() || base.isEmpty() ? QRect() : (cap | base);
        }
    };

    static void requireTools()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !bus().isConnected())
            QSKIP("needs a session bus of its own: run under dbus-run-session");
    }

    void checkRequirements() override
    {
        TestCase::checkRequirements();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!qEnvironmentVariableIsEmpty("QUILLO_SNWATCHER"), "QUILLO_SNWATCHER names the test watcher");
        requireTools();
        // Nothing may have claimed the watcher's name on this bus: the XEmbed cases rely on it.
        QVERIFY(!bus().interface()->isServiceRegistered(watcherService));
    }

public:
    // Each test starts the desktop it is about.
    TrayTest() : TestCase(false) {}

private slots:
    // XEmbed (tint2): a double-click with the right or the middle button restores, even
    // though the right button's first release has already opened the menu.
    void xembedDoubleClickRestores_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("a right-button double-click restores and leaves no menu open") << 3;
        QTest::newRow("a middle-button double-click restores") << 2;
    }
    void xembedDoubleClickRestores()
    {
        QFETCH(int, button);
        Openbox display;
        QVERIFY(display.isValid());
        Program quillo(display, " New message");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        const QString tray = quillo.dockedTrayIcon();
        QVERIFY(!tray.isEmpty());
        const QRect before = display.geometry(main);
        const QStringList shown = display.visibleWindowsOf(quillo.pid());
        QVERIFY(quillo.hideWithF2(main, tray));

        display.click(display.geometry(tray).center(), button, 2);
        QVERIFY2(!quillo.mainWindow(3000).isEmpty(), "the double-click did not bring the program back");
        QCOMPARE(display.geometry(main), before);
        QThread::msleep(600); // time for a menu to open, were a click taken as a menu's
        QStringList now = display.visibleWindowsOf(quillo.pid());
        now.sort();
        QStringList expected = shown;
        expected.sort();
        QCOMPARE(now, expected); // the same windows as before: no menu left open
    }

    // Hidden, the window's caption is not updated; it must be the current time again the
    // moment the window comes back, not the time at which it was hidden.
    void captionIsCurrentWhenTheWindowComesBack()
    {
        Openbox display;
        QVERIFY(display.isValid());
        Program quillo(display, " New message");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        const QString tray = quillo.dockedTrayIcon();
        QVERIFY(!tray.isEmpty());
        QVERIFY(quillo.hideWithF2(main, tray));
        QThread::msleep(3500); // the time shown when hidden goes stale

        display.click(display.geometry(tray).center(), 1, 2);
        QVERIFY2(!quillo.mainWindow(3000).isEmpty(), "the double-click did not bring the program back");
        const QString caption = display.windowName(main);
        const QTime now = QTime::currentTime();
        const QTime shown = QTime::fromString(caption.mid(QString("Current time: ").size()), "HH:mm:ss");
        QVERIFY2(caption.startsWith("Current time: ") && shown.isValid(), qPrintable(caption));
        int behind = shown.msecsTo(now);
        if (behind < -43200000)
            behind += 86400000; // across midnight
        // One tick's worth (995 ms) plus the time to see the window; hidden for 3.5 s, a
        // caption left from before would be at least that far behind.
        QVERIFY2(behind >= -1000 && behind <= 2500, qPrintable(caption + " at " + now.toString()));
    }

    // Docks and shells tie X windows to the desktop entry by its StartupWMClass, which is
    // the class the windows carry.
    void windowsCarryTheDesktopId()
    {
        Openbox display;
        QVERIFY(display.isValid());
        Program quillo(display, " New message");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        QCOMPARE(display.property(main, "WM_CLASS"), QString("WM_CLASS(STRING) = \"quillo\", \"Quillo\""));
    }

    // XEmbed: a single right click still opens the menu at the pointer, without restoring.
    void xembedRightClickOpensTheMenuAtThePointer()
    {
        Openbox display;
        QVERIFY(display.isValid());
        Program quillo(display, " New message");
        QVERIFY(!quillo.mainWindow().isEmpty());
        const QString tray = quillo.dockedTrayIcon();
        QVERIFY(!tray.isEmpty());
        QVERIFY(quillo.hideWithF2(quillo.mainWindow(), tray));
        const QPoint at = display.geometry(tray).center();
        display.click(at, 3);
        QString menu;
        QVERIFY(waitFor([&] {
            for (const QString &id : display.visibleWindowsOf(quillo.pid()))
                if (id != tray)
                    menu = id;
            return !menu.isEmpty();
        }));
        // At the pointer, as far as the screen allows: tint2 sits at the bottom right, so
        // the menu is pushed left to the screen's edge and up above the panel.
        const QRect placed = display.geometry(menu);
        const bool atPointer = placed.left() <= at.x() && at.x() <= placed.right() + 1 && at.y() >= placed.bottom()
                               && at.y() - placed.bottom() <= 40;
        QVERIFY2(atPointer, qPrintable(QString("menu at %1,%2 %3x%4, pointer %5,%6")
                                           .arg(placed.x())
                                           .arg(placed.y())
                                           .arg(placed.width())
                                           .arg(placed.height())
                                           .arg(at.x())
                                           .arg(at.y())));
        QThread::msleep(800); // longer than a double-click
        QVERIFY(quillo.mainWindow(0).isEmpty());
        display.key("Escape");
    }

    // Our own watcher: the program registers, tells its name and offers its icon at the
    // sizes panels ask for, turning every second, and its menu.
    void registersAndOffersIconAndMenu()
    {
        WatcherDesktop desk;
        QVERIFY2(desk.quillo, "the test watcher did not start");
        QVERIFY2(!desk.item.isEmpty(), "the program did not register with the watcher");
        QCOMPARE(dbusProperty(desk.item, "/StatusNotifierItem", itemInterface, "Id").toString(), QString("Quillo"));
        QCOMPARE(dbusProperty(desk.item, "/StatusNotifierItem", itemInterface, "Status").toString(), QString("Active"));
        const QString menuPath =
            qvariant_cast<QDBusObjectPath>(dbusProperty(desk.item, "/StatusNotifierItem", itemInterface, "Menu"))
                .path();
        QVERIFY2(menuPath != "/NO_DBUSMENU" && !menuPath.isEmpty(), qPrintable(menuPath));

        // The labels alone, Alt+F4 as Exit's shortcut (a panel draws it as the desktop does).
        QStringList labels;
        QList<QList<QStringList>> shortcuts;
        for (const MenuEntry &entry : desk.menu()) {
            labels << entry.label();
            shortcuts << entry.shortcut();
        }
        QCOMPARE(labels, (QStringList{"Show", "-", "Exit"}));
        QCOMPARE(shortcuts, (QList<QList<QStringList>>{{}, {}, {{"Alt", "F4"}}}));

        const auto first = iconPixmaps(desk.item);
        QList<QSize> sizes;
        for (const auto &[size, data] : first)
            sizes << size;
        for (int wanted : {16, 22, 32, 48})
            QVERIFY2(sizes.contains(QSize(wanted, wanted)), qPrintable(QString("no %1 px picture").arg(wanted)));
        // The hourglass turns: another frame a second later.
        QVERIFY(waitFor([&] { return iconPixmaps(desk.item) != first; }, 2500));
    }

    // At a login the panel may come a moment after the program: the program waits for it
    // and registers with its watcher once it is there.
    void aWatcherThatComesLaterIsUsed()
    {
        WatcherDesktop desk(" New message", false);
        QVERIFY2(desk.quillo, "the test watcher did not start");
        QVERIFY2(!desk.item.isEmpty(), "the program did not register with the watcher that came after it");
        QVERIFY2(!desk.quillo->mainWindow().isEmpty(), "the main window did not come");
    }

    // The host's activation restores a hidden program, as a double-click does on XEmbed;
    // so does the exported menu's "Show".
    void hostRestores_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Activate restores") << "Activate";
        QTest::newRow("SecondaryActivate restores") << "SecondaryActivate";
        QTest::newRow("the exported menu's Show restores") << "Show";
    }
    void hostRestores()
    {
        QFETCH(QString, how);
        WatcherDesktop desk;
        QVERIFY(!desk.item.isEmpty());
        const QString main = desk.quillo->mainWindow();
        QVERIFY(!main.isEmpty());
        const QRect before = desk.display.geometry(main);
        QVERIFY(desk.hide());
        QVERIFY2(waitFor([&] { return !desk.display.clientList().contains(main); }),
                 "the window manager did not let the window go");
        const QString error =
            how == "Show" ? desk.pick("Show") : call(desk.item, "/StatusNotifierItem", itemInterface, how, {10, 10});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(!desk.quillo->mainWindow(3000).isEmpty(), "the program stayed hidden");
        QCOMPARE(desk.display.geometry(main), before);
    }

    void exportedExitEndsWithoutSaving()
    {
        WatcherDesktop desk("kept");
        QVERIFY(!desk.item.isEmpty());
        const QString main = desk.quillo->mainWindow();
        QVERIFY(!main.isEmpty());
        desk.display.activate(main);
        desk.display.key("Tab");
        desk.display.run("xdotool", {"type", "--delay", "20", "lost"});
        QVERIFY(desk.pick("Exit").isEmpty());
        QVERIFY(desk.quillo->finished());
        QCOMPARE(desk.quillo->process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(desk.quillo->process().exitCode(), 0);
        QCOMPARE(desk.quillo->file("default.msg"), QByteArray("kept"));
    }

    // ContextMenu(x, y) opens the program's menu at that point, and its "Show" works.
    void contextMenuOpensAtThePoint_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::newRow("near the top left") << QPoint(40, 30);
        QTest::newRow("in the middle of the screen") << QPoint(700, 450);
    }
    void contextMenuOpensAtThePoint()
    {
        QFETCH(QPoint, at);
        WatcherDesktop desk;
        QVERIFY(!desk.item.isEmpty());
        const QString main = desk.quillo->mainWindow();
        QVERIFY(!main.isEmpty());
        QVERIFY(desk.hide());
        QVERIFY(call(desk.item, "/StatusNotifierItem", itemInterface, "ContextMenu", {at.x(), at.y()}).isEmpty());
        QString menu;
        QVERIFY2(waitFor([&] {
                     menu = desk.display.visibleWindowsOf(desk.quillo->pid()).value(0);
                     return !menu.isEmpty();
                 }),
                 "no menu opened");
        const QRect placed = desk.display.geometry(menu);
        QCOMPARE(placed.topLeft(), at);
        QVERIFY(placed.height() > 20);
        // "Show" is the first entry.
        desk.display.click(at + QPoint(30, 12));
        QVERIFY2(!desk.quillo->mainWindow(3000).isEmpty(), "Show in the menu did not bring the program back");
    }

    // XFCE's panel: the person clicks the hourglass in the panel.
    void xfcePanelClickRestores()
    {
        XfceDesktop xfce;
        QVERIFY2(xfce.ready, "XFCE's panel did not start (package xfce4-panel)");
        Program quillo(xfce.display, " New message");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        const QRect before = xfce.display.geometry(main);
        xfce.display.activate(main);
        xfce.display.key("F2");
        QVERIFY(waitFor([&] { return xfce.display.visibleWindowsOf(quillo.pid()).isEmpty(); }));
        QRect icon;
        QVERIFY2(waitFor([&] {
                     icon = xfce.icon();
                     return !icon.isEmpty();
                 }),
                 "no hourglass in the panel");
        // The panel's task list repaints a moment after the windows went: until then the
        // program's icon on its button counts among the navy and maroon.
        QVERIFY2(waitFor([&] {
                     icon = xfce.icon();
                     return icon.width() <= 32 && icon.height() <= 32;
                 }),
                 "more than the hourglass was taken for it");

        xfce.display.click(icon.center());
        QVERIFY2(!quillo.mainWindow(3000).isEmpty(), "a click on the hourglass did not bring the program back");
        QCOMPARE(xfce.display.geometry(main), before);

        // A double-click, the habit from other trays, brings it back too.
        xfce.display.activate(main);
        xfce.display.key("F2");
        QVERIFY(waitFor([&] { return xfce.display.visibleWindowsOf(quillo.pid()).isEmpty(); }));
        xfce.display.click(icon.center(), 1, 2);
        QVERIFY(!quillo.mainWindow(3000).isEmpty());
    }

    // XFCE's panel shows the program's menu itself: "Show" restores, "Exit" ends without saving.
    void xfcePanelMenu()
    {
        XfceDesktop xfce;
        QVERIFY(xfce.ready);
        Program quillo(xfce.display, "kept");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        xfce.display.activate(main);
        xfce.display.key("F2");
        QVERIFY(waitFor([&] { return xfce.display.visibleWindowsOf(quillo.pid()).isEmpty(); }));
        QRect icon;
        QVERIFY(waitFor([&] {
            icon = xfce.icon();
            return !icon.isEmpty();
        }));

        // The panel's task list repaints a moment after the windows went: until then the
        // program's icon on its button counts among the navy and maroon, and a click in the
        // middle of both lands on the panel itself.
        QVERIFY2(waitFor([&] {
                     icon = xfce.icon();
                     return icon.width() <= 32 && icon.height() <= 32;
                 }),
                 "more than the hourglass was taken for it");

        // Its first item, "Show", clicked.
        QRect menu = xfce.openMenu(icon);
        QVERIFY2(!menu.isEmpty(), "the panel's menu did not open");
        xfce.display.click(QPoint(menu.center().x(), menu.top() + 15));
        QVERIFY2(!quillo.mainWindow(3000).isEmpty(), "the panel's menu did not bring the program back");

        xfce.display.activate(main);
        xfce.display.key("Tab");
        xfce.display.run("xdotool", {"type", "--delay", "20", "lost"});
        // Its last item, "Exit", past the separator, clicked.
        menu = xfce.openMenu(icon);
        QVERIFY2(!menu.isEmpty(), "the panel's menu did not open");
        xfce.display.click(QPoint(menu.center().x(), menu.bottom() - 15));
        QVERIFY2(quillo.finished(), "Exit in the panel's menu did not end the program");
        QCOMPARE(quillo.process().exitCode(), 0);
        QCOMPARE(quillo.file("default.msg"), QByteArray("kept"));
    }
};

QTEST_GUILESS_MAIN(TrayTest)
#include "tst_tray.moc"
