// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clock.h"

namespace quillo::platform {

namespace {

class SystemClock final : public Clock {
public:
    QDateTime currentDateTime() const override { return QDateTime::currentDateTime(); }
};

SystemClock systemClock;
Clock *currentClock = &systemClock;

} // namespace

Clock &clock()
{
    return *currentClock;
}
// Only the pointer is kept, so the caller's clock must outlive its use.
void setClock(Clock *clock)
{
    currentClock = clock ? clock : &systemClock;
}

} // namespace quillo::platform
