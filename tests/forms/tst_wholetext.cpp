// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whole texts into the editors: the same document Qt's own setPlainText() makes, for large
// texts too, and the message view's text coming in behind its first screenful.
#include "wholetext.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {
QString rawText(const QPlainTextEdit &editor)
{
    return editor.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// Lines of 20 to 119 characters, some empty, `size` characters in all.
QString manyLines(qsizetype size)
{
    QString text;
    text.reserve(size);
    for (int i = 0; text.size() < size; ++i)
        text += (i % 17 == 0 ? QString() : QString(20 + i % 100, QChar(u'a' + i % 26))) + u'\n';
    text.truncate(size);
    return text;
}
} // namespace

class PlainTextTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsSetPlainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << QString();
        QTest::newRow("one line") << " New message";
        QTest::newRow("a final break") << "a\nb\n";
        QTest::newRow("only breaks") << "\n\n\n";
        QTest::newRow("CR LF and a lone CR") << "a\r\nb\rc\n";
        QTest::newRow("no-break space and a tab") << QString::fromUtf8("a\u00a0b\tc");
        QTest::newRow("3 MB of lines") << manyLines(3'000'000);
        QTest::newRow("3 MB of lines, a break at the end") << manyLines(3'000'000).chopped(1) + u'\n';
        QTest::newRow("2.5 MB in the longest lines a file may have")
            << (QString(128 * 1024, u'x') + u'\n').repeated(19);
        QTest::newRow("CR LF across the pieces") << QString("abc\r\n").repeated(600'000);
    }
    void sameAsSetPlainText()
    {
        QFETCH(QString, text);
        QPlainTextEdit ours, qts;
        for (QPlainTextEdit *editor : {&ours, &qts}) {
            editor->resize(300, 100);
            editor->setPlainText("something to undo");
            editor->insertPlainText(" and more");
        }
        const QString given = text;
        quillo::widgets::setWholeText(&ours, text);
        qts.setPlainText(text);
        QCOMPARE(rawText(ours), rawText(qts));
        QCOMPARE(ours.document()->blockCount(), qts.document()->blockCount());
        QCOMPARE(ours.textCursor().position(), 0);
        QVERIFY(!ours.document()->isUndoAvailable());
        QVERIFY(ours.document()->isUndoRedoEnabled());
        // The caller's copy of the text is left as it was.
        QCOMPARE(text, given);
        // Typing goes on as usual, and can be undone again.
        ours.show();
        QTest::keyClicks(&ours, "Z");
        QCOMPARE(ours.document()->firstBlock().text().left(1), QString("Z"));
        ours.undo();
        QCOMPARE(rawText(ours), rawText(qts));
    }

    // A text only the editor holds is taken as it goes in: the editor ends up with all of it.
    void ownTextTaken()
    {
        QPlainTextEdit editor;
        const QString text = manyLines(5'000'000);
        QString own = text;
        own.detach();
        quillo::widgets::setWholeText(&editor, std::move(own));
        QCOMPARE(rawText(editor), text);
    }

    void backgroundFill()
    {
        QPlainTextEdit view;
        view.setReadOnly(true);
        view.setUndoRedoEnabled(false);
        view.resize(500, 180);
        view.setPlainText("the last message");
        const QString text = manyLines(3'000'000);
        quillo::widgets::BackgroundFill fill;
        fill.start(&view, text);
        // A screenful at once, ending with a whole line; the rest later.
        const QString first = rawText(view);
        QVERIFY(first.size() >= 1 << 16);
        QVERIFY(first.size() < text.size());
        QVERIFY(first.endsWith(u'\n'));
        QVERIFY(text.startsWith(first));
        QCOMPARE(view.textCursor().position(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(rawText(view).size(), text.size(), 20000);
        QCOMPARE(rawText(view), text);
        QCOMPARE(view.textCursor().position(), 0);

        // A new text while one is coming in replaces it; stopped, nothing more comes.
        fill.start(&view, text);
        fill.start(&view, QString("x\n").repeated(100'000));
        QTRY_COMPARE_WITH_TIMEOUT(rawText(view), QString("x\n").repeated(100'000), 20000);
        fill.start(&view, text);
        fill.stop();
        const QString stopped = rawText(view);
        QTest::qWait(200);
        QCOMPARE(rawText(view), stopped);
        QVERIFY(stopped.size() < text.size());
    }

    void dropped()
    {
        QPlainTextEdit editor;
        quillo::widgets::setWholeText(&editor, manyLines(1'000'000));
        quillo::widgets::dropWholeText(&editor);
        QCOMPARE(rawText(editor), QString());
        QCOMPARE(editor.document()->blockCount(), 1);
    }
};

QTEST_MAIN(PlainTextTest)
#include "tst_wholetext.moc"
