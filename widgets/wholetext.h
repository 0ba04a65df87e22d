// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QPlainTextEdit;

namespace quillo::widgets {

// Puts a whole text into a plain-text editor as Qt's setPlainText() does (cursor at the
// start, nothing to undo), at a fraction of its time and memory for a large text. Taken by
// value: the text is given up piece by piece as the editor takes it, so that a large one is
// not held twice.
void setWholeText(QPlainTextEdit *editor, QString text);

// Fills a read-only view with a text in the background: a screenful at once, so that the
// view can be shown at once, then the rest a piece at a time between other events. The view
// should keep no undo history.
class BackgroundFill : public QObject {
    Q_OBJECT
public:
    explicit BackgroundFill(QObject *parent = nullptr);
    void start(QPlainTextEdit *view, QString text);
    void stop();

private:
    void addPiece();
    void finishOrGoOn();

    QPointer<QPlainTextEdit> m_view;
    QString m_text;
    qsizetype m_filled = 0;
    QTimer m_next;
};

// Aligns and orders each paragraph of a plain-text editor by its own direction, as the
// first strong character in it says: a Hebrew or Arabic paragraph starts at the right
// edge, any other stays where it is. Qt's plain-text editor orders a paragraph by its
// direction already, but puts every one at the left edge.
void alignParagraphsByDirection(QPlainTextEdit *editor);

// Empties an editor and gives the memory its text took back to the system.
void dropWholeText(QPlainTextEdit *editor);

} // namespace quillo::widgets
