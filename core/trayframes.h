#pragma once

namespace quillo {

// The notification-area icon cycles through its four hourglass frames.
constexpr int trayFrameCount = 4;
constexpr int nextTrayFrame(int frame)
{
    return (frame + 1) % trayFrameCount;
}

} // namespace quillo
