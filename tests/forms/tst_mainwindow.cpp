// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window: layout, keys, commands, the notification-area icon, the taskbar
// entry and the display of unhandled exceptions.
#include "formstest.h"
#include "xpmpictures.h"

#include <QFontInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QToolButton>

#ifdef Q_OS_WIN
#include <QAbstractEventDispatcher>
#include <QScopeGuard>
#include <qt_windows.h>
#endif

using fakes::Fixture;

#ifdef Q_OS_WIN
namespace {
// The user's time formats, as the regional settings hold them.
void setTimeFormats(const QString &longFormat, const QString &shortFormat)
{
    // These calls change the user's own regional settings, not just this process's view of them,
    // so the caller has to put the old values back. The pointers stay valid for the call because
    // utf16() gives a null-terminated buffer that lives as long as its string.
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, reinterpret_cast<LPCWSTR>(longFormat.utf16()));
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTTIME, reinterpret_cast<LPCWSTR>(shortFormat.utf16()));
}

QString timeFormat(LCTYPE type)
{
    // The buffer starts zeroed and is read up to the first null, so a failed query gives an empty
    // string rather than stray characters.
    wchar_t text[80] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 80);
    return QString::fromWCharArray(text);
}

// What Windows sends the program's windows after a change in the Control Panel: the
// section that changed ("intl" for the regional settings).
void announceSettingChange(const wchar_t *section)
{
    // The message is built by hand and never posted, so no other program hears of it. Its window
    // handle stays null.
    MSG msg{};
    msg.message = WM_SETTINGCHANGE;
    // Only the pointer travels in the message. The section's text has to outlive the filter call
    // below, which string literals do.
    msg.lParam = reinterpret_cast<LPARAM>(section);
    qintptr result = 0;
    // Runs the application's native event filters at once, under the event type name Qt uses for
    // Windows messages. A filter that checks the type would pass over any other name.
    QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &msg, &result);
    // Delivers whatever the filters queued, so the caller can look at the result straight away.
    QCoreApplication::processEvents();
}
} // namespace
#endif

// A handler that throws, for the exception display.
using Thrower = std::function<void()>;
// QtTest keeps the values of a data column by their meta type, so a std::function has to be
// declared as one before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Thrower)

class MainWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

