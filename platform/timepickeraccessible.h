#pragma once
#include <QString>

class QAccessibleInterface;
class QObject;

namespace quillo::platform {

class TimePicker;

// What assistive tools read of a time picker: a spin button whose value is the current
// field's, in that field's range, whose value text is the whole time, and whose
// description names the current field with its value ("27 minutes").
QAccessibleInterface *timePickerAccessible(const QString &className, QObject *object);

// The current field said in words, as the picker's description gives it.
QString describeField(const TimePicker &picker);

} // namespace quillo::platform
