// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every command from the keyboard, and text that reads right to left: the help menu and
// the About box by the Menu key and Shift+F10, the picture buttons' keys as assistive
// tools learn them, paragraphs aligned by their own direction, and the wide button in a
// right-to-left locale.
#include "flatbutton.h"
#include "formstest.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>
#include <QWindow>

using fakes::Fixture;

namespace {

// The Menu key as the platform hands it on: a context menu request from the keyboard to
// the window with the focus, which passes it to the focused control.
void pressMenuKey(QWidget *window)
{
    const QPoint cursor = window->mapToGlobal(QPoint(5, 5));
    QContextMenuEvent event(QContextMenuEvent::Keyboard, window->windowHandle()->mapFromGlobal(cursor), cursor);
    QCoreApplication::sendEvent(window->windowHandle(), &event);
}

QStringList entries(const QMenu *menu)
{
    QStringList list;
    for (const QAction *a : menu->actions())
        list << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return list;
}

// The menu that popped up last, once it is on the screen.
QMenu *openMenu()
{
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 2000))
        return nullptr;
    return menu;
}

// The caret's left edge at a place in an editor.
int caretX(QPlainTextEdit *editor, int position)
{
    QTextCursor cursor(editor->document());
    cursor.setPosition(position);
    return editor->cursorRect(cursor).x();
}