private slots:
    // QtTest calls this before each test function and again before each data row, so no row sees
    // windows, files or message boxes left by another.
    void init() { f = std::make_unique<Fixture>(); }
    // The old fixture goes here, before the next init(). Left to the assignment there, the new one
    // would be built while the old still existed. QtTest calls cleanup() after a failed test too.
    void cleanup() { f.reset(); }

    void startsInOrder()
    {
        f->start();
        QVERIFY(f->mainWindow() && f->messageWindow() && f->aboutBox());
        QCOMPARE(Fixture::app().title(), QString("Quillo"));
        // One taskbar entry: a window of its own titled with the title, or on Windows the
        // main window's.
        QWidget *entry = Fixture::app().taskbarEntry();
        QVERIFY(entry && entry->isVisible());
#ifdef Q_OS_WIN
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(entry, static_cast<QWidget *>(f->mainWindow()));
#else
        QCOMPARE(entry->windowTitle(), QString("Quillo"));
#endif
        QCOMPARE(Fixture::app().mainWindow(), f->mainWindow());
        QVERIFY(f->mainWindow()->isVisible());
        QVERIFY(!f->messageWindow()->isVisible());
        QVERIFY(!f->aboutBox()->isVisible());
        // The caption before the clock's first tick; regionalSettingsChange() sees it become
        // "Current time: ..." after one.
        QCOMPARE(f->mainWindow()->windowTitle(), QString("Form1"));
        // Owned by the application's window: no taskbar entries of their own.
        for (QWidget *w : {static_cast<QWidget *>(f->mainWindow()), static_cast<QWidget *>(f->messageWindow()),
                           static_cast<QWidget *>(f->aboutBox())})
            QCOMPARE(w->parentWidget(), Fixture::app().ownerWindow());
    }

    void windowSettings()
    {
        f->start();
        QCOMPARE(f->mainWindow()->size(), QSize(438, 104));
        // Equal limits mean the user cannot resize the window.
        QCOMPARE(f->mainWindow()->minimumSize(), f->mainWindow()->maximumSize());
        const Qt::WindowFlags flags = f->mainWindow()->windowFlags();
        // Qt::Tool is made of several bits and testFlag() asks for all of them, so an ordinary
        // window or dialog does not pass.
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        // pixelSize() is -1 for a font set in points, so this also holds the font to a size in
        // pixels, as the fixed layout in controls_data() needs.
        QCOMPARE(f->mainWindow()->font().pixelSize(), 11);
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        // The places are those of the design, with the picker 73 pixels wide; controls() adjusts
        // two of them to the picker's real width.
        QTest::newRow("panel") << "panel" << QRect(0, 0, 438, 104);
        QTest::newRow("exitButton") << "exitButton" << QRect(410, 3, 23, 22);
        QTest::newRow("hideButton") << "hideButton" << QRect(385, 3, 23, 22);
        QTest::newRow("filesButton") << "filesButton" << QRect(79, 3, 279, 22);
        QTest::newRow("helpButton") << "helpButton" << QRect(360, 3, 24, 22);
        QTest::newRow("timePicker") << "timePicker" << QRect(3, 3, 73, 22);
        QTest::newRow("messageEdit") << "messageEdit" << QRect(3, 27, 429, 73);
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        f->start();
        auto *w = f->mainWindow()->findChild<QWidget *>(name);
        QVERIFY(w);
        // The picker grows where its place is too narrow for the whole time at the window's
        // font; the wide button beside it gives way by as much.
        const int grown = child<QWidget>(f->mainWindow(), "timePicker")->width() - 73;
        QVERIFY(grown >= 0);
        // With a picker 80 pixels wide, grown is 7: the picker's place becomes 80 wide, and the
        // files button starts at 86 instead of 79 and is 272 wide instead of 279. setLeft() keeps
        // the right edge, so the buttons to the right of it stay put.
        if (name == "timePicker")
            place.setRight(place.right() + grown);
        else if (name == "filesButton")
            place.setLeft(place.left() + grown);
        QCOMPARE(w->geometry(), place);
    }

    void buttons()
    {
        f->start();
        auto *exitButton = child<QToolButton>(f->mainWindow(), "exitButton");
        auto *hideButton = child<QToolButton>(f->mainWindow(), "hideButton");
        auto *fileButton = child<QToolButton>(f->mainWindow(), "filesButton");
        auto *aboutButton = child<QToolButton>(f->mainWindow(), "helpButton");
        // The trailing blank is part of the text; actions_data() expects the same one from the
        // exit action.
        QCOMPARE(exitButton->toolTip(), QString("Exit "));
        QCOMPARE(hideButton->toolTip(), QString("Hide"));
        QCOMPARE(aboutButton->toolTip(), QString("About"));
        QVERIFY(fileButton->toolTip().isEmpty());
        QCOMPARE(fileButton->text(), QString("File(s) For Run"));
        // Without a focus policy, a click on a button leaves the focus in the editor or the
        // picker, and Tab passes the buttons by.
        for (QToolButton *b : {exitButton, hideButton, fileButton, aboutButton}) {
            QVERIFY(b->autoRaise());
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        }
        // The files button is left out because it shows a caption, where these three show only a
        // picture.
        for (QToolButton *b : {exitButton, hideButton, aboutButton}) {
            QVERIFY(!b->icon().isNull());
            QVERIFY(b->text().isEmpty());
        }
    }

    // Each picture's bottom-left colour is see-through; the rest is drawn.
    void pictureTransparency()
    {
        for (const char *name : {"exit", "hide", "about"}) {
            const QImage original(QStringLiteral(":/pictures/%1.xpm").arg(name));
            const QImage glyph = quillo::widgets::glyph(QString::fromLatin1(name)).toImage();
            QCOMPARE(glyph.size(), QSize(16, 16));
            // Rows count from the top, so in a picture 16 pixels high (0, 15) is the bottom-left
            // corner.
            const QRgb key = original.pixel(0, 15);
            int clear = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const bool isKey = original.pixel(x, y) == key;
                    // The comparison works both ways: a pixel of the key colour has to be fully
                    // clear, and no other pixel may be.
                    QCOMPARE(qAlpha(glyph.pixel(x, y)) == 0, isKey);
                    clear += isKey;
                }
            // The loop above would also pass for a picture that is all key colour or hardly has
            // any. Of the 256 pixels, between 41 and 219 have to be clear, so something is drawn
            // and something is left out.
            QVERIFY2(clear > 40 && clear < 220, name);
        }
    }

    void editorAndPicker()
    {
        f->start();
        auto *memo = child<QPlainTextEdit>(f->mainWindow(), "messageEdit");
        auto *picker = child<QTimeEdit>(f->mainWindow(), "timePicker");
        QCOMPARE(memo->toPlainText(), QString(" New message"));
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->font().pixelSize(), 16);
        QVERIFY(QFontInfo(memo->font()).fixedPitch());
        QCOMPARE(picker->time(), QTime(0, 0, 0));
        QVERIFY(!picker->calendarPopup());
        QVERIFY(picker->displayFormat().contains("ss"));
        // A window's focusWidget() is the control that has the focus or would get it, so it can be
        // asked before activation. QApplication::focusWidget() below needs the window active
        // first.
        QCOMPARE(f->mainWindow()->focusWidget(), picker);
        QVERIFY(Fixture::activate(f->mainWindow()));
        // One Tab has to leave the picker. By default Qt's time editor uses Tab to step from hours
        // to minutes to seconds before it lets the focus go.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), memo);

        // Return inserts a line break.
        memo->setFocus();
        // The caret goes to the end first, or the line break and the typed word would land
        // wherever it happened to be.
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "second");
        QCOMPARE(memo->toPlainText(), QString(" New message\nsecond"));
    }

    void actions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("hide") << "hideAction"
                              << ""
                              << "Hide" << QKeySequence(Qt::Key_F2);
        // An empty key sequence in a row means the action must have no shortcut, not that the
        // shortcut goes unchecked.
        QTest::newRow("open the chosen files") << "openFilesAction"
                                               << "Run"
                                               << "" << QKeySequence();
        QTest::newRow("choose files") << "chooseFilesAction"
                                      << "File For Run"
                                      << "" << QKeySequence(Qt::Key_F3);
        QTest::newRow("exit") << "exitAction"
                              << ""
                              << "Exit " << QKeySequence(Qt::Key_F4);
        QTest::newRow("help") << "helpAction"
                              << "Help"
                              << "Help" << QKeySequence(Qt::Key_F1);
    }
    void actions()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QFETCH(QKeySequence, key);
        f->start();
        QAction *a = child<QAction>(f->mainWindow(), name);
        QVERIFY(f->mainWindow()->actions().contains(a)); // its key works wherever the window has the focus
        QCOMPARE(a->text(), text);
        // An empty hint skips the check. QAction offers its text as the tool tip when none is set,
        // so "Run" would not come back empty.
        if (!hint.isEmpty())
            QCOMPARE(a->toolTip(), hint);
        QCOMPARE(a->shortcut(), key);
        QVERIFY(a->isEnabled());
    }

    void menus()
    {
        f->start();
        QStringList tray;
        for (QAction *a : child<QMenu>(f->mainWindow(), "trayMenu")->actions())
            tray << (a->isSeparator() ? "-" : a->text());
        // QMenu draws what follows the tab in the shortcut column, so Alt+F4 appears there without
        // being registered as a key.
        QCOMPARE(tray, (QStringList{"Show", "-", "Exit\tAlt+F4"}));
        QVERIFY(child<QAction>(f->mainWindow(), "trayExitAction")->shortcut().isEmpty()); // shown, never dispatched
        QStringList help;
        for (QAction *a : child<QMenu>(f->mainWindow(), "helpMenu")->actions())
            help << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(help, (QStringList{"Help", "-", "About"}));
        // The menu holds the very action that F1 triggers, not a second one with the same text, so
        // both run one command.
        QCOMPARE(child<QMenu>(f->mainWindow(), "helpMenu")->actions().first(),
                 child<QAction>(f->mainWindow(), "helpAction"));
    }

    void helpKeyOpensHelpPage()
    {
        f->start();
        // Qt matches a window's shortcuts only while that window is active; without this the key
        // press would reach no action.
        QVERIFY(Fixture::activate(f->mainWindow()));
        QTest::keyClick(f->mainWindow(), Qt::Key_F1);
        QCOMPARE(f->opener.paths(), QStringList{"help/index.html"});
        QCOMPARE(f->opener.opened.first().owner, f->mainWindow());
    }

    void hideAndShow()
    {
        f->start();
        f->mainWindow()->move(123, 234);
        // Read back instead of taken as (123, 234), since the window system may place the window
        // elsewhere.
        const QPoint where = f->mainWindow()->pos();
        QVERIFY(Fixture::activate(f->mainWindow()));
        QTest::keyClick(f->mainWindow(), Qt::Key_F2);
        QVERIFY(Fixture::app().isMinimized());
        QVERIFY(!f->mainWindow()->isVisible());
        QVERIFY(!Fixture::app().taskbarEntry()->isVisible());
        // The tray icon has to outlive the windows, as it is the user's way back to them.
        QVERIFY(fakes::Tray::last->isVisible());

        emit fakes::Tray::last->doubleClicked();
        QVERIFY(!Fixture::app().isMinimized());
        QVERIFY(f->mainWindow()->isVisible());
        QVERIFY(Fixture::app().taskbarEntry()->isVisible());
        QCOMPARE(f->mainWindow()->pos(), where);

        // The Hide button and the tray menu's Show take the same roads.
        child<QToolButton>(f->mainWindow(), "hideButton")->click();
        QVERIFY(!f->mainWindow()->isVisible());
        child<QAction>(f->mainWindow(), "showAction")->trigger();
        QVERIFY(f->mainWindow()->isVisible());
    }

    void hideTakesTheMessageWindowAlong()
    {
        f->start();
        f->messageWindow()->show();
        f->mainWindow()->hideToTray();
        QVERIFY(!f->messageWindow()->isVisible() && !f->mainWindow()->isVisible());
        f->mainWindow()->restoreFromTray();
        QVERIFY(f->messageWindow()->isVisible() && f->mainWindow()->isVisible());
    }

