#pragma once
#include <QString>

namespace quillo {

// Text of the error box that reports an exception nobody handled: the message, with a
// full stop added when it does not already end in punctuation.
QString exceptionDisplayText(const QString &message);

} // namespace quillo
