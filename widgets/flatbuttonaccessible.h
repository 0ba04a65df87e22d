// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
class QAccessibleInterface;
class QObject;
class QString;

namespace quillo::widgets {

// What assistive tools see of a flat picture button: a button they can press, with the
// key that does the same from anywhere in its window. The key stays the window's own
// shortcut: a second one on the button would make it ambiguous, and it would fire neither.
QAccessibleInterface *flatButtonAccessible(const QString &className, QObject *object);

} // namespace quillo::widgets
