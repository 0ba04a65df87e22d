// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "endrequests.h"

namespace quillo::platform {

// Windows sends a program no signal to end: a session's end reaches it as
// WM_QUERYENDSESSION, which Qt turns into QGuiApplication::commitDataRequest.
void onEndRequested(QObject *, std::function<void()>)
{
} // NOLINT(performance-unnecessary-value-param)

} // namespace quillo::platform
