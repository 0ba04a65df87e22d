#pragma once

class QWidget;

namespace quillo::platform::x11 {

// Asks the taskbar to leave this window out: the program's one entry stands for it.
// Must be called while the window is not mapped; does nothing outside X11.
void skipTaskbar(QWidget *window);

} // namespace quillo::platform::x11
