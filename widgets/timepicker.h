// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include "timeentry.h"

#include <QLocale>
#include <QTimeEdit>

#include <optional>

class QAccessibleInterface;

namespace quillo::widgets {

// A time picker that takes a time the way people type one. Its fields are chosen by a
// click, Left/Right, Home/End or typing (see quillo::TimeEntry); Up/Down, the wheel and
// the spinner buttons step the current field, wrapping at its ends. Every accepted key
// sets the time at once; a refused one beeps and changes nothing. Tab leaves it for the
// next control instead of walking through its fields; coming in by Tab or Shift+Tab
// selects the first field.
class TimePicker : public QTimeEdit {
    Q_OBJECT
public:
    explicit TimePicker(QWidget *parent = nullptr);

    // Shows the time as the settings lay it out, with the locale's designator texts.
    void setTimeSettings(const quillo::TimeSettings &settings, const QLocale &locale);
    // The narrowest width at which every time of the day shows whole at the current font.
    int widthForText() const;
    // The field with the caret, in the order the settings show the fields.
    int currentField() const { return m_entry.field(); }
    // The current field: what it is, its value as the clock shows it (the designator's is
    // 0 or 1), the values it runs through and its text as shown.
    quillo::TimeField fieldKind() const { return m_entry.currentField(); }
    const QList<quillo::TimeField> &fields() const { return m_entry.fields(); }
    const quillo::TimeSettings &timeSettings() const { return m_entry.settings(); }
    int fieldValue() const;
    quillo::FieldRange fieldRange() const;
    QString fieldText() const;
    // Gives the current field a value in its range, as stepping to it would; others are refused.
    void setFieldValue(int value);
    // Selects the field a caret position in the text belongs to, as a click there does.
    void selectFieldAt(int position);

    void stepBy(int steps) override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    StepEnabled stepEnabled() const override;

private:
    void selectField(int index);
    void showField();
    void accept(std::optional<QTime> time);
    void announceField();
    // The accessible interface of the current field, a child of the picker's.
    QAccessibleInterface *fieldAccessible() const;

    quillo::TimeEntry m_entry;
    bool m_typing = false;     // a time coming in by the keys or a paste: fields move on by themselves
    int m_announcedField = -1; // the field assistive tools were last told of
    QTime m_toldTime{0, 0, 0}; // the time whose fields assistive tools were last told of
    int m_fieldMoves = 0;      // counts moves and ways in, so a late focus for a field is dropped
};

} // namespace quillo::widgets
