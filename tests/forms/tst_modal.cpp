// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's real boxes and dialogs: the reminder stays answerable under each of them,
// each stands under the taskbar entry, and the file dialog lists what its filter says.
#include "formstest.h"

#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimeEdit>
#include <QWindow>

using fakes::Fixture;
namespace platform = quillo::platform;

namespace {
// Opens one of the program's modal windows the way the user does; returns once it is closed.
using Opening = std::function<void()>;

// Runs `during` once the modal window with this caption (any, when empty) is up, inside
// its own loop, then closes every modal window that is left.
void whileModal(const Opening &open, const QString &caption, const std::function<void(QWidget *)> &during)
{
    QTimer poll;
    poll.setInterval(20);
    bool done = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (done || !modal || (!caption.isEmpty() && modal->windowTitle() != caption))
            return;
        done = true;
        poll.stop();
        during(modal);
        while (QWidget *left = QApplication::activeModalWidget())
            left->close();
    });
    poll.start();
    open();
    QVERIFY2(done, "the modal window never came up");
}

// Turns the mouse wheel over a widget. Sent to its native window, where a blocked window
// drops it as it drops the real wheel's.
void wheel(QWidget *widget, int steps)
{
    const QPoint at = widget->rect().center();
    const QPointF local = widget->mapTo(widget->window(), at);
    QWheelEvent event(local, widget->mapToGlobal(at), {}, {0, -120 * steps}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget->window()->windowHandle(), &event);
}

// Whether a window is owned by the program's owner window, as the window manager sees it.
bool ownedByTheProgram(QWidget *window)
{
    QWindow *entry = Fixture::app().ownerWindow()->windowHandle();
    for (QWindow *w = window->windowHandle(); w; w = w->transientParent())
        if (w == entry)
            return true;
    return false;
}
} // namespace

class ModalTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

    // The real boxes and dialog, not the fixture's stand-ins.
    static void useSystemBoxes()
    {
        platform::setMessageBoxHandler(nullptr);
        platform::setFileDialogHandler(nullptr);
    }

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void reminderUnderAModalWindow_data()
    {
        QTest::addColumn<Opening>("open");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("byReturn");
        const Opening about = [this] { child<QAction>(f->mainWindow(), "aboutAction")->trigger(); };
        QTest::newRow("the About box, answered with a click") << about << "About" << false;
        QTest::newRow("the About box, answered with Return") << about << "About" << true;
        QTest::newRow("the mock error over the About box") << Opening([this] {
            QTimer::singleShot(0, [this] { f->aboutBox()->showMockError(); });
            child<QAction>(f->mainWindow(), "aboutAction")->trigger();
        }) << "Error!" << false;
        QTest::newRow("the file dialog") << Opening([this] { f->mainWindow()->chooseFiles(); }) << "" << true;
        QTest::newRow("the exception box")
            << Opening([] { Fixture::app().showException(std::make_exception_ptr(platform::Error("Disk on fire"))); })
            << "Quillo" << false;
    }

    // OK, Return and the memo's scrolling work in the message window while a modal window
    // is open; the modal window stays where it is, and the main window stays blocked.
    void reminderUnderAModalWindow()
    {
        QFETCH(Opening, open);
        QFETCH(QString, caption);
        QFETCH(bool, byReturn);
        useSystemBoxes();
        f->start("x");
        QStringList lines;
        for (int i = 1; i <= 40; ++i)
            lines << QStringLiteral("line %1 of a long message").arg(i);
        child<QPlainTextEdit>(f->mainWindow(), "messageEdit")->setPlainText(lines.join('\n'));
        child<QTimeEdit>(f->mainWindow(), "timePicker")->setTime(QTime(9, 0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(f->mainWindow()));

        bool answered = false;
        whileModal(open, caption, [&](QWidget *modal) {
            const QRect place = modal->geometry();
            f->tickAt(QTime(9, 0, 0));
            QVERIFY(f->messageWindow()->isVisible());
            QCOMPARE(QApplication::activeModalWidget(), modal);

            // The memo scrolls under the wheel.
            QPlainTextEdit *memo = child<QPlainTextEdit>(f->messageWindow(), "messageView");
            wheel(memo->viewport(), 3);
            QTRY_VERIFY(memo->verticalScrollBar()->value() > 0);

            f->messageWindow()->showOkButton(); // the five seconds are up
            QPushButton *ok = child<QPushButton>(f->messageWindow(), "okButton");
            if (byReturn) {
                QVERIFY(Fixture::activate(f->messageWindow()));
                QTest::keyClick(f->messageWindow()->windowHandle(), Qt::Key_Return);
            } else {
                QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
            }
            QTRY_VERIFY(!f->messageWindow()->isVisible());
            answered = true;

            // The modal window is still there, in its place, and still holds the main window.
            QCOMPARE(QApplication::activeModalWidget(), modal);
            QCOMPARE(modal->geometry(), place);
            auto *exitButton = child<QWidget>(f->mainWindow(), "exitButton");
            QTest::mouseClick(exitButton, Qt::LeftButton, {}, exitButton->rect().center());
            QTest::keyClick(f->mainWindow()->windowHandle(), Qt::Key_F2);
            QVERIFY(f->mainWindow()->isVisible());
            QVERIFY(!Fixture::app().isMinimized());
        });
        QVERIFY(answered);
        QVERIFY(f->mainWindow()->isVisible());
    }

    // The message window's keys (F1 to F4) wait while a modal window is open.
    void keysWaitUnderAModalWindow()
    {
        useSystemBoxes();
        f->start("x");
        child<QTimeEdit>(f->mainWindow(), "timePicker")->setTime(QTime(9, 0, 0));
        whileModal([this] { child<QAction>(f->mainWindow(), "aboutAction")->trigger(); }, "About",
                   [&](QWidget *) {
                       f->tickAt(QTime(9, 0, 0));
                       QVERIFY(Fixture::activate(f->messageWindow()));
                       for (Qt::Key key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F4})
                           QTest::keyClick(f->messageWindow()->windowHandle(), key);
                       QVERIFY(f->opener.opened.isEmpty());
                       QVERIFY(!Fixture::app().isMinimized());
                       QVERIFY(f->mainWindow()->isVisible() && f->messageWindow()->isVisible());
                   });
        QVERIFY(f->mainWindow()->isVisible());
    }

    void boxesStandUnderTheTaskbarEntry_data()
    {
        QTest::addColumn<Opening>("open");
        QTest::addColumn<QString>("caption");
        QTest::newRow("the About box") << Opening([this] { child<QAction>(f->mainWindow(), "aboutAction")->trigger(); })
                                       << "About";
        QTest::newRow("the mock error") << Opening([this] {
            QTimer::singleShot(0, [this] { f->aboutBox()->showMockError(); });
            child<QAction>(f->mainWindow(), "aboutAction")->trigger();
        }) << "Error!";
        QTest::newRow("the file dialog") << Opening([this] { f->mainWindow()->chooseFiles(); }) << "";
        QTest::newRow("the exception box")
            << Opening([] { Fixture::app().showException(std::make_exception_ptr(platform::Error("Disk on fire"))); })
            << "Quillo";
        QTest::newRow("the save error box") << Opening([this] {
            // A folder where the file should be.
            QFile::remove("default.msg");
            QDir().mkdir("default.msg");
            f->mainWindow()->saveMessage();
        }) << "Error!";
    }

    void boxesStandUnderTheTaskbarEntry()
    {
        QFETCH(Opening, open);
        QFETCH(QString, caption);
        useSystemBoxes();
        f->start("x");
        bool seen = false;
        whileModal(open, caption, [&](QWidget *modal) {
            QVERIFY2(ownedByTheProgram(modal), qPrintable(modal->windowTitle()));
            QCOMPARE(modal->windowModality(), Qt::WindowModal);
            seen = true;
        });
        QVERIFY(seen);
    }

    // The message file's box comes while the main window is created, before it is on the
    // screen: the program is on the taskbar while it asks (on Windows through the box's own
    // button, until the main window comes), and the box sits in the screen's middle.
    void startUpBoxWithTheTaskbarEntry()
    {
        useSystemBoxes();
        bool seen = false;
        whileModal([this] { f->start(); }, "Error!",
                   [&](QWidget *box) {
                       QCOMPARE(box->windowTitle(), QString("Error!"));
                       QWidget *entry = Fixture::app().taskbarEntry();
                       QVERIFY(entry && entry->isVisible());
#ifdef Q_OS_WIN
                       QCOMPARE(entry, box);
#endif
                       QVERIFY(ownedByTheProgram(box));
                       const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
                       const QPoint off = box->geometry().center() - screen.center();
                       QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
                                qPrintable(QStringLiteral("box %1,%2 %3x%4 on screen %5,%6 %7x%8")
                                               .arg(box->x())
                                               .arg(box->y())
                                               .arg(box->width())
                                               .arg(box->height())
                                               .arg(screen.x())
                                               .arg(screen.y())
                                               .arg(screen.width())
                                               .arg(screen.height())));
                       seen = true;
                   });
        QVERIFY(seen);
        QVERIFY(f->mainWindow()->isVisible());
        QCOMPARE(Fixture::app().taskbarEntry()->isVisible(), true);
#ifdef Q_OS_WIN
        QCOMPARE(Fixture::app().taskbarEntry(), static_cast<QWidget *>(f->mainWindow()));
#endif
    }

    // "All files (*.*)" reads as every file, as the filter means it: a name without a dot too.
    void allFilesListsNamesWithoutADot()
    {
        f->start("x");
        const QStringList names{"NOEXT", "notes.txt", "archive.tar.gz", "default.msg"};
        for (const QString &name : names)
            f->writeFile(name, "x");
        // An earlier choice in this folder: the dialog opens there.
        f->dialogs.answers.push_back({true, {f->dir.filePath("notes.txt")}});
        f->mainWindow()->chooseFiles();
        useSystemBoxes();
        QStringList listed;
        QString filter;
        whileModal([this] { f->mainWindow()->chooseFiles(); }, "",
                   [&](QWidget *modal) {
                       auto *dialog = qobject_cast<QFileDialog *>(modal);
                       QVERIFY(dialog);
                       filter = dialog->selectedNameFilter();
                       auto *view = dialog->findChild<QListView *>("listView");
                       QVERIFY(view);
                       (void)QTest::qWaitFor([&] {
                           listed.clear();
                           for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                               listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
                           return listed.size() >= names.size();
                       });
                   });
        QCOMPARE(filter, QString("All files (*.*)"));
        listed.sort();
        QStringList expected = names;
        expected.sort();
        QCOMPARE(listed, expected);
    }
};

QUILLO_FORMS_TEST_MAIN(ModalTest)
#include "tst_modal.moc"
