// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <cstdint>

namespace quillo {

// The About box's fade toy: the opacity sweeps down and up in steps of 25, holding
// each end for one step.
struct FadeState {
    bool rising = true;
    std::int32_t level = 255;
};

// One step; returns the opacity to show (the low byte of the level).
std::uint8_t fadeStep(FadeState &state);

} // namespace quillo
