// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program under tiling window managers, which lay out every window they manage
// side by side unless it asks to float: i3 on X, and sway with the program under XWayland
// and on Wayland. Whether the program starts, hides into the notification area and comes
// back, or fires, its windows float and a window of the user's keeps its whole place; and
// no window of the program's but its forms is there to be laid out or drawn.
#include "desktop.h"

using desktop::Display;
using desktop::Program;
using desktop::waitFor;

namespace {

// The window manager a row is about.
enum class Tiler { I3, Sway };

std::unique_ptr<Display> startTiler(Tiler tiler)
{
    if (tiler == Tiler::I3)
        return std::make_unique<desktop::I3>();
    return std::make_unique<desktop::Sway>();
}

// A window as the window manager's tree has it.
struct ManagedWindow {
    QString name;
    QString owner; // its X class, or its Wayland app id
    QRect place;
    bool floating = false;
    bool focused = false; // it has the keyboard
};

QRect rectangle(const QJsonValue &value)
{
    const QJsonObject r = value.toObject();
    return QRect(r["x"].toInt(), r["y"].toInt(), r["width"].toInt(), r["height"].toInt());
}

// Every window below `node`; a window below a list of floating nodes floats, the others
// are tiles (or docked bars).
void collect(const QJsonObject &node, bool floating, QList<ManagedWindow> &found)
{
    if (node["window"].isDouble() || node["app_id"].isString()) {
        const QString owner = node["app_id"].isString() ? node["app_id"].toString()
                                                        : node["window_properties"].toObject()["class"].toString();
        found << ManagedWindow{node["name"].toString(), owner, rectangle(node["rect"]), floating,
                               node["focused"].toBool()};
    }
    for (const QJsonValue &child : node["nodes"].toArray())
        collect(child.toObject(), floating, found);
    for (const QJsonValue &child : node["floating_nodes"].toArray())
        collect(child.toObject(), true, found);
}

bool isQuillos(const ManagedWindow &window)
{
    return window.owner == "Quillo" || window.owner == "org.quillo.Quillo";
}

// Which of the program's forms a window is, by its caption: "main", "message" or none.
QString formOf(const QString &caption)
{
    if (caption == "Form1" || caption.startsWith("Current time: "))
        return "main";
    if (caption == "Form2")
        return "message";
    return {};
}

// The window of the user's that is there before the program: a plain X client.
const QString userWindowClass = QStringLiteral("Xmessage");

} // namespace

Q_DECLARE_METATYPE(Tiler)

class TilingTest : public desktop::TestCase {
    Q_OBJECT

    static QList<ManagedWindow> managedWindows(const Display &display)
    {
        QList<ManagedWindow> found;
        collect(display.windowTree(), false, found);
        return found;
    }

    static QRect userPlace(const Display &display)
    {
        for (const ManagedWindow &window : managedWindows(display))
            if (window.owner == userWindowClass)
                return window.place;
        return {};
    }

    // What is wrong with the windows now, when the program should show just these forms:
    // a window of the program's that is a tile or is no form of it, a form missing, or the
    // user's window moved or squeezed. Empty when nothing is.
    static QString faultIn(const Display &display, QStringList forms, const QRect &userPlace)
    {
        QStringList faults, shown;
        for (const ManagedWindow &window : managedWindows(display)) {
            const QString place = QStringLiteral("%1,%2 %3x%4")
                                      .arg(window.place.x())
                                      .arg(window.place.y())
                                      .arg(window.place.width())
                                      .arg(window.place.height());
            if (window.owner == userWindowClass && window.place != userPlace)
                faults << "the user's window is now at " + place;
            if (!isQuillos(window))
                continue;
            const QString form = formOf(window.name);
            if (form.isEmpty())
                faults << QStringLiteral("a window \"%1\" of the program's is managed at %2").arg(window.name, place);
            else
                shown << form;
            if (!window.floating)
                faults << QStringLiteral("\"%1\" is a tile at %2").arg(window.name, place);
        }
        shown.sort();
        forms.sort();
        if (shown != forms)
            faults << QStringLiteral("the program shows [%1] instead of [%2]").arg(shown.join(", "), forms.join(", "));
        return faults.join("; ");
    }

