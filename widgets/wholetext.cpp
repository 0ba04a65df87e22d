// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "wholetext.h"

#include "native.h"

#include <QCoreApplication>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <utility>

namespace quillo::widgets {

namespace {

// Pieces a whole text goes in by; the background fill's first screenful and later pieces,
// small enough that other events come between them.
constexpr qsizetype piece = 1 << 20;
constexpr qsizetype screenful = 1 << 16;
constexpr qsizetype backgroundPiece = piece / 4;

// Where the piece of a text that begins at `from` ends: after the first line break at least
// `size` characters on, or at the end.
qsizetype pieceEnd(const QString &text, qsizetype from, qsizetype size)
{
    if (text.size() - from <= size)
        return text.size();
    const qsizetype lineBreak = text.indexOf(u'\n', from + size);
    return lineBreak < 0 ? text.size() : lineBreak + 1;
}

// Qt tells an editor its width as its window is first shown, and the editor then lays out
// every line anew: with a large text already in it, that is one layout made and kept for
// each of 100,000 lines. Told before the text goes in, it lays out one empty line.
void settleWidth(QPlainTextEdit *editor)
{
    // The editor first: its resize places the viewport, whose resize tells the width.
    for (QWidget *widget : {static_cast<QWidget *>(editor), editor->viewport()}) {
        if (!widget->testAttribute(Qt::WA_PendingResizeEvent))
            continue;
        QResizeEvent resize(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resize);
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
}

// Qt's layout for plain text gives every paragraph the document's one alignment. This one
// turns it for each right-to-left paragraph as it is laid out, which Qt does on the way to
// every paragraph's place: before it is drawn, hit or given the caret.
class DirectionalLayout final : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        const QRectF place = QPlainTextDocumentLayout::blockBoundingRect(block);
        if (block.isValid())
            align(block);
        return place;
    }

private:
    void align(const QTextBlock &block) const
    {
        QTextLayout *layout = block.layout();
        QTextOption option = document()->defaultTextOption();
        if (block.textDirection() == Qt::RightToLeft && fits(layout))
            option.setAlignment(QStyle::visualAlignment(Qt::RightToLeft, option.alignment()));
        // Only the place of the lines changes: they need no new layout.
        if (layout->textOption().alignment() != option.alignment())
            layout->setTextOption(option);
    }

    // A line wider than the editor (no word wrap) stays at the left edge, where sideways
    // scrolling reaches all of it; from the right edge it would run out of reach.
    static bool fits(const QTextLayout *layout)
    {
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.naturalTextWidth() > line.width())
                return false;
        }
        return true;
    }
};

} // namespace

void alignParagraphsByDirection(QPlainTextEdit *editor)
{
    QTextDocument *document = editor->document();
    if (dynamic_cast<DirectionalLayout *>(document->documentLayout()))
        return;
    // The editor follows the document's change of layout; the new one learns the width
    // from the editor's next resize, which comes now where the editor is already laid out.
    document->setDocumentLayout(new DirectionalLayout(document));
    if (!editor->viewport()->testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent resize(editor->size(), editor->size());
        QCoreApplication::sendEvent(editor, &resize);
    }
}

void setWholeText(QPlainTextEdit *editor, QString text)
{
    settleWidth(editor);
    const bool large = text.size() > piece;
    QTextDocument *document = editor->document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false); // which also forgets what there was to undo
    document->clear();
    // The last lines first, each piece put in front of the ones before it and cut from the
    // text, whose memory then goes back piece by piece. (QPlainTextEdit::setPlainText()
    // would also hold the whole text twice, and give every character the editor's format
    // again, a second pass that changes nothing in a plain editor.)
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    qsizetype end = text.size();
    while (end > 0) {
        // Pieces end after a line break, so that no break of two characters is split.
        const qsizetype from = end > piece ? text.lastIndexOf(u'\n', end - piece) + 1 : 0;
        cursor.setPosition(0);
        cursor.insertText(text.sliced(from, end - from));
        end = from;
        if (text.isDetached()) { // a text someone else holds as well stays whole
            text.truncate(end);
            text.squeeze();
        }
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    editor->setTextCursor(QTextCursor(document));
    // What the pieces and the text took in between stays with the allocator otherwise.
    if (large)
        platform::native::giveBackFreedMemory();
}

BackgroundFill::BackgroundFill(QObject *parent) : QObject(parent)
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &BackgroundFill::addPiece);
}

void BackgroundFill::start(QPlainTextEdit *view, QString text)
{
    m_view = view;
    m_text = std::move(text);
    // A screenful and more: what the view shows at once.
    m_filled = pieceEnd(m_text, 0, screenful);
    setWholeText(view, m_text.first(m_filled));
    finishOrGoOn();
}

void BackgroundFill::stop()
{
    m_next.stop();
    m_text = QString();
}

void BackgroundFill::addPiece()
{
    if (!m_view) {
        stop();
        return;
    }
    const qsizetype end = pieceEnd(m_text, m_filled, backgroundPiece);
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(m_text.sliced(m_filled, end - m_filled));
    m_filled = end;
    finishOrGoOn();
}

void BackgroundFill::finishOrGoOn()
{
    if (m_filled < m_text.size()) {
        m_next.start(0);
    } else {
        stop();
        platform::native::giveBackFreedMemory();
    }
}

void dropWholeText(QPlainTextEdit *editor)
{
    editor->document()->clear();
    platform::native::giveBackFreedMemory();
}

} // namespace quillo::widgets
