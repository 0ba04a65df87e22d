// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace quillo {

// The notification-area icon cycles through its four hourglass frames.
constexpr int trayFrameCount = 4;
constexpr int nextTrayFrame(int frame)
{
    return (frame + 1) % trayFrameCount;
}

} // namespace quillo