    static bool hidden(const Display &display)
    {
        const QList<ManagedWindow> windows = managedWindows(display);
        return std::none_of(windows.cbegin(), windows.cend(), isQuillos);
    }

public:
    // Each row starts the window manager it is about.
    TilingTest() : TestCase(false) {}

private slots:
    void staysOutOfTheTiles_data()
    {
        QTest::addColumn<Tiler>("manager");
        QTest::addColumn<QString>("platform");
        // Whether the screen is an X server of ours: the icon in the bar is clicked there,
        // and the message window's colour read.
        QTest::addColumn<bool>("ownScreen");
        QTest::newRow("i3 on X: started, hidden with F2, back from the tray icon, hidden, fired")
            << Tiler::I3 << QString() << true;
        QTest::newRow("sway, the program under XWayland: started, hidden with F2, fired")
            << Tiler::Sway << QString() << false;
        QTest::newRow("sway, the program on Wayland: started, hidden with F2, fired")
            << Tiler::Sway << QString("wayland") << false;
    }

    void staysOutOfTheTiles()
    {
        QFETCH(Tiler, manager);
        QFETCH(QString, platform);
        QFETCH(bool, ownScreen);
        const std::unique_ptr<Display> started = startTiler(manager);
        Display &display = *started;
        QVERIFY2(display.isValid(), "the window manager could not be started (packages i3-wm; sway, xwayland)");

        // A window of the user's has the whole workspace, once the bar has taken its part.
        display.start("xmessage", {"A window of the user's"});
        QRect place, before;
        QVERIFY2(waitFor(
                     [&] {
                         before = place;
                         place = userPlace(display);
                         QThread::msleep(300); // the same place a moment apart: the layout is done
                         return !place.isEmpty() && place == before;
                     },
                     10000),
                 "the user's window did not come");

        Program quillo(display, " Call the dentist", true, [&](QProcessEnvironment &env) {
            if (!platform.isEmpty())
                env.insert("QT_QPA_PLATFORM", platform);
        });
        QString fault;
        QVERIFY2(waitFor([&] { return (fault = faultIn(display, {"main"}, place)).isEmpty(); }, 10000),
                 qPrintable("at start: " + fault));

        // A reminder a while ahead, typed into the time picker, which has the keyboard;
        // hidden, the program comes back with the message when it fires.
        const QTime at = QTime::currentTime().addSecs(10);
        display.type(at.toString("HHmmss"));
        display.key("F2");
        QVERIFY2(waitFor([&] { return hidden(display); }), "F2 did not hide the program");
        QCOMPARE(userPlace(display), place);

        if (ownScreen) {
            QString icon;
            QVERIFY2(waitFor([&] { return !(icon = quillo.trayIcon()).isEmpty(); }), "no icon in the bar");
            display.click(display.geometry(icon).center(), 1, 2);
            QVERIFY2(waitFor([&] { return (fault = faultIn(display, {"main"}, place)).isEmpty(); }),
                     qPrintable("back from the tray: " + fault));
            display.key("F2");
            QVERIFY2(waitFor([&] { return hidden(display); }), "F2 did not hide the program again");
        }

        QVERIFY2(waitFor(
                     [&] {
                         return (fault = faultIn(display, {"main", "message"}, place)).isEmpty();
                     },
                     15000),
                 qPrintable("fired: " + fault));
        // The reminder has the keyboard, so that Return presses its OK once OK is there.
        QString focused;
        QVERIFY2(waitFor([&] {
                     for (const ManagedWindow &window : managedWindows(display))
                         if (window.focused)
                             focused = window.name;
                     return formOf(focused) == "message";
                 }),
                 qPrintable("fired: the keyboard is in " + focused));
        if (ownScreen) {
            for (const ManagedWindow &window : managedWindows(display))
                if (isQuillos(window) && formOf(window.name) == "message") {
                    QCOMPARE(window.place.size(), QSize(527, 223));
                    // Navy at its corner, once painted (a moment after it is mapped).
                    QVERIFY2(waitFor([&] { return display.pixel(window.place.x(), window.place.y()) == "0,0,128"; }),
                             qPrintable(display.pixel(window.place.x(), window.place.y())));
                }
        }
    }
};

QTEST_GUILESS_MAIN(TilingTest)
#include "tst_tiling.moc"
