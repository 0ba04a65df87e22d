#pragma once
#include <QDate>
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

} // namespace quillo