#ifdef Q_OS_WIN
    // A change of the regional time format reaches the running program: the clock in the
    // caption and the time picker take the new one, as a new start would; a change of
    // another section of the settings leaves them.
    void regionalSettingsChange()
    {
        const QString oldLong = timeFormat(LOCALE_STIMEFORMAT);
        const QString oldShort = timeFormat(LOCALE_SSHORTTIME);
        // A failed QCOMPARE or QVERIFY returns from the function at once. The guard still runs
        // then, so the user's formats come back however the test ends. It is set up before the
        // first change and after both old values are read.
        const auto restore = qScopeGuard([&] {
            setTimeFormats(oldLong, oldShort);
            announceSettingChange(L"intl");
        });
        // A known 24-hour format is in place before the start, so the test does not depend on the
        // user's own settings.
        setTimeFormats("HH:mm:ss", "HH:mm");
        announceSettingChange(L"intl");
        f->start();
        auto *picker = child<QTimeEdit>(f->mainWindow(), "timePicker");
        // An afternoon time tells the formats apart: 17:05:09 in the first, 5:05:09 PM in the
        // second.
        f->tickAt(QTime(17, 5, 9));
        QCOMPARE(f->mainWindow()->windowTitle(), QString("Current time: 17:05:09"));
        QVERIFY(!picker->displayFormat().contains("AP", Qt::CaseInsensitive));

        setTimeFormats("h:mm:ss tt", "h:mm tt");
        // The settings already hold the 12-hour format here, so a program that reread them on
        // every such message would show 5:05:09 PM below.
        announceSettingChange(L"Environment");
        f->tickAt(QTime(17, 5, 9));
        QCOMPARE(f->mainWindow()->windowTitle(), QString("Current time: 17:05:09"));

        announceSettingChange(L"intl");
        f->tickAt(QTime(17, 5, 9));
        QCOMPARE(f->mainWindow()->windowTitle(), QString("Current time: 5:05:09 PM"));
        QVERIFY(picker->displayFormat().contains("AP", Qt::CaseInsensitive));
    }
