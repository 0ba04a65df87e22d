// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QAccessible>
#include <QString>
#include <QWidget>

#include <functional>

namespace quillo::platform {

// What assistive tools see of the program: its windows as windows, each under the
// application, and nothing of the taskbar entry's own tiny window.
void installAccessibility();

// Makes a window an alert to assistive tools: that role, `text` as what it says (asked for
// only when a tool reads it), and at every showing the alert event. Screen readers on
// Windows take that event; Orca says an alert's role, name and text as it becomes active
// (Qt does not pass the event on to AT-SPI). Call before anything asks for the window's
// accessible interface.
void presentAsAlert(QWidget *window, std::function<QString()> text);

// A text assistive tools read whole, at any offset: no caret, no selection, no place on
// the screen of its own.
class WholeText : public QAccessibleTextInterface {
public:
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType, int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType, int *startOffset, int *endOffset) const override;
    int characterCount() const override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

protected:
    ~WholeText() override = default;

private:
    virtual QString wholeText() const = 0;
};

// A word for assistive tools alone: it takes no room and shows nothing, and as it is shown
// a screen reader says it, as it says a notification.
class Notice final : public QWidget {
public:
    Notice(const QString &text, QWidget *parent);
};

} // namespace quillo::platform
