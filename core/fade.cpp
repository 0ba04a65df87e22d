// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fade.h"

namespace quillo {

std::uint8_t fadeStep(FadeState &state)
{
    if (state.rising) {
        // The initial 255 lands here: the first step returns 250 and turns the sweep downwards.
        if (state.level >= 250) {
            state.rising = false;
            state.level = 250;
        } else {
            state.level += 25;
        }
    } else {
        // From 250, ten steps reach 0; the eleventh returns 0 again and turns upwards.
        if (state.level <= 0) {
            state.rising = true;
            state.level = 0;
        } else {
            state.level -= 25;
        }
    }
    return static_cast<std::uint8_t>(state.level & 0xFF);
}

} // namespace quillo
