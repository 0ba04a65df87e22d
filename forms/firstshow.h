// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
class QWidget;

namespace quillo {

enum class Centring {
    FrameOnScreen, // the outer frame, title bar and all, in the middle of the primary screen
    OnDesktop,     // a frameless window in the middle of all monitors together
};

// Centres the window once, as it is first shown: before it is mapped, so that no one
// sees it anywhere else, and inside what the panels leave of the screen. Later showings
// find it where the user left it.
void centreOnFirstShow(QWidget *window, Centring centring);

} // namespace quillo
