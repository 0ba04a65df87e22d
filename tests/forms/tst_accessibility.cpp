// What a screen reader learns of the windows: names, descriptions and the message text.
#include "formstest.h"
#include "ui_aboutbox.h"
#include "ui_messagewindow.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

using fakes::Fixture;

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
            {exitButton, "Exit"}, {hideButton, "Hide"}, {aboutButton, "About"},
            {child<QWidget>(f->mainWindow(), "filesButton"), "File(s) For Run"},
            {child<QWidget>(f->mainWindow(), "timePicker"), "Reminder time"},
            {child<QWidget>(f->mainWindow(), "messageEdit"), "Message"}, {f->aboutBox()->form()->programIcon, "Quillo hourglass"},
            {f->mainWindow(), "Quillo"}, {f->messageWindow(), "Quillo reminder"}, {f->aboutBox(), "About Quillo"},
            {f->messageWindow()->form()->okButton, "OK"}};
        for (const auto &[widget, name] : named)
            QCOMPARE(accessible(widget, QAccessible::Name), name);
        // Every picture-only control says what it does.
        for (QWidget *w : {exitButton, hideButton, aboutButton, static_cast<QWidget *>(f->aboutBox()->form()->programIcon)})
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
            QVERIFY2(window->object() != Fixture::app().owner(), "the taskbar entry's window is listed");
            QCOMPARE(app->indexOfChild(window), i);
            names << window->text(QAccessible::Name);
        }
        QVERIFY2(names.contains("Quillo") && names.contains("Quillo reminder"), qPrintable(names.join(", ")));
        for (QWidget *window : {static_cast<QWidget *>(f->mainWindow()), static_cast<QWidget *>(f->messageWindow())}) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
            QCOMPARE(iface->role(), QAccessible::Window);
            QCOMPARE(iface->parent()->role(), QAccessible::Application);
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(f->aboutBox())->role(), QAccessible::Dialog);
        // The main window's panel is a panel, not a second, nameless frame.
        QCOMPARE(QAccessible::queryAccessibleInterface(child<QWidget>(f->mainWindow(), "panel"))->role(), QAccessible::Pane);
    }

    void messageTextIsReadable()
    {
        f->start("Call the dentist\r\nat nine");
        child<QTimeEdit>(f->mainWindow(), "timePicker")->setTime(QTime(9, 0, 0));
        f->tickAt(QTime(9, 0, 0));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f->messageWindow()->form()->messageView);
        QVERIFY(iface && iface->textInterface());
        const QString text = iface->textInterface()->text(0, iface->textInterface()->characterCount());
        QVERIFY2(text.contains("Call the dentist") && text.contains("at nine"), qPrintable(text));
        QVERIFY(iface->state().readOnly);
    }
};

QUILLO_FORMS_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
