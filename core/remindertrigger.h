// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include "timetext.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace quillo {

// A reading of the local wall clock, as the user's clock shows it: a change to or from
// daylight-saving time shows up as a jump of the readings.
struct WallClock {
    QDate date;
    QTime time;
};

// True when the second setSecond (of the day) came up on the wall clock after the second
// of the previous tick and before the second of this one, so that no tick saw it: the
// program was stalled, the machine suspended, or the clock went forward (set by hand, or
// into daylight-saving time, where the set time may not exist that day at all). However
// much time passed, the answer is one yes. Readings that go backwards skip nothing.
bool setSecondSkipped(const WallClock &previous, const WallClock &now, int setSecond);

// Decides, tick by tick, when the reminder fires. It fires at a tick whose time, as the
// clock's text shows it to the second, is the set time's text; and once at a tick that
// comes after the set second went by unseen (setSecondSkipped).
class ReminderTrigger {
public:
    struct Tick {
        QString clockText; // the reading's time of day as the clock shows it
        bool fires = false;
    };
    // One tick of the clock: the reading, and the set time as the picker holds it.
    Tick tick(const WallClock &reading, QTime setTime, const TimeSettings &settings);

private:
    WallClock m_previous; // none before the first tick
};

} // namespace quillo
