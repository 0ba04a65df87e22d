// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "timepickeraccessible.h"

#include "accessible.h"
#include "timepicker.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPointer>
#include <QTextBoundaryFinder>

#include <utility>

namespace quillo::widgets {

namespace {

QString fieldName(quillo::TimeField field)
{
    switch (field) {
    case quillo::TimeField::Hour:
        return QStringLiteral("hours");
    case quillo::TimeField::Minute:
        return QStringLiteral("minutes");
    case quillo::TimeField::Second:
        return QStringLiteral("seconds");
    // Leaves the switch for the shared return below, which gives every path a result without a
    // default label.
    case quillo::TimeField::Designator:
        break;
    }
    return QStringLiteral("AM/PM");
}

class TimePickerAccessible;

// One field of the picker, as a spin button of its own that has the focus while the
// picker's caret is in it.
class FieldAccessible final : public QAccessibleInterface,
                              public QAccessibleValueInterface,
                              public platform::WholeText {
public:
    FieldAccessible(QAccessibleInterface *parent, TimePicker *picker, int index)
        : m_parent(parent), m_picker(picker), m_index(index)
    {
    }

    bool isValid() const override { return m_picker && m_index < m_picker->fields().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_parent->window(); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_parent; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    using platform::WholeText::text;
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return fieldName(field());
        if (t == QAccessible::Value)
            return shown();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const quillo::TextSpan span = quillo::timeFieldSpans(m_picker->time(), m_picker->timeSettings()).value(m_index);
        QAccessibleTextInterface *text = m_parent->textInterface();
        QRect r;
        for (int i = span.start; text && i < span.start + span.length; ++i)
            r |= text->characterRect(i);
        return r;
    }
    QAccessible::Role role() const override { return QAccessible::SpinBox; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        st.focusable = true;
        // Typed into, as every field is. A screen reader keeps the text of a field that
        // cannot be for a while (Orca 48: two seconds), and would say the AM/PM before Up
        // changed it.
        st.editable = true;
        st.focused = isValid() && m_picker->hasFocus() && m_picker->currentField() == m_index;
        st.invisible = !isValid() || !m_picker->isVisible();
        st.disabled = !isValid() || !m_picker->isEnabled();
        return st;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        // A screen reader says a spin button's text before its value, and the value of the
        // designator is only 0 or 1: that field reads as its text ("PM").
        if (type == QAccessible::TextInterface && isValid() && field() == quillo::TimeField::Designator)
            return static_cast<QAccessibleTextInterface *>(this);
        return nullptr;
    }

    QVariant currentValue() const override
    {
        return isValid() ? quillo::timeFieldValue(m_picker->time(), field(), m_picker->timeSettings()) : 0;
    }
    // A field takes no value itself; the picker's interface sets the current one.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override
    {
        return isValid() ? quillo::timeFieldRange(field(), m_picker->timeSettings()).maximum : 0;
    }
    QVariant minimumValue() const override
    {
        return isValid() ? quillo::timeFieldRange(field(), m_picker->timeSettings()).minimum : 0;
    }
    QVariant minimumStepSize() const override { return 1; }

private:
    quillo::TimeField field() const { return m_picker->fields().at(m_index); }
    // The designator's text, read whole.
    QString wholeText() const override { return shown(); }
    QString shown() const
    {
        if (!isValid())
            return {};
        const quillo::TextSpan span = quillo::timeFieldSpans(m_picker->time(), m_picker->timeSettings()).value(m_index);
        return m_picker->text().mid(span.start, span.length);
    }

    // Not owned. The parent deletes its fields in its destructor, so this pointer holds for as
    // long as the field does.
    QAccessibleInterface *m_parent;
    // Turns null when the widget is destroyed, which isValid() tests.
    QPointer<TimePicker> m_picker;
    // A place in the order shown, not a kind of field: after a change of settings the same object
    // can stand for another field.
    int m_index;
};

// The picker as a whole: its text and value as a time edit's, but its value is the
// current field's, so that Up and Down are heard as changes of it.
class TimePickerAccessible final : public QAccessibleWidget,
                                   public QAccessibleValueInterface,
                                   public QAccessibleTextInterface {
public:
    explicit TimePickerAccessible(TimePicker *picker) : QAccessibleWidget(picker, QAccessible::SpinBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        // Only the text to read: editing goes through the fields, not an editable text.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The fields were registered with QAccessible, so they are deleted through it by id. A plain
    // delete would leave its registry with pointers to dead objects.
    ~TimePickerAccessible() override
    {
        for (QAccessibleInterface *field : std::as_const(m_fields))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(field));
    }

    // The fields are the children; the text field inside is the picker's own text.
    int childCount() const override { return int(picker()->fields().size()); }
    QAccessibleInterface *child(int index) const override
    {
        // Tested against the fields shown now, not against the list, which may still hold objects
        // from settings with more fields.
        if (index < 0 || index >= childCount())
            return nullptr;
        // Fills the list in order up to the index asked for, so that list position and field index
        // stay equal: a first request for child 2 creates 0, 1 and 2. Later requests return the
        // same objects, which keeps their ids stable for assistive tools.
        while (m_fields.size() <= index) {
            auto *field = new FieldAccessible(const_cast<TimePickerAccessible *>(this), picker(), int(m_fields.size()));
            QAccessible::registerAccessibleInterface(field);
            m_fields.append(field);
        }
        return m_fields.at(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Gives -1 for an interface that child() did not create.
        return int(m_fields.indexOf(const_cast<QAccessibleInterface *>(child)));
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return picker()->text();
        // A description set on the widget wins. Otherwise the current field is described, which is
        // why the picker reports a changed description when it moves to another field.
        if (t == QAccessible::Description && picker()->accessibleDescription().isEmpty())
            return describeField(*picker());
        return QAccessibleWidget::text(t);
    }

    // The current field's value, as Up and Down change it.
    QVariant currentValue() const override { return picker()->fieldValue(); }
    void setCurrentValue(const QVariant &value) override
    {
        bool ok = false;
        const int v = value.toInt(&ok);
        // A value that does not convert to an integer is dropped here; setFieldValue refuses one
        // outside the field's range, or any while the picker is read-only. The rest become a step
        // by the difference: from 27 to 30 is a step of 3.
        if (ok)
            picker()->setFieldValue(v);
    }
    QVariant maximumValue() const override { return picker()->fieldRange().maximum; }
    QVariant minimumValue() const override { return picker()->fieldRange().minimum; }
    QVariant minimumStepSize() const override { return 1; }

    // The text, caret and selection are the text field's. Qt gives the text field of a
    // spin box no interface of its own, so they are read from it here.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        QLineEdit *line = lineEdit();
        // There is at most one selection, number 0. Any other index, or no selected text, leaves
        // both offsets at 0.
        if (selectionIndex == 0 && line->hasSelectedText()) {
            *startOffset = line->selectionStart();
            *endOffset = line->selectionEnd();
        }
    }
    int selectionCount() const override { return lineEdit()->hasSelectedText() ? 1 : 0; }
    // Selecting picks the field there, as a click would: the selection is always a field.
    void addSelection(int startOffset, int) override { setCursorPosition(startOffset); }
    void removeSelection(int) override {}
    void setSelection(int, int startOffset, int) override { setCursorPosition(startOffset); }
    int cursorPosition() const override { return lineEdit()->cursorPosition(); }
    // The caret need not end up at this position, since the whole field found there is selected.
    void setCursorPosition(int position) override { picker()->selectFieldAt(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return lineEdit()->text().mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        const QString whole = lineEdit()->text();
        int s = 0, e = 0;
        // Finds the piece around the offset, then asks for the one that holds the character just
        // before it. For words in "2 PM" at offset 2, the piece is 2 to 4, so offset 1 is looked
        // up and gives the space, 1 to 2.
        boundaryAt(whole, offset, type, &s, &e);
        if (s <= 0 || type == QAccessible::NoBoundary) {
            *start = *end = -1;
            return {};
        }
        return textAtOffset(s - 1, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        const QString whole = lineEdit()->text();
        int s = 0, e = 0;
        boundaryAt(whole, offset, type, &s, &e);
        // The end of one piece is the start of the next, so e itself is looked up below. At the
        // end of the text there is no next piece; without this test the last one would be returned
        // again.
        if (e >= whole.size() || type == QAccessible::NoBoundary) {
            *start = *end = -1;
            return {};
        }
        return textAtOffset(e, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        const QString whole = lineEdit()->text();
        boundaryAt(whole, offset, type, start, end);
        return whole.mid(*start, *end - *start);
    }
    int characterCount() const override { return int(lineEdit()->text().size()); }
    QRect characterRect(int offset) const override
    {
        // The whole time always shows, so the text starts where the field's text starts.
        QLineEdit *line = lineEdit();
        const QString whole = line->text();
        if (offset < 0 || offset >= whole.size())
            return {};
        const QFontMetrics metrics(line->font());
        const QRect contents = line->contentsRect().marginsRemoved(line->textMargins());
        // The 2 is the gap a line edit keeps before its text, the same one that widthForText
        // allows for.
        const int x = contents.left() + 2 + metrics.horizontalAdvance(whole.left(offset));
        // Centres the line of text, rounding up: contents 20 pixels high and a font 15 high give
        // (20 - 15 + 1) / 2 = 3 pixels from the top.
        const int y = contents.top() + (contents.height() - metrics.height() + 1) / 2;
        const QRect local(x, y, metrics.horizontalAdvance(whole.at(offset)), metrics.height());
        return {line->mapToGlobal(local.topLeft()), local.size()};
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        QLineEdit *line = lineEdit();
        const QPoint local = line->mapFromGlobal(point);
        // The point comes in screen coordinates. Inside the line edit it gives the nearest caret
        // position, which can equal the text's length; outside it gives -1.
        return line->rect().contains(local) ? line->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = qMax(offset, characterCount());
        return {};
    }

private:
    // Mutable because child() is const yet fills it on demand. It grows but does not shrink until
    // the destructor.
    mutable QList<QAccessibleInterface *> m_fields;
    // The constructor accepts only a TimePicker, which is what the cast relies on.
    TimePicker *picker() const { return static_cast<TimePicker *>(object()); }
    // The spin box's own lineEdit() is protected, so its line edit is looked up as a child.
    // Callers use the result directly and rely on there being one.
    QLineEdit *lineEdit() const { return picker()->findChild<QLineEdit *>(); }

    // The piece of the text a boundary of the given kind puts around an offset: a
    // character, a word (the fields and the designator), or the whole line.
    static void boundaryAt(const QString &text, int offset, QAccessible::TextBoundaryType type, int *start, int *end)
    {
        const int size = int(text.size());
        offset = qBound(0, offset, size);
        switch (type) {
        // An offset at the end takes the last character: in "12:34", offset 5 gives 4 to 5. An
        // empty text gives 0 to 0.
        case QAccessible::CharBoundary:
            *start = qMin(offset, qMax(0, size - 1));
            *end = qMin(*start + 1, size);
            return;
        case QAccessible::WordBoundary: {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
            finder.setPosition(offset);
            // Inside a word, go back to its start. The end of the text is a boundary too, but no
            // piece follows it, so it also goes back: in "2 PM", offsets 3 and 4 both give 2 to 4.
            // The guards around this turn the finder's -1 for "no boundary" into an end of the
            // text.
            if (!finder.isAtBoundary() || offset == size)
                finder.toPreviousBoundary();
            *start = int(qMax<qsizetype>(0, finder.position()));
            *end = int(finder.toNextBoundary());
            if (*end < 0)
                *end = size;
            return;
        }
        // Sentences, lines and paragraphs all come out as the whole text, since a time is a single
        // line.
        default:
            *start = 0;
            *end = size;
            return;
        }
    }
};

} // namespace

QString describeField(const TimePicker &picker)
{
    const quillo::TimeField field = picker.fieldKind();
    const QString name = fieldName(field);
    // The designator's value is only 0 or 1, so its text is used, after the name: "AM/PM PM", but
    // "27 minutes".
    if (field == quillo::TimeField::Designator)
        return name + u' ' + picker.fieldText();
    return QString::number(picker.fieldValue()) + u' ' + name;
}

QAccessibleInterface *timePickerAccessible(const QString &className, QObject *object)
{
    // Qt offers factories each class name in an object's inheritance chain, so a subclass is
    // served when this name comes up. A null result lets Qt go on to other factories.
    if (className != QLatin1String(TimePicker::staticMetaObject.className()))
        return nullptr;
    if (auto *picker = qobject_cast<TimePicker *>(object))
        return new TimePickerAccessible(picker);
    return nullptr;
}

} // namespace quillo::widgets
