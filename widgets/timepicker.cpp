// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "timepicker.h"

#include "timepickeraccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>

namespace quillo::widgets {

TimePicker::TimePicker(QWidget *parent) : QTimeEdit(parent)
{
    // Assistive tools read the picker field by field (see timepickeraccessible.h).
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(timePickerAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled)
    setCalendarPopup(false);
    // All editing goes through the fields. The line edit's menu, drops and middle-button
    // paste would edit its text behind their back, so they are off.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    lineEdit()->setAcceptDrops(false);
    lineEdit()->installEventFilter(this);
    // A time set from outside keeps the current field selected, whatever its new width.
    connect(this, &QDateTimeEdit::timeChanged, this, [this](QTime time) {
        QAccessibleValueChangeEvent changed(this, fieldValue());
        QAccessible::updateAccessibility(&changed);
        // Each field whose value changed tells it: a screen reader speaks the new value of
        // the field that has its focus, which a full field typed has not yet left.
        if (QAccessibleInterface *picker =
                QAccessible::isActive() ? QAccessible::queryAccessibleInterface(this) : nullptr) {
            const QList<quillo::TimeField> &fields = m_entry.fields();
            for (int i = 0; i < fields.size(); ++i) {
                const int value = quillo::timeFieldValue(time, fields.at(i), m_entry.settings());
                if (value == quillo::timeFieldValue(m_toldTime, fields.at(i), m_entry.settings()))
                    continue;
                if (QAccessibleInterface *field = picker->child(i)) {
                    QAccessibleValueChangeEvent fieldChanged(field, value);
                    QAccessible::updateAccessibility(&fieldChanged);
                }
            }
        }
        m_toldTime = time;
        if (hasFocus())
            showField();
    });
    setTimeSettings(m_entry.settings(), locale());
}

void TimePicker::setTimeSettings(const quillo::TimeSettings &settings, const QLocale &locale)
{
    m_entry.setSettings(settings);
    setLocale(locale);
    setDisplayFormat(quillo::timeEditFormat(settings));
    if (hasFocus())
        showField();
}

int TimePicker::widthForText() const
{
    const quillo::TimeSettings &settings = m_entry.settings();
    const QFontMetrics metrics(lineEdit()->font());
    // The widest two digits a minute or second can show, then every hour (and with it
    // each designator) beside them.
    int pair = 0, widestPair = -1;
    for (int value = 0; value < 60; ++value) {
        const int w = metrics.horizontalAdvance(QString::number(value).rightJustified(2, u'0'));
        if (w > widestPair) {
            widestPair = w;
            pair = value;
        }
    }
    int text = 0;
    for (int hour = 0; hour < 24; ++hour) {
        const double value = quillo::dayFraction(QTime(hour, pair, pair));
        text = qMax(text, metrics.horizontalAdvance(quillo::formatTime(value, settings)));
    }
    // A line edit keeps 2 pixels free on either side of its text and one for the caret.
    const QMargins margins = lineEdit()->textMargins();
    const int field = text + 2 * 2 + 1 + margins.left() + margins.right();

    QStyleOptionSpinBox option;
    initStyleOption(&option);
    for (int width = field; width < field + 200; ++width) {
        option.rect = QRect(0, 0, width, height());
        if (style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this).width() >= field)
            return width;
    }
    return field + 200;
}

int TimePicker::fieldValue() const
{
    return quillo::timeFieldValue(time(), m_entry.currentField(), m_entry.settings());
}

quillo::FieldRange TimePicker::fieldRange() const
{
    return quillo::timeFieldRange(m_entry.currentField(), m_entry.settings());
}

QString TimePicker::fieldText() const
{
    const quillo::TextSpan span = quillo::timeFieldSpans(time(), m_entry.settings()).value(m_entry.field());
    return text().mid(span.start, span.length);
}

void TimePicker::setFieldValue(int value)
{
    const quillo::FieldRange range = fieldRange();
    if (isReadOnly() || value < range.minimum || value > range.maximum)
        return;
    m_entry.selectField(m_entry.field());
    accept(m_entry.stepped(time(), value - fieldValue()));
}

void TimePicker::selectFieldAt(int position)
{
    selectField(quillo::timeFieldAt(time(), m_entry.settings(), position));
}

bool TimePicker::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            // Past the time edit's own override, which walks through the fields.
            QWidget::focusNextPrevChild(forward); // NOLINT(bugprone-parent-virtual-call)
            return true;
        }
    }
    return QTimeEdit::event(event);
}

