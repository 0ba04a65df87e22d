// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader learns of the windows: names, descriptions and the message text.
#define QT_STATICPLUGIN // the event log's bridge below is built into the test
#include "formstest.h"

#include <QAccessible>
#include <QAccessibleBridge>
#include <QAccessibleBridgePlugin>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <algorithm>

using fakes::Fixture;

namespace {

// The accessibility events the program sends, by the object they are about, as an
// assistive tool's bridge gets them: the test brings a bridge of its own (a plugin built in).
class EventLog {
public:
    EventLog() { s_log = this; }
    ~EventLog() { s_log = nullptr; }
    static void add(QAccessibleEvent *event)
    {
        if (s_log)
            s_log->m_events.append({event->object(), event->type()});
    }
    int count(const QObject *object, QAccessible::Event type) const
    {
        return int(
            std::count(m_events.begin(), m_events.end(), std::pair<const QObject *, QAccessible::Event>(object, type)));
    }
    void clear() { m_events.clear(); }

private:
    static inline EventLog *s_log = nullptr;
    QList<std::pair<const QObject *, QAccessible::Event>> m_events;
};

class LoggingBridge final : public QAccessibleBridge {
public:
    void setRootObject(QAccessibleInterface *) override {}
    void notifyAccessibilityUpdate(QAccessibleEvent *event) override { EventLog::add(event); }
};

} // namespace

class LoggingBridgePlugin final : public QAccessibleBridgePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QAccessibleBridgeFactoryInterface" FILE "accessibilitybridge.json")
public:
    // Qt keeps the bridge to the end and never deletes it: one that lives as long.
    QAccessibleBridge *create(const QString &) override
    {
        static LoggingBridge bridge;
        return &bridge;
    }
};
Q_IMPORT_PLUGIN(LoggingBridgePlugin)