#endif

    void taskbarEntryMinimiseAndClose()
    {
        f->start();
        QWidget *bar = Fixture::app().taskbarEntry();
        bar->setWindowState(Qt::WindowMinimized);
        // The change of state may reach the application only through the event loop, so this waits
        // for it.
        QTRY_VERIFY(Fixture::app().isMinimized());
        QVERIFY(!f->mainWindow()->isVisible() && !bar->isVisible());
        Fixture::app().restore();
        QVERIFY(f->mainWindow()->isVisible() && bar->isVisible());
        QVERIFY(!(bar->windowState() & Qt::WindowMinimized));

        QSignalSpy quit(&Fixture::app(), &QCoreApplication::aboutToQuit);
        // Known contents that differ from the editor's text, so the last comparison passes only if
        // closing wrote the file.
        f->writeFile("default.msg", "before");
        child<QPlainTextEdit>(f->mainWindow(), "messageEdit")->setPlainText("closed from the taskbar");
        // A window of its own stays; the main window closes.
        QCOMPARE(bar->close(), bar == f->mainWindow());
        // close() tells whether the window accepted. An entry that is the main window accepts and
        // closes; a separate entry refuses, yet the main window has to be closed and the message
        // saved all the same.
        QVERIFY(!f->mainWindow()->isVisible());
        QCOMPARE(f->readFile("default.msg"), QByteArray("closed from the taskbar"));
    }

    // F4 runs the close handler (which saves); the tray's Exit does not.
    void exitKeySaves()
    {
        f->start("old");
        child<QPlainTextEdit>(f->mainWindow(), "messageEdit")->setPlainText("saved by F4");
        QVERIFY(Fixture::activate(f->mainWindow()));
        QTest::keyClick(f->mainWindow(), Qt::Key_F4);
        QVERIFY(!f->mainWindow()->isVisible());
        QCOMPARE(f->readFile("default.msg"), QByteArray("saved by F4"));
    }
    void trayExitDoesNotSave()
    {
        f->start("old");
        child<QPlainTextEdit>(f->mainWindow(), "messageEdit")->setPlainText("not saved");
        child<QAction>(f->mainWindow(), "trayExitAction")->trigger();
        // No event loop is running here, so the tray's Exit has nothing to end and the window
        // stays. Only the file matters in this test; exitEndsTheLoop() covers the ending.
        QVERIFY(f->mainWindow()->isVisible());
        // The file is read after everything is closed, so a save on the way out would be caught
        // too.
        Fixture::closeAll();
        QCOMPARE(f->readFile("default.msg"), QByteArray("old"));
    }

    // Tray "Exit" ends the message loop; F4 too, after the close handler.
    void exitEndsTheLoop_data()
    {
        QTest::addColumn<bool>("fromTray");
        QTest::newRow("F4") << false;
        QTest::newRow("tray Exit") << true;
    }
    void exitEndsTheLoop()
    {
        QFETCH(bool, fromTray);
        f->start("old");
        // Queued before exec() so that it fires inside the running loop; a quit asked for earlier
        // would have no loop to end.
        QTimer::singleShot(0, [&] {
            if (fromTray)
                child<QAction>(f->mainWindow(), "trayExitAction")->trigger();
            else
                child<QAction>(f->mainWindow(), "exitAction")->trigger();
        });
        QCOMPARE(Fixture::app().exec(), 0);
    }

    void trayIcon()
    {
        f->start();
        fakes::Tray *tray = fakes::Tray::last;
        QVERIFY(tray && tray->isVisible());
        QList<QImage> frames;
        // The frames go through QPixmap like the icon's picture below, because images in different
        // pixel formats do not compare equal.
        for (int i = 0; i < 4; ++i)
            frames << QPixmap(QString(":/pictures/hourglass%1.xpm").arg(i)).toImage();
        QCOMPARE(tray->icon.pixmap(16).toImage(), frames.at(0));
        // If another frame looked like the first, the comparison at the end could pass on the
        // wrong one.
        for (int i = 1; i < 4; ++i)
            QVERIFY(frames.at(i) != frames.at(0));
        // No events have run since frame 0 was compared, so this count belongs to frame 0.
        const int before = tray->iconChanges;
        QTRY_VERIFY_WITH_TIMEOUT(tray->iconChanges >= before + 2, 3000);
        // Each change moves one frame on and the fourth comes back to the start: two changes after
        // the count show frame 2, five show frame 1.
        QCOMPARE(tray->icon.pixmap(16).toImage(), frames.at((tray->iconChanges - before) % 4));
    }

    void trayMenuOnRightRelease()
    {
        f->start();
        emit fakes::Tray::last->rightButtonReleased(QPoint(200, 150));
        QTRY_VERIFY(child<QMenu>(f->mainWindow(), "trayMenu")->isVisible());
        QCOMPARE(child<QMenu>(f->mainWindow(), "trayMenu")->pos(), QPoint(200, 150));
        // An open popup holds the keyboard and mouse, so it is closed before the test ends.
        child<QMenu>(f->mainWindow(), "trayMenu")->hide();
    }

    // Alt+F4 beside the tray's "Exit" is only its label: pressed anywhere, it does not
    // quit without saving.
    void trayMenuNeverDispatchesAltF4_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("in the open tray menu") << "trayMenu";
        QTest::newRow("in the message editor") << "messageEdit";
        QTest::newRow("in the time picker") << "timePicker";
    }
    void trayMenuNeverDispatchesAltF4()
    {
        QFETCH(QString, where);
        f->start();
        QSignalSpy exits(child<QAction>(f->mainWindow(), "trayExitAction"), &QAction::triggered);
        QVERIFY(Fixture::activate(f->mainWindow()));
        QWidget *target = nullptr;
        if (where == "trayMenu") {
            emit fakes::Tray::last->rightButtonReleased(QPoint(200, 150));
            target = child<QMenu>(f->mainWindow(), "trayMenu");
            QTRY_VERIFY(target->isVisible());
        } else {
            target = child<QWidget>(f->mainWindow(), where);
            target->setFocus();
        }
        QTest::keyClick(target, Qt::Key_F4, Qt::AltModifier);
        // Both checks are needed: the first rules out the action, the second any other way to
        // quit.
        QCOMPARE(exits.count(), 0);
        QVERIFY(!Fixture::app().isQuitting());
        // Does nothing in the rows where the menu was never opened.
        child<QMenu>(f->mainWindow(), "trayMenu")->hide();
    }

    void noTrayAtStart()
    {
        fakes::Tray::available = false;
        // run() comes back by itself and with 0; the failed start shows only in the one message
        // box and the absence of a main window.
        QCOMPARE(quillo::run(Fixture::app()), 0);
        QCOMPARE(f->boxes.shown.size(), 1);
        QCOMPARE(f->boxes.shown[0].text,
                 QString("Error reading TrayIcon1.Visible: Cannot Create System Shell Notification Icon."));
        QCOMPARE(f->boxes.shown[0].caption, QString("Quillo"));
        QCOMPARE(f->boxes.shown[0].icon, quillo::platform::MessageIcon::Error);
        QVERIFY(!f->mainWindow());
    }

    void helpMenuFromTheAboutButton()
    {
        f->start();
        // QMenu shifts a popup that would run off the screen, so the window first goes where the
        // menu has room. From a frame corner at (100, 100) the menu belongs at (478, 135).
        f->mainWindow()->move(100, 100);
        child<QToolButton>(f->mainWindow(), "helpButton")->click();
        QTRY_VERIFY(child<QMenu>(f->mainWindow(), "helpMenu")->isVisible());
        QCOMPARE(child<QMenu>(f->mainWindow(), "helpMenu")->pos(),
                 f->mainWindow()->frameGeometry().topLeft() + QPoint(378, 35));
        child<QMenu>(f->mainWindow(), "helpMenu")->hide();
    }

    void aboutIsModal()
    {
        f->start();
        bool wasModal = false;
        // Set up before the trigger, which does not return while the modal box is open. The timer
        // fires inside the box's own event loop, and without its reject() the test would hang
        // there.
        QTimer::singleShot(50, [&] {
            wasModal = f->aboutBox()->isVisible() && QApplication::activeModalWidget() == f->aboutBox();
            f->aboutBox()->reject();
        });
        child<QAction>(f->mainWindow(), "aboutAction")->trigger();
        QVERIFY(wasModal);
        QVERIFY(!f->aboutBox()->isVisible());
    }

    void caretRestsWhenIdle()
    {
        f->start("x");
        const int flash = QApplication::cursorFlashTime();
        // With a system caret that never blinks, the later comparison with 0 would prove nothing.
        QVERIFY(flash > 0);
        Fixture::app().setCaretRest(100);
        QVERIFY(Fixture::activate(f->mainWindow()));
        QTest::keyClick(child<QPlainTextEdit>(f->mainWindow(), "messageEdit"), Qt::Key_End); // typing wakes it
        QVERIFY(!Fixture::app().caretResting());
        QTRY_VERIFY(Fixture::app().caretResting());
        // A flash time of 0 tells Qt's editors to keep the caret steady.
        QCOMPARE(QApplication::cursorFlashTime(), 0);
        QTest::keyClick(child<QPlainTextEdit>(f->mainWindow(), "messageEdit"), Qt::Key_Home);
        QVERIFY(!Fixture::app().caretResting());
        // The next key brings back the flash time read at the beginning, not some fixed one.
        QCOMPARE(QApplication::cursorFlashTime(), flash);
        // The tests that follow share the application, so they get a long delay again.
        Fixture::app().setCaretRest(10'000);
    }

    void exceptionsInHandlersKeepTheLoopGoing_data()
    {
        QTest::addColumn<Thrower>("handler");
        QTest::addColumn<QString>("shown");
        // The display adds a full stop: "Disk on fire" is shown as "Disk on fire."
        QTest::newRow("a program error shows its text")
            << Thrower([] { throw quillo::platform::Error("Disk on fire"); }) << "Disk on fire.";
        QTest::newRow("a standard exception shows its what()")
            << Thrower([] { throw std::runtime_error("bad thing: 3"); }) << "bad thing: 3.";
        // An int has no what() to show, so the box still appears but its text is empty.
        QTest::newRow("anything else shows no text") << Thrower([] { throw 42; }) << "";
    }
    void exceptionsInHandlersKeepTheLoopGoing()
    {
        QFETCH(Thrower, handler);
        QFETCH(QString, shown);
        f->start("hello");
        QTimer::singleShot(0, handler);
        bool loopWentOn = false;
        // This fires after the handler has thrown, so it runs only if the loop survived. The code
        // 7 tells its exit from an ordinary one with 0.
        QTimer::singleShot(30, [&] {
            loopWentOn = true;
            QCoreApplication::exit(7);
        });
        QCOMPARE(Fixture::app().exec(), 7);
        QVERIFY(loopWentOn);
        // Exactly one box: the exception is neither swallowed nor reported twice.
        QCOMPARE(f->boxes.shown.size(), 1);
        QCOMPARE(f->boxes.shown[0].text, shown);
        QCOMPARE(f->boxes.shown[0].caption, QString("Quillo"));
        QCOMPARE(f->boxes.shown[0].icon, quillo::platform::MessageIcon::Error);
    }
};

// A class with Q_OBJECT that is defined in a source file needs its moc output included there,
// after the class.
QUILLO_FORMS_TEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
