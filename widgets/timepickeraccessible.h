// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QString>

class QAccessibleInterface;
class QObject;

namespace quillo::widgets {

class TimePicker;

// What assistive tools read of a time picker: a spin button whose value is the current
// field's, in that field's range, and whose value text is the whole time. Each field is
// a spin button of its own inside it, named "hours", "minutes", "seconds" or "AM/PM",
// which takes the focus when the caret moves to that field: the move is heard as
// "minutes 27", a step as the field's new value. The picker's description names its
// current field with its value ("27 minutes"), which is heard on coming in.
QAccessibleInterface *timePickerAccessible(const QString &className, QObject *object);

// The current field said in words, as the picker's description gives it.
QString describeField(const TimePicker &picker);

} // namespace quillo::widgets