namespace {

QString accessible(QWidget *w, QAccessible::Text what)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(what) : QString("<none>");
}
} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void namesAndDescriptions()
    {
        f->start("x");
        auto *exitButton = child<QWidget>(f->mainWindow(), "exitButton");
        auto *hideButton = child<QWidget>(f->mainWindow(), "hideButton");
        auto *aboutButton = child<QWidget>(f->mainWindow(), "helpButton");
        const QList<std::pair<QWidget *, QString>> named{
            {exitButton, "Exit"},
            {hideButton, "Hide"},
            {aboutButton, "About"},
            {child<QWidget>(f->mainWindow(), "filesButton"), "File(s) For Run"},
            {child<QWidget>(f->mainWindow(), "timePicker"), "Reminder time"},
            {child<QWidget>(f->mainWindow(), "messageEdit"), "Message"},
            {child<QLabel>(f->aboutBox(), "programIcon"), "Quillo hourglass"},
            {f->mainWindow(), "Quillo"},
            {f->messageWindow(), "Quillo reminder"},
            {f->aboutBox(), "About Quillo"},
            {child<QPushButton>(f->messageWindow(), "okButton"), "OK"}};
        for (const auto &[widget, name] : named)
            QCOMPARE(accessible(widget, QAccessible::Name), name);
        // Every picture-only control says what it does.
        for (QWidget *w :
             {exitButton, hideButton, aboutButton, static_cast<QWidget *>(child<QLabel>(f->aboutBox(), "programIcon"))})
            QVERIFY2(!accessible(w, QAccessible::Description).isEmpty(), qPrintable(w->objectName()));
    }

    // Assistive tools list the program's windows under the application, as windows with
    // their names, and nothing of the taskbar entry's tiny stand-in window.
    void windowsUnderTheApplication()
    {
        f->start("x");
        f->messageWindow()->show();
        QAccessibleInterface *app = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(app);
        QStringList names;
        for (int i = 0; i < app->childCount(); ++i) {
            QAccessibleInterface *window = app->child(i);
            QVERIFY(window);
            QVERIFY2(window->object() != Fixture::app().ownerWindow(), "the taskbar entry's window is listed");
            QCOMPARE(app->indexOfChild(window), i);
            names << window->text(QAccessible::Name);
        }
        QVERIFY2(names.contains("Quillo") && names.contains("Quillo reminder"), qPrintable(names.join(", ")));
        for (QWidget *window : {static_cast<QWidget *>(f->mainWindow()), static_cast<QWidget *>(f->messageWindow())})
            QCOMPARE(QAccessible::queryAccessibleInterface(window)->parent()->role(), QAccessible::Application);
        QCOMPARE(QAccessible::queryAccessibleInterface(f->mainWindow())->role(), QAccessible::Window);
        // The message window is what it is to a screen reader: an alert.
        QCOMPARE(QAccessible::queryAccessibleInterface(f->messageWindow())->role(), QAccessible::AlertMessage);
        QCOMPARE(QAccessible::queryAccessibleInterface(f->aboutBox())->role(), QAccessible::Dialog);
        // The panels of the main window and the About box are panels, not second, nameless frames.
        QCOMPARE(QAccessible::queryAccessibleInterface(child<QWidget>(f->mainWindow(), "panel"))->role(),
                 QAccessible::Pane);
        QCOMPARE(QAccessible::queryAccessibleInterface(child<QWidget>(f->aboutBox(), "panel"))->role(),
                 QAccessible::Pane);
    }

    void messageTextIsReadable()
    {
        f->start("Call the dentist\r\nat nine");
        child<QTimeEdit>(f->mainWindow(), "timePicker")->setTime(QTime(9, 0, 0));
        f->tickAt(QTime(9, 0, 0));
        QAccessibleInterface *iface =
            QAccessible::queryAccessibleInterface(child<QPlainTextEdit>(f->messageWindow(), "messageView"));
        QVERIFY(iface && iface->textInterface());
        const QString text = iface->textInterface()->text(0, iface->textInterface()->characterCount());
        QVERIFY2(text.contains("Call the dentist") && text.contains("at nine"), qPrintable(text));
        QVERIFY(iface->state().readOnly);
    }

    // What a screen reader announces as the reminder fires: the alert, with the message's
    // first lines as its text, sent at every showing.
    void firingAnnouncesTheMessage_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("a short message is said whole")
            << QByteArray("Call the dentist\r\nat nine") << QString("Call the dentist\nat nine");
        QTest::newRow("empty lines are not said") << QByteArray("\r\nTea\r\n\r\n") << QString("Tea");
        QByteArray many;
        for (int i = 1; i <= 100000; ++i)
            many += "line " + QByteArray::number(i) + "\r\n";
        QTest::newRow("a long message: its first lines")
            << many << QString("line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8");
        QTest::newRow("one very long line: its beginning") << QByteArray(100000, 'a') << QString(600, 'a');
    }
    void firingAnnouncesTheMessage()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, spoken);
        EventLog log;
        f->start(message);
        child<QTimeEdit>(f->mainWindow(), "timePicker")->setTime(QTime(9, 0, 0));
        MessageWindow *window = f->messageWindow();
        for (int firing = 1; firing <= 2; ++firing) {
            log.clear();
            f->tickAt(QTime(9, 0, 0));
            QVERIFY(window->isVisible());
            QCOMPARE(log.count(window, QAccessible::Alert), 1);
            QCOMPARE(log.count(window, QAccessible::ObjectShow), 1);
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
            QCOMPARE(iface->role(), QAccessible::AlertMessage);
            QCOMPARE(iface->text(QAccessible::Name), QString("Quillo reminder"));
            QCOMPARE(iface->text(QAccessible::Description), spoken);
            window->dismiss();
            QVERIFY(!window->isVisible());
        }
    }

    // The view has the keyboard at every showing, for a screen reader to read it line by
    // line, and looks as it did without: no caret until the user goes into it.
    void focusInTheMessageView()
    {
        // Both directions in one line: there the editor's caret comes with a direction arrow.
        f->start("Call \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d now");
        child<QTimeEdit>(f->mainWindow(), "timePicker")->setTime(QTime(9, 0, 0));
        MessageWindow *window = f->messageWindow();
        QPlainTextEdit *view = child<QPlainTextEdit>(window, "messageView");
        for (int firing = 1; firing <= 2; ++firing) {
            f->tickAt(QTime(9, 0, 0));
            QVERIFY(Fixture::activate(window));
            QTRY_COMPARE(QApplication::focusWidget(), view);
            QVERIFY(QAccessible::queryAccessibleInterface(view)->state().focused);
            QCOMPARE(view->textCursor().position(), 0);
            const QImage focused = view->viewport()->grab().toImage();
            view->clearFocus();
            QCOMPARE(focused, view->viewport()->grab().toImage());
            view->setFocus();
            // Tab passes the view by, to OK once it is there.
            window->showOkButton();
            QTest::keyClick(view, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), child<QPushButton>(window, "okButton"));
            QTest::keyClick(child<QPushButton>(window, "okButton"), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), child<QPushButton>(window, "okButton"));
            window->dismiss();
        }
        // A click into the view brings the caret, which the keys then move.
        f->tickAt(QTime(9, 0, 0));
        QVERIFY(Fixture::activate(window));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(2, 5));
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(view->textCursor().position(), view->document()->characterCount() - 1);
        const QImage withCaret = view->viewport()->grab().toImage();
        view->clearFocus();
        QVERIFY(withCaret != view->viewport()->grab().toImage());
    }

    // The keys keep their meaning with the view at the keyboard: Escape does nothing, Return
    // is OK's once OK is there.
    void keysFromTheMessageView()
    {
        f->start("x");
        child<QTimeEdit>(f->mainWindow(), "timePicker")->setTime(QTime(9, 0, 0));
        f->tickAt(QTime(9, 0, 0));
        MessageWindow *window = f->messageWindow();
        QVERIFY(Fixture::activate(window));
        QTRY_COMPARE(QApplication::focusWidget(), child<QPlainTextEdit>(window, "messageView"));
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(QApplication::focusWidget(), key);
        QVERIFY(window->isVisible());
        window->showOkButton();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(window->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!window->isVisible());
    }

    // OK coming is told to a screen reader, which follows the view, not the button: a
    // notice comes up that says it, once; OK is then a button Tab reaches.
    void okButtonAnnounced()
    {
        EventLog log;
        f->start("x");
        child<QTimeEdit>(f->mainWindow(), "timePicker")->setTime(QTime(9, 0, 0));
        f->tickAt(QTime(9, 0, 0));
        MessageWindow *window = f->messageWindow();
        QWidget *notice = child<QWidget>(window, "notice");
        QAccessibleInterface *noticeIface = QAccessible::queryAccessibleInterface(notice);
        QCOMPARE(noticeIface->role(), QAccessible::Notification);
        QCOMPARE(noticeIface->text(QAccessible::Name), QString("OK button: Close the reminder"));
        QCOMPARE(log.count(notice, QAccessible::ObjectShow), 0);
        QVERIFY(noticeIface->state().invisible);

        window->showOkButton();
        QVERIFY(child<QPushButton>(window, "okButton")->isVisible());
        QCOMPARE(log.count(notice, QAccessible::ObjectShow), 1);
        QVERIFY(!noticeIface->state().invisible);
        QCOMPARE(notice->size(), QSize(0, 0)); // nothing to see
        QAccessibleInterface *ok = QAccessible::queryAccessibleInterface(child<QPushButton>(window, "okButton"));
        QVERIFY(!ok->state().invisible);
        QVERIFY(ok->state().focusable);

        // A later showing finds OK there, and says it no more, however often the delay's timer
        // ticks in between.
        window->dismiss();
        log.clear();
        window->showOkButton();
        f->tickAt(QTime(9, 0, 0));
        QVERIFY(window->isVisible());
        QCOMPARE(log.count(window, QAccessible::Alert), 1);
        QCOMPARE(log.count(notice, QAccessible::ObjectShow), 0);
        QVERIFY(child<QPushButton>(window, "okButton")->isVisible());
    }
};

QUILLO_FORMS_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
