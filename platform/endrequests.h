// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QObject>

#include <functional>

namespace quillo::platform {

// Calls handler from the event loop, as long as context lives, when the system asks the
// program to end: SIGTERM or SIGHUP on POSIX systems (a shut-down, a closed terminal, a
// kill). On Windows a session's end comes as QGuiApplication::commitDataRequest.
void onEndRequested(QObject *context, std::function<void()> handler);

// Calls flush, as long as context lives, when the process ends through exit() instead of
// returning from main: what Qt does when the X server goes away.
void onAbruptExit(QObject *context, std::function<void()> flush);

} // namespace quillo::platform
