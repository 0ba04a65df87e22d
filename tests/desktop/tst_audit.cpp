// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program as a new user meets it, where only a real X server, window manager and
// panel show the fault: the reminder under modal windows, the taskbar entries of the
// boxes, the way back after hiding, a dark desktop, a screen at twice the scale and a small
// screen at larger scales and fonts.
#include "desktop.h"
#include "pictures.h"

#include <QImage>
#include <QSet>

#include <cmath>

using desktop::Program;
using desktop::waitFor;

namespace {
// The message window's place on the 1280 x 800 screen, and its parts.
const QRect messageWindow(376, 288, 527, 223);
const QRect messageMemo(376 + 1 + 2, 288 + 1 + 2, 521, 177);
const QPoint messageOk(376 + 1 + 450 + 60, 288 + 1 + 191 + 13);

// Lets go of a key held on the server's keyboard, whatever happens in the test.
struct Release {
    const desktop::Display &display;
    QString key;
    ~Release() { display.run("xdotool", {"keyup", key}); }
};

double lightness(const QString &rgb)
{
    const QStringList parts = rgb.split(',');
    return parts.size() == 3 ? (parts[0].toInt() * 0.2126 + parts[1].toInt() * 0.7152 + parts[2].toInt() * 0.0722) / 255
                             : -1;
}

// How far apart two colours are for the eye, from 1 (the same) to 21 (black on white).
double contrast(QRgb a, QRgb b)
{
    auto luminance = [](QRgb c) {
        auto linear = [](int v) {
            const double f = v / 255.0;
            return f <= 0.03928 ? f / 12.92 : std::pow((f + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A button picture as drawn, from the source tree.
QImage drawing(const QString &name)
{
    return pictures::drawing(QStringLiteral(QUILLO_RESOURCES "/%1.xpm").arg(name));
}
} // namespace

class AuditTest : public desktop::TestCase {
    Q_OBJECT

    // The help button there, then its menu's last entry, About; false when the menu did not
    // come up (a window of the program's own).
    static bool openAbout(const desktop::Display &on, const Program &quillo, QPoint helpButton)
    {
        const QStringList before = on.visibleWindowsOf(quillo.pid());
        on.clickOnce(helpButton);
        if (!waitFor([&] { return on.visibleWindowsOf(quillo.pid()).size() > before.size(); }))
            return false;
        on.key("Up");
        on.key("Return");
        return true;
    }
    bool openAbout(const Program &quillo, const QString &main) const
    {
        return openAbout(*display, quillo, display->geometry(main).topLeft() + QPoint(372, 14));
    }
    // A visible window of the program that is none of these, once there is one.
    QString newWindow(const Program &quillo, const QStringList &known, int timeoutMs = 5000) const
    {
        QString found;
        waitFor(
            [&] {
                for (const QString &id : display->visibleWindowsOf(quillo.pid()))
                    if (!known.contains(id) && display->geometry(id).width() > 1)
                        found = id;
                return !found.isEmpty();
            },
            timeoutMs);
        return found;
    }
    // What the screen shows in an area.
    QImage screen(const QRect &area) const
    {
        const QByteArray bytes = display->image(area); // 32 bits a pixel: blue, green, red, unused
        if (bytes.size() < qsizetype(area.width()) * area.height() * 4)
            return {};
        return QImage(reinterpret_cast<const uchar *>(bytes.constData()), area.width(), area.height(),
                      QImage::Format_RGB32)
            .convertToFormat(QImage::Format_ARGB32);
    }

private slots:
    void reminderUnderAModalWindow_data()
    {
        QTest::addColumn<QString>("modal");
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("the About box, OK clicked") << "about" << false;
        QTest::newRow("the file dialog, Return typed") << "dialog" << true;
        QTest::newRow("the mock error over the About box, OK clicked") << "mock" << false;
    }

    // The reminder fires while a modal window is open: the message window takes the wheel,
    // its OK and Return; the modal window stays where it is and keeps the main window blocked.
    void reminderUnderAModalWindow()
    {
        QFETCH(QString, modal);
        QFETCH(bool, byReturn);
        QStringList lines;
        for (int i = 1; i <= 30; ++i)
            lines << QStringLiteral("Line %1 of the message").arg(i);
        Program quillo(*display, lines.join("\r\n").toUtf8());
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        const QStringList before = display->visibleWindowsOf(quillo.pid());
        setReminder(main, 8);

        QString box;
        if (modal == "dialog") {
            display->key("F3");
            box = newWindow(quillo, before);
        } else {
            QVERIFY2(openAbout(quillo, main), "the help menu did not open");
            box = quillo.windowNamed("About");
            if (modal == "mock") {
                const QRect about = display->geometry(box);
                display->clickOnce(about.topLeft() + QPoint(8 + 8 + 20, 8 + 80 + 6)); // the maker's notice
                box = quillo.windowNamed("Error!");
            }
        }
        QVERIFY2(!box.isEmpty(), "the modal window did not come up");
        QCOMPARE(display->taskbarEntriesOf(quillo.pid()), QStringList{"Quillo"});
        const QRect place = display->geometry(box);

        const QString message = quillo.windowNamed("Form2", 15000);
        QVERIFY2(!message.isEmpty(), "the message window did not appear");
        QCOMPARE(display->geometry(message), messageWindow);
        QVERIFY(quillo.shows(box));

        // The wheel scrolls the memo.
        const QByteArray text = display->image(messageMemo);
        display->run("xdotool", {"mousemove", QString::number(messageMemo.center().x()),
                                 QString::number(messageMemo.center().y()), "click", "--repeat", "3", "5"});
        QVERIFY2(waitFor([&] { return display->image(messageMemo) != text; }, 3000), "the memo did not scroll");

        QVERIFY(waitFor([&] { return display->pixel(messageOk.x(), messageOk.y()) != "0,0,128"; }, 9000));
        if (byReturn) {
            display->clickOnce(messageMemo.center()); // into the message window, as a user would
            display->key("Return");
        } else {
            display->clickOnce(messageOk);
        }
        QVERIFY2(waitFor([&] { return !quillo.shows(message); }), "the message window did not close");

        // The modal window is where it was and still holds the main window: its Exit button does nothing.
        QVERIFY(quillo.shows(box));
        QCOMPARE(display->geometry(box), place);
        display->clickOnce(display->geometry(main).topLeft() + QPoint(421, 14));
        QThread::msleep(800); // time to end, had the click reached the button
        QVERIFY(!quillo.finished(0));
        QVERIFY(quillo.shows(main) && quillo.shows(box));

        display->activate(box);
        display->key("Escape");
        QVERIFY(waitFor([&] { return !quillo.shows(box); }));
        if (modal == "mock") {
            const QString about = quillo.windowNamed("About");
            display->activate(about);
            display->key("Escape");
            QVERIFY(waitFor([&] { return !quillo.shows(about); }));
        }
        QVERIFY(quillo.shows(main));
    }

    void keyboardReachesTheAboutBox_data()
    {
        QTest::addColumn<bool>("inEditor");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("closeWith");
        QTest::newRow("the Menu key in the time picker, Return on OK") << false << "Menu"
                                                                       << "Return";
        QTest::newRow("Shift+F10 in the time picker, Escape") << false << "shift+F10"
                                                              << "Escape";
        QTest::newRow("the Menu key in the message editor, Escape") << true << "Menu"
                                                                    << "Escape";
        QTest::newRow("Shift+F10 in the message editor, Return on OK") << true << "shift+F10"
                                                                       << "Return";
    }
    // No mouse: the menu key opens the help menu (in the editor, its own menu that ends in
    // the help menu's entries), Up goes round to About, Return opens the About box, whose
    // OK has the focus and answers Return and Escape alike.
    void keyboardReachesTheAboutBox()
    {
        QFETCH(bool, inEditor);
        QFETCH(QString, key);
        QFETCH(QString, closeWith);
        Program quillo(*display, "Call the dentist");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        display->activate(main);
        if (inEditor)
            display->key("Tab");
        const QStringList before = display->visibleWindowsOf(quillo.pid());
        display->key(key);
        const QString menu = newWindow(quillo, before);
        QVERIFY2(!menu.isEmpty(), "no menu came up");
        if (!inEditor) // where the About button puts it
            QCOMPARE(display->geometry(menu).topLeft(), display->frameOf(main).topLeft() + QPoint(378, 35));
        display->key("Up");
        display->key("Return");
        const QString about = quillo.windowNamed("About");
        QVERIFY2(!about.isEmpty(), "the About box did not come up");
        QVERIFY(waitFor([&] { return !quillo.shows(menu); }));
        display->key("Tab"); // OK is all there is to go to
        display->key(closeWith);
        QVERIFY2(waitFor([&] { return !quillo.shows(about); }), "the About box stayed");
        QVERIFY(quillo.shows(main));
        QVERIFY(!quillo.finished(0));
    }

    // While the message file's box is up at the first start, and while the save box is up
    // at the end, the taskbar lists the program once, as "Quillo".
    void startAndSaveBoxesStayUnderTheTaskbarEntry()
    {
        Program quillo(*display, QByteArray(), false);
        QDir(quillo.dir()).mkdir("default.msg"); // a folder: neither read nor written
        const QString box = quillo.windowNamed("Error!", 8000);
        QVERIFY(!box.isEmpty());
        QVERIFY(waitFor([&] { return display->taskbarEntriesOf(quillo.pid()) == QStringList{"Quillo"}; }));
        // In the middle of the screen, not at the taskbar entry's corner.
        const QRect r = display->geometry(box);
        QVERIFY2(qAbs(r.center().x() - 640) <= 2 && qAbs(r.center().y() - 400) <= 40,
                 qPrintable(QStringLiteral("%1,%2").arg(r.x()).arg(r.y())));
        display->activate(box);
        display->key("Return");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());

        // Something typed, which a folder named default.msg cannot take.
        display->activate(main);
        display->key("Tab");
        display->run("xdotool", {"type", "--delay", "30", "typed "});
        display->key("F4");
        QString saveBox;
        QVERIFY(waitFor([&] {
            saveBox = quillo.windowNamed("Error!", 0);
            return !saveBox.isEmpty();
        }));
        QCOMPARE(display->taskbarEntriesOf(quillo.pid()), QStringList{"Quillo"});
        display->activate(saveBox);
        display->key("Return");
        // A failed save keeps the program and its text; once the folder is gone, F4 ends it.
        QVERIFY(!quillo.mainWindow(3000).isEmpty());
        QVERIFY(QDir(quillo.dir()).rmdir("default.msg"));
        display->activate(main);
        display->key("F4");
        QVERIFY(quillo.finished());
        QVERIFY2(quillo.file("default.msg").contains("typed"), quillo.file("default.msg").constData());
    }

    // Without a notification area the start fails with the exception box: it too stands
    // under the one taskbar entry.
    void exceptionBoxStaysUnderTheTaskbarEntry()
    {
        desktop::Openbox bare(false);
        QVERIFY(bare.isValid());
        Program quillo(bare, " New message");
        const QString box = bare.startFailureBox(quillo.pid());
        QVERIFY2(!box.isEmpty(), "no box");
        QVERIFY(waitFor([&] { return bare.taskbarEntriesOf(quillo.pid()) == QStringList{"Quillo"}; }));
        QVERIFY(bare.property(box, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"));
        bare.activate(box);
        bare.key("Return");
        QVERIFY(quillo.finished());
    }

    void wayBackAfterHiding_data()
    {
        QTest::addColumn<bool>("sentToTheWindow");
        QTest::newRow("F2 sent to the main window's X window") << true;
        QTest::newRow("F2 held down on the keyboard") << false;
    }

    // However the program was hidden, the tray's double-click, its "Show" and a firing
    // bring the windows back, and they stay.
    void wayBackAfterHiding()
    {
        QFETCH(bool, sentToTheWindow);
        Program quillo(*display, " New message");
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        const QString tray = quillo.dockedTrayIcon();
        QVERIFY(!tray.isEmpty());
        setReminder(main, 14);

        Release release{*display, "F2"};
        if (sentToTheWindow) {
            // A key event addressed to the window: xdotool leaves the key down on the server.
            display->run("xdotool", {"key", "--window", main, "F2"});
        } else {
            display->run("xdotool", {"keydown", "F2"});
            QThread::msleep(1500); // long past the keyboard's repeat delay
        }
        QVERIFY(waitFor([&] { return display->visibleWindowsOf(quillo.pid()) == QStringList{tray}; }));

        auto staysBack = [&](const QString &how) {
            QVERIFY2(waitFor([&] { return quillo.shows(main); }, 3000), qPrintable(how + ": nothing came back"));
            QThread::msleep(1500); // time for a second hiding to show, if one came
            QVERIFY2(quillo.shows(main), qPrintable(how + ": the windows went again"));
        };
        display->click(display->geometry(tray).center(), 1, 2);
        staysBack("double-click");

        const QPoint hideButton = display->geometry(main).topLeft() + QPoint(396, 14);
        display->clickOnce(hideButton);
        QVERIFY(waitFor([&] { return !quillo.shows(main); }));
        QVERIFY2(quillo.openTrayMenu(), "the tray menu did not open");
        display->key("Up");
        display->key("Up");
        display->key("Return");
        staysBack("Show");

        display->clickOnce(hideButton);
        QVERIFY(waitFor([&] { return !quillo.shows(main); }));
        const QString message = quillo.windowNamed("Form2", 15000);
        QVERIFY2(!message.isEmpty(), "the reminder did not show");
        staysBack("the reminder");
        QVERIFY(quillo.shows(message));
    }

    // A dark colour scheme that Qt on X reads (qt6ct): the message window's text panel and
    // the About box's e-mail line stay readable.
    void darkDesktop()
    {
        QTemporaryDir config;
        QDir().mkpath(config.filePath("qt6ct"));
        QFile conf(config.filePath("qt6ct/qt6ct.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(
            "[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n");
        conf.close();
        Program quillo(*display, " Call the dentist\r\nBring the blue folder", true, [&](QProcessEnvironment &env) {
            env.insert("QT_QPA_PLATFORMTHEME", "qt6ct");
            env.insert("XDG_CONFIG_HOME", config.path());
        });
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        // The scheme is in force: the main window is dark.
        const QRect client = display->geometry(main);
        QVERIFY2(lightness(display->pixel(client.x() + 200, client.y() + 24)) < 0.3,
                 qPrintable(display->pixel(client.x() + 200, client.y() + 24)));
        // The door and the arrow keep their shapes: every pixel beside their navy and black
        // parts stands out from the dark ground around the picture.
        for (const char *name : {"exit", "hide"}) {
            const QImage drawn = drawing(name);
            QImage shown;
            std::optional<QPoint> place;
            QVERIFY2(waitFor([&] {
                         shown = screen(client);
                         place = pictures::placeOf(shown, drawn);
                         return place.has_value();
                     }),
                     name);
            const QRgb ground = shown.pixel(*place - QPoint(1, 1)); // inside the button, beside the picture
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    if (!pictures::opaque(drawn, x, y) && pictures::besideNavyOrBlack(drawn, x, y, 1))
                        QVERIFY2(contrast(shown.pixel(*place + QPoint(x, y)), ground) >= 3,
                                 qPrintable(QStringLiteral("%1 at %2,%3").arg(name).arg(x).arg(y)));
        }
        setReminder(main, 4);
        desktop::documentationShot(*display, 1100, "main-window-dark.png", display->frameOf(main));
        display->key("F2");

        const QString message = quillo.windowNamed("Form2", 12000);
        QVERIFY(!message.isEmpty());
        // A dark panel with light text on it, in the navy rim (painted a moment after the
        // window is mapped, on a busy machine).
        QVERIFY2(waitFor([&] { return display->pixel(messageWindow.x(), messageWindow.y()) == "0,0,128"; }),
                 qPrintable(display->pixel(messageWindow.x(), messageWindow.y())));
        const QString ground = display->pixel(messageMemo.right() - 10, messageMemo.bottom() - 10);
        QVERIFY2(lightness(ground) < 0.3, qPrintable(ground));
        double brightest = 0;
        for (int x = messageMemo.x() + 2; x < messageMemo.x() + 120; ++x)
            for (int y = messageMemo.y() + 2; y < messageMemo.y() + 20; y += 2)
                brightest = std::max(brightest, lightness(display->pixel(x, y)));
        QVERIFY2(brightest > 0.7, qPrintable(QString::number(brightest)));
        QVERIFY(waitFor([&] { return display->pixel(messageOk.x(), messageOk.y()) != "0,0,128"; }, 9000));
        desktop::documentationShot(*display, 0, "message-window-dark.png", messageWindow);
        display->clickOnce(messageOk);
        QVERIFY(waitFor([&] { return !quillo.shows(message); }));

        QVERIFY2(openAbout(quillo, main), "the help menu did not open");
        const QString about = quillo.windowNamed("About");
        QVERIFY(!about.isEmpty());
        // The e-mail line: navy letters on a light ground of its own, once the box is drawn.
        double lightest = 0;
        QVERIFY2(waitFor([&] {
                     const QRect box = display->geometry(about);
                     const QRect mail(box.x() + 8 + 8, box.y() + 8 + 104, 109, 13);
                     lightest = 0;
                     bool navy = false;
                     for (int x = mail.x(); x < mail.right(); ++x)
                         for (int y = mail.y(); y < mail.bottom(); ++y) {
                             const QString p = display->pixel(x, y);
                             lightest = std::max(lightest, lightness(p));
                             navy = navy || p == "0,0,128";
                         }
                     return navy && lightest > 0.8;
                 }),
                 qPrintable(QString::number(lightest)));
        desktop::documentationShot(*display, 0, "about-box-dark.png", display->frameOf(about));
        display->key("Escape");
    }

    // On a screen at twice the scale the buttons show their 2x drawings pixel for pixel,
    // not the small ones blown up, and the window offers the window manager its 2x icon.
    void sharpAtTwiceTheScale()
    {
        Program quillo(*display, " Call the dentist\r\nBring the blue folder", true,
                       [](QProcessEnvironment &env) { env.insert("QT_SCALE_FACTOR", "2"); });
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        const QRect client = display->geometry(main);
        QCOMPARE(client.size(), QSize(438, 104) * 2);
        for (const char *name : {"exit@2x", "hide@2x", "about@2x"})
            QVERIFY2(waitFor([&] { return pictures::placeOf(screen(client), drawing(name)).has_value(); }), name);
        QVERIFY(display->property(main, "_NET_WM_ICON").contains("Icon (64 x 64)"));
        desktop::documentationShot(*display, 1100, "main-window-2x.png", display->frameOf(main));
    }

    void fitsASmallScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<qreal>("scale");
        const QSize netbook(1024, 600);
        QTest::newRow("the usual settings: as they are") << netbook << "" << 1.0;
        QTest::newRow("QT_SCALE_FACTOR=2: as large as fits, 1.875") << netbook << "QT_SCALE_FACTOR=2" << 1.875;
        QTest::newRow("Xft.dpi 144: half as large again") << netbook << "Xft.dpi" << 1.5;
        QTest::newRow("a 16-point general font from qt6ct: half as large again") << netbook << "qt6ct" << 1.5;
        QTest::newRow("a screen hardly taller than the windows: off the panel") << QSize(800, 270) << "" << 1.0;
    }

    // On a small screen with a panel along the bottom, the windows grow with the desktop's
    // scale and font, lie inside what the panel leaves (or, larger than that, start at its
    // top-left corner), and their OK buttons take a click.
    void fitsASmallScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, setting);
        QFETCH(qreal, scale);
        desktop::Openbox small(true, screen);
        QVERIFY(small.isValid());
        if (setting == "Xft.dpi") // what xrdb, or GNOME's settings daemon for its large text, sets
            QCOMPARE(small
                         .run("xprop",
                              {"-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", "Xft.dpi:\t144\n"})
                         .first,
                     0);
        // A desktop configuration whose web browser writes down the scale it was given.
        QTemporaryDir xdg;
        const QString config = xdg.filePath("config"), data = xdg.filePath("data"), log = xdg.filePath("scale.log");
        QVERIFY(QDir().mkpath(config + "/qt6ct") && QDir().mkpath(data + "/applications"));
        auto write = [](const QString &path, const QString &text) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
        };
        const QString browser = xdg.filePath("browser.sh");
        QVERIFY(write(browser,
                      QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"${QT_SCALE_FACTOR-unset}\" >> '%1'\n").arg(log)));
        QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(
            write(data + "/applications/quillo-browser.desktop",
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=Browser\nExec=%1 %f\nMimeType=text/html;\n")
                      .arg(browser)));
        QVERIFY(write(config + "/mimeapps.list", "[Default Applications]\ntext/html=quillo-browser.desktop\n"));
        if (setting == "qt6ct")
            QVERIFY(write(config + "/qt6ct/qt6ct.conf", "[Fonts]\ngeneral=\"DejaVu Sans,16,-1,5,50,0,0,0,0,0\"\n"));
        QStringList lines;
        for (int i = 1; i <= 12; ++i)
            lines << QStringLiteral("Line %1 of a message that is long enough to wrap").arg(i);
        Program quillo(small, lines.join("\r\n").toUtf8(), true, [&](QProcessEnvironment &env) {
            if (setting.startsWith("QT_SCALE_FACTOR="))
                env.insert("QT_SCALE_FACTOR", setting.section('=', 1));
            if (setting == "qt6ct")
                env.insert("QT_QPA_PLATFORMTHEME", "qt6ct");
            env.insert("XDG_CONFIG_HOME", config);
            env.insert("XDG_DATA_HOME", data);
            env.insert("XDG_DATA_DIRS", data + ":/usr/share");
        });
        QVERIFY(QDir(quillo.dir()).mkdir("help")
                && write(quillo.dir() + "/help/index.html",
                         "<!DOCTYPE html>\n<html><head><title>Help</title></head><body></body></html>\n"));
        // What the panel leaves: the window manager's work area.
        const QStringList work = small.output("xprop", {"-root", "_NET_WORKAREA"}).section('=', 1).split(',');
        QVERIFY(work.size() >= 4);
        const QRect available(work[0].toInt(), work[1].toInt(), work[2].toInt(), work[3].toInt());
        QVERIFY2(available.height() < screen.height(), "the panel takes no room");
        // Inside the area, or at its edge along a side the window is too long for.
        auto placedWell = [&](const QRect &r) {
            auto along = [](int at, int length, int start, int room) {
                return length > room ? at == start : at >= start && at + length <= start + room;
            };
            return along(r.x(), r.width(), available.x(), available.width())
                   && along(r.y(), r.height(), available.y(), available.height());
        };
        auto inside = [&](const QRect &r) {
            return qPrintable(QStringLiteral("%1,%2 %3x%4 is not placed well in %5x%6")
                                  .arg(r.x())
                                  .arg(r.y())
                                  .arg(r.width())
                                  .arg(r.height())
                                  .arg(available.width())
                                  .arg(available.height()));
        };
        auto scaled = [&](int x, int y) { return QPoint(qRound(x * scale), qRound(y * scale)); };

        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        const QRect client = small.geometry(main);
        QCOMPARE(client.size(), QSize(qRound(438 * scale), qRound(104 * scale)));
        QVERIFY2(placedWell(small.frameOf(main)), inside(small.frameOf(main)));
        if (setting == "qt6ct")
            desktop::documentationShot(small, 1100, "main-window-large-font.png", small.frameOf(main));

        small.activate(main);
        small.type(QTime::currentTime().addSecs(5).toString("HHmmss"));
        const QString message = quillo.windowNamed("Form2", 12000);
        QVERIFY2(!message.isEmpty(), "the message window did not appear");
        const QRect window = small.geometry(message);
        QCOMPARE(window.size(), QSize(qRound(527 * scale), qRound(223 * scale)));
        QVERIFY2(placedWell(window), inside(window));
        const QPoint ok = window.topLeft() + scaled(1 + 450 + 37, 1 + 191 + 13);
        // The window drawn first (navy beside OK's place; a busy machine paints late), then OK.
        const QPoint besideOk = window.topLeft() + scaled(1 + 440, 1 + 191 + 13);
        QVERIFY2(waitFor([&] { return small.pixel(besideOk.x(), besideOk.y()) == "0,0,128"; }, 9000),
                 "the message window was not drawn");
        QVERIFY2(waitFor([&] { return small.pixel(ok.x(), ok.y()) != "0,0,128"; }, 9000), "no OK button");
        small.clickOnce(ok);
        QVERIFY2(waitFor([&] { return !quillo.shows(message); }), "OK did not close the message window");

        // The help button, then the help menu's last entry.
        QVERIFY2(openAbout(small, quillo, client.topLeft() + scaled(372, 14)), "the help menu did not open");
        const QString about = quillo.windowNamed("About");
        QVERIFY2(!about.isEmpty(), "the About box did not come");
        QVERIFY2(waitFor([&] { return placedWell(small.frameOf(about)); }), inside(small.frameOf(about)));
        const QRect box = small.geometry(about);
        // Qt rounds a fractional scale's edges one way or the other.
        QVERIFY2(qAbs(box.width() - 298 * scale) < 1.5 && qAbs(box.height() - 213 * scale) < 1.5,
                 qPrintable(QStringLiteral("%1x%2").arg(box.width()).arg(box.height())));
        small.clickOnce(box.topLeft() + scaled(111 + 37, 180 + 12));
        QVERIFY2(waitFor([&] { return !quillo.shows(about); }), "OK did not close the About box");
        QVERIFY(quillo.shows(main));

        // The help page's browser gets the user's own scale setting, not the program's.
        small.activate(main);
        small.key("F1");
        // The browser's line, once it is written whole.
        QByteArray scales;
        QVERIFY2(waitFor(
                     [&] {
                         QFile written(log);
                         scales = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
                         return scales.endsWith('\n');
                     },
                     8000),
                 "the help page was not opened");
        QCOMPARE(QString::fromUtf8(scales).trimmed(),
                 setting.startsWith("QT_SCALE_FACTOR=") ? setting.section('=', 1) : QStringLiteral("unset"));
    }
};

QTEST_GUILESS_MAIN(AuditTest)
#include "tst_audit.moc"
