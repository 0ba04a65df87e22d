// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Frames and stacking on Windows, which Qt handles itself.
#include "native.h"

namespace quillo::platform::native {

// Qt knows a window's frame before it first shows it.
std::optional<Frame> frame(QWidget *)
{
    return std::nullopt;
}

// Nothing: the window's own stay-on-top flag is all the stacking asked for here.
void keepAbove(QWidget *, bool)
{
}
void lower(QWidget *)
{
}

// Windows tells a window when it is minimised.
bool minimizesUnseen()
{
    return false;
}

// Nothing: Windows creates and shows windows at once, with no queue of requests.
void flush()
{
}

} // namespace quillo::platform::native
