// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The clock as the forms see it: the system's, or one a test puts in its place.
#include <QDateTime>

namespace quillo::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // The local wall clock: today's date and the time of day, as the user's clock shows
    // them (a change to or from daylight-saving time shows as a jump).
    virtual QDateTime currentDateTime() const = 0;
};

Clock &clock();
void setClock(Clock *clock); // nullptr: the system clock

} // namespace quillo::platform