// An editor as Qt makes it, set up like `editor`, with the same text: where left-to-right
// text must stay exactly where it was.
struct PlainEditor {
    QPlainTextEdit editor;
    explicit PlainEditor(QPlainTextEdit *like)
    {
        editor.setFont(like->font());
        editor.setPalette(like->palette());
        editor.setFrameShape(like->frameShape());
        editor.setLineWrapMode(like->lineWrapMode());
        editor.setVerticalScrollBarPolicy(like->verticalScrollBarPolicy());
        editor.setHorizontalScrollBarPolicy(like->horizontalScrollBarPolicy());
        editor.document()->setDocumentMargin(like->document()->documentMargin());
        editor.setCursorWidth(like->cursorWidth());
        editor.resize(like->size());
        editor.setPlainText(like->toPlainText());
        editor.show();
    }
};

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    QLocale m_startLocale;

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup()
    {
        f.reset();
        QLocale::setDefault(m_startLocale);
    }

    void keyboardReachesTheAboutBox_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("menuKey"); // else Shift+F10
        QTest::newRow("the Menu key in the time picker") << "timePicker" << true;
        QTest::newRow("Shift+F10 in the time picker") << "timePicker" << false;
        QTest::newRow("the Menu key in the message editor") << "messageEdit" << true;
        QTest::newRow("Shift+F10 in the message editor") << "messageEdit" << false;
    }
    // The picker has no menu of its own: the keys open the help menu where the About button
    // puts it. The editor keeps its own menu, which ends in the help menu's entries. Either
    // way Down and Return reach the About box.
    void keyboardReachesTheAboutBox()
    {
        QFETCH(QString, control);
        QFETCH(bool, menuKey);
        f->start();
        MainWindow *main = f->mainWindow();
        main->move(100, 100);
        QVERIFY(Fixture::activate(main));
        child<QWidget>(main, control)->setFocus();
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(main, control));

        if (menuKey)
            pressMenuKey(main);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = openMenu();
        QVERIFY(menu);
        auto *help = child<QAction>(main, "helpAction");
        auto *about = child<QAction>(main, "aboutAction");
        if (control == "timePicker") {
            QCOMPARE(menu, child<QMenu>(main, "helpMenu"));
            QCOMPARE(menu->pos(), main->frameGeometry().topLeft() + QPoint(378, 35));
            QCOMPARE(menu->activeAction(), help);
        } else {
            const QStringList shown = entries(menu);
            QVERIFY2(shown.size() > 3 && shown.first().contains("Undo"), qPrintable(shown.join(", ")));
            QCOMPARE(shown.mid(shown.size() - 3), (QStringList{"-", "Help", "About"}));
            QCOMPARE(menu->actions().constLast(), about);
        }

        bool aboutShown = false;
        QTimer::singleShot(0, [&] {
            aboutShown = f->aboutBox()->isVisible() && QApplication::activeModalWidget() == f->aboutBox();
            f->aboutBox()->reject();
        });
        for (int i = 0; i < 20 && menu->activeAction() != about; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), about);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(aboutShown);
        QVERIFY(f->opener.opened.isEmpty());
    }

    void keyboardReachesTheHelpPage_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("from the time picker") << "timePicker";
        QTest::newRow("from the message editor") << "messageEdit";
    }
    void keyboardReachesTheHelpPage()
    {
        QFETCH(QString, control);
        f->start();
        QVERIFY(Fixture::activate(f->mainWindow()));
        child<QWidget>(f->mainWindow(), control)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = openMenu();
        QVERIFY(menu);
        auto *help = child<QAction>(f->mainWindow(), "helpAction");
        for (int i = 0; i < 20 && menu->activeAction() != help; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(f->opener.paths(), QStringList{"help/index.html"});
        // F1 itself still goes straight there, and Return still breaks the line.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(f->opener.paths().size(), 2);
    }

    void pictureButtonsTellTheirKeys_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("key");
        QTest::newRow("Exit") << "exitButton"
                              << "F4";
        QTest::newRow("Hide") << "hideButton"
                              << "F2";
        QTest::newRow("the files button") << "filesButton"
                                          << "F3";
        QTest::newRow("About, whose menu's Help is F1") << "helpButton"
                                                        << "F1";
    }
    void pictureButtonsTellTheirKeys()
    {
        QFETCH(QString, button);
        QFETCH(QString, key);
        f->start();
        auto *widget = child<QToolButton>(f->mainWindow(), button);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY2(actions, "no actions to press");
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{key});
        QCOMPARE(iface->text(QAccessible::Accelerator), key);
        // The key stays the window's alone: the button's own would make it ambiguous.
        QVERIFY(widget->shortcut().isEmpty());
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
    }

    // Pressing a button through its accessible action does what a click does.
    void pressingThroughAssistiveTools()
    {
        f->start();
        auto *helpButton = child<QToolButton>(f->mainWindow(), "helpButton");
        QAccessible::queryAccessibleInterface(helpButton)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(child<QMenu>(f->mainWindow(), "helpMenu")->isVisible());
        child<QMenu>(f->mainWindow(), "helpMenu")->hide();
    }

    void paragraphsByTheirDirection_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sides"); // one letter a paragraph: starts at the Left or Right
        const QList<std::pair<QString, QString>> editors{{"main window", "messageEdit"},
                                                         {"message window", "messageView"}};
        for (const auto &[where, name] : editors) {
            auto row = [&](const char *what, const QString &text, const QString &sides) {
                QTest::addRow("%s: %s", qPrintable(where), what) << name << text << sides;
            };
            row("Hebrew", QString::fromUtf8("שלום עולם"), "R");
            row("Arabic", QString::fromUtf8("مرحبا بالعالم"), "R");
            row("Hebrew after digits and blanks", QString::fromUtf8(" 12:30 פגישה"), "R");
            row("English with a Hebrew word", QString::fromUtf8("Call שלום now"), "L");
            row("mixed paragraphs", QString::fromUtf8("שלום\n New message\nمرحبا\n\n42"), "RLRLL");
            row("English as it always was", QString(" New message\nsecond line"), "LL");
        }
    }
    void paragraphsByTheirDirection()
    {
        QFETCH(QString, editor);
        QFETCH(QString, text);
        QFETCH(QString, sides);
        f->start();
        QPlainTextEdit *edit = nullptr;
        if (editor == "messageEdit") {
            edit = child<QPlainTextEdit>(f->mainWindow(), editor);
            edit->setPlainText(text);
        } else {
            f->messageWindow()->showMessage(text);
            edit = child<QPlainTextEdit>(f->messageWindow(), "messageView");
        }
        QVERIFY(QTest::qWaitForWindowExposed(edit->window()));
        PlainEditor plain(edit);
        QVERIFY(QTest::qWaitForWindowExposed(&plain.editor));
        QCOMPARE(edit->document()->blockCount(), sides.size());
        const int margin = int(edit->document()->documentMargin());
        const int rightEdge = edit->viewport()->width() - margin;
        QTextBlock block = edit->document()->firstBlock();
        for (const QChar side : sides) {
            const int start = block.position();
            const int end = block.position() + block.length() - 1;
            if (side == u'R') {
                // Its first character is at the right edge, its last toward the left.
                QVERIFY2(qAbs(caretX(edit, start) - rightEdge) <= 2, qPrintable(QString("%1 starts at %2, not at %3")
                                                                                    .arg(block.text())
                                                                                    .arg(caretX(edit, start))
                                                                                    .arg(rightEdge)));
                QVERIFY(caretX(edit, end) < caretX(edit, start));
            } else {
                // Exactly where Qt's own editor puts it.
                QCOMPARE(caretX(edit, start), caretX(&plain.editor, start));
                QCOMPARE(caretX(edit, end), caretX(&plain.editor, end));
            }
            block = block.next();
        }
        // Left-to-right text looks as it did, pixel for pixel.
        if (!sides.contains(u'R'))
            QCOMPARE(edit->viewport()->grab().toImage(), plain.editor.viewport()->grab().toImage());
    }

    // Typing keeps the right-to-left paragraph at the right edge, and so does a change of
    // the editor's width.
    void rightToLeftWhileTyping()
    {
        f->start();
        auto *edit = child<QPlainTextEdit>(f->mainWindow(), "messageEdit");
        QVERIFY(Fixture::activate(f->mainWindow()));
        edit->setFocus();
        edit->selectAll();
        for (const QChar letter : QString::fromUtf8("שלום")) // typed on a Hebrew keyboard
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        QCOMPARE(edit->toPlainText(), QString::fromUtf8("שלום"));
        const int rightEdge = edit->viewport()->width() - int(edit->document()->documentMargin());
        QVERIFY(qAbs(caretX(edit, 0) - rightEdge) <= 2);
        QTest::keyClick(edit, Qt::Key_Return); // still a line break
        QTest::keyClicks(edit, "hello");
        QCOMPARE(edit->document()->blockCount(), 2);
        QVERIFY(qAbs(caretX(edit, 0) - rightEdge) <= 2);
        QVERIFY(caretX(edit, edit->document()->lastBlock().position()) < 10);
    }

    void wideButtonInTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("longCaption");
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("Hebrew, its caption") << "he_IL" << false << true;
        QTest::newRow("Hebrew, a long path") << "he_IL" << true << true;
        QTest::newRow("Arabic, a long path") << "ar_EG" << true << true;
        QTest::newRow("English, its caption") << "en_US" << false << false;
        QTest::newRow("English, a long path") << "en_US" << true << false;
    }
    // In a right-to-left locale the wide button's caption starts 3 pixels from its left
    // edge, and a long path loses its end instead of its beginning; nothing else moves.
    void wideButtonInTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(bool, longCaption);
        QFETCH(bool, mirrored);
        QLocale::setDefault(QLocale(locale));
        f->start();
        auto *button = child<quillo::widgets::FlatButton>(f->mainWindow(), "filesButton");
        QCOMPARE(button->isMirrored(), mirrored);
        if (longCaption) {
            const QString path = "/home/someone/" + QString(40, u'a') + "/notes/reminder.txt";
            f->dialogs.answers.push_back({true, {path}});
            QVERIFY(Fixture::activate(f->mainWindow()));
            QTest::keyClick(f->mainWindow(), Qt::Key_F3);
            QCOMPARE(button->text(), QDir::toNativeSeparators(path)); // C:\... on Windows
            QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) > button->width());
        }
        // Where the caption's ink is, in the button as drawn.
        const QImage image = button->grab().toImage();
        const QRgb ground = image.pixel(image.width() / 2, 1);
        int left = image.width(), right = -1;
        for (int y = 4; y < image.height() - 4; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != ground) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        QVERIFY(right > left);
        const int start = mirrored ? left : image.width() - 1 - right;
        // The caption's first pixel of ink sits a pixel or two inside its place.
        QVERIFY2(start >= 3 && start <= 5, qPrintable(QString("ink from %1 to %2").arg(left).arg(right)));
        if (longCaption) { // the other end runs off the button
            const int cut = mirrored ? image.width() - 1 - right : left;
            QVERIFY2(cut <= 1, qPrintable(QString("ink from %1 to %2").arg(left).arg(right)));
        }

        // The rest of the window is not mirrored: every place as designed.
        const int grown = child<QWidget>(f->mainWindow(), "timePicker")->width() - 73;
        QCOMPARE(child<QWidget>(f->mainWindow(), "exitButton")->geometry(), QRect(410, 3, 23, 22));
        QCOMPARE(child<QWidget>(f->mainWindow(), "hideButton")->geometry(), QRect(385, 3, 23, 22));
        QCOMPARE(child<QWidget>(f->mainWindow(), "helpButton")->geometry(), QRect(360, 3, 24, 22));
        QCOMPARE(button->geometry(), QRect(79 + grown, 3, 279 - grown, 22));
        QCOMPARE(child<QWidget>(f->mainWindow(), "timePicker")->geometry(), QRect(3, 3, 73 + grown, 22));
        QCOMPARE(child<QWidget>(f->mainWindow(), "messageEdit")->geometry(), QRect(3, 27, 429, 73));
        QCOMPARE(f->mainWindow()->layoutDirection(), Qt::LeftToRight);
    }
};

QUILLO_FORMS_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