bool TimePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lineEdit())
        return QTimeEdit::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A click selects the whole field under it, ready to be typed over.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        if (mouse->button() == Qt::LeftButton) {
            const int position = lineEdit()->cursorPositionAt(mouse->position().toPoint());
            selectField(quillo::timeFieldAt(time(), m_entry.settings(), position));
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        // No dragged selections and no middle-button paste.
        return true;
    default:
        return QTimeEdit::eventFilter(watched, event);
    }
}

void TimePicker::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        QGuiApplication::clipboard()->setText(text());
        return;
    }
    if (event == QKeySequence::Paste) {
        accept(m_entry.paste(QGuiApplication::clipboard()->text(), time()));
        return;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        selectField(m_entry.field() - 1);
        return;
    case Qt::Key_Right:
        selectField(m_entry.field() + 1);
        return;
    case Qt::Key_Home:
        selectField(0);
        return;
    case Qt::Key_End:
        selectField(int(m_entry.fields().size()) - 1);
        return;
    case Qt::Key_Up:
        stepBy(1);
        return;
    case Qt::Key_Down:
        stepBy(-1);
        return;
    case Qt::Key_PageUp:
        stepBy(10);
        return;
    case Qt::Key_PageDown:
        stepBy(-10);
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // Takes back a digit still waiting for its second; otherwise there is nothing to undo.
        if (const std::optional<QTime> before = m_entry.erase())
            accept(before);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
        accept(m_entry.typeText(typed, time()));
        return;
    }
    // Return, Escape and the like are not the picker's: they go to the window.
    event->ignore();
}

void TimePicker::focusInEvent(QFocusEvent *event)
{
    QTimeEdit::focusInEvent(event);
    // Coming in says which field Up and Down would change, whichever it is.
    m_announcedField = -1;
    ++m_fieldMoves;
    // Coming in by Tab or Shift+Tab starts at the first field; a click picks its own
    // field, and a window that comes back keeps the one it had.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        m_entry.selectField(0);
    else
        m_entry.selectField(m_entry.field());
    showField();
}

void TimePicker::inputMethodEvent(QInputMethodEvent *event)
{
    // Only finished text counts; what an input method is still composing is not shown.
    if (!event->commitString().isEmpty())
        accept(m_entry.typeText(event->commitString(), time()));
    event->accept();
}

QAbstractSpinBox::StepEnabled TimePicker::stepEnabled() const
{
    // Every field wraps at its ends, so both ways are always open.
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void TimePicker::stepBy(int steps)
{
    // Stepping ends a digit waiting for its second.
    m_entry.selectField(m_entry.field());
    accept(m_entry.stepped(time(), steps));
}

void TimePicker::selectField(int index)
{
    m_entry.selectField(index);
    showField();
}

void TimePicker::showField()
{
    const int index = m_entry.field();
    setCurrentSectionIndex(index);
    setSelectedSection(sectionAt(index));
    if (index != m_announcedField)
        announceField();
}

void TimePicker::announceField()
{
    // The value now read is this field's, so it is told as changed: a screen reader that
    // drops a value equal to the last one it spoke would otherwise stay silent on a step
    // that gives this field that value.
    const bool comingIn = m_announcedField < 0;
    m_announcedField = m_entry.field();
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
    QAccessibleValueChangeEvent changed(this, fieldValue());
    QAccessible::updateAccessibility(&changed);
    // Coming in, the picker itself is heard, by its name, its time and its description
    // ("27 minutes"); a field that took the focus at once would be heard without the name.
    // A field that typing has filled moves on by itself: there the digits typed are heard,
    // and a focus change for every field would flood a screen reader while a time is typed.
    if (comingIn || m_typing)
        return;
    // A move gives the field the focus: a screen reader says its name and value
    // ("minutes 27") and then speaks each step of it.
    const int move = ++m_fieldMoves;
    QTimer::singleShot(0, this, [this, move] {
        // Not after a later move, nor once the focus has left and come back.
        if (move != m_fieldMoves || !hasFocus() || !QAccessible::isActive())
            return;
        if (QAccessibleInterface *field = fieldAccessible()) {
            QAccessibleEvent focus(field, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
            // A screen reader drops a value equal to the last one it spoke, whichever field
            // that was: told now, the next step of this field is heard whatever its value.
            QAccessibleValueChangeEvent current(field, fieldValue());
            QAccessible::updateAccessibility(&current);
        }
    });
}

QAccessibleInterface *TimePicker::fieldAccessible() const
{
    QAccessibleInterface *picker = QAccessible::queryAccessibleInterface(const_cast<TimePicker *>(this));
    return picker ? picker->child(m_entry.field()) : nullptr;
}

void TimePicker::accept(std::optional<QTime> time)
{
    const QScopedValueRollback<bool> typing(m_typing, true);
    if (!time)
        QApplication::beep();
    else if (*time != this->time())
        setTime(*time);
    showField();
}

} // namespace quillo::widgets
