// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The notification area on Windows.
#include "native.h"

namespace quillo::platform::native {

// Windows reports the right click (Qt's Context) and the program pops the menu up itself;
// given to Qt, the menu would come up a second time.
bool trayTakesMenu()
{
    return false;
}

// Trigger and MiddleClick are single clicks of the left and middle buttons here.
bool trayClickActivates()
{
    return false;
}

// Nothing: Windows gives no point with its request for the menu; the pointer's is taken.
void watchTrayMenuRequests()
{
}
std::optional<QPoint> takeTrayMenuRequest()
{
    return std::nullopt;
}

// The shell starts the programs of a login once its taskbar, notification area included, is
// there.
bool notificationAreaPresent()
{
    return true;
}

} // namespace quillo::platform::native
