#pragma once

namespace quillo::platform {

// What assistive tools see of the program: its windows as windows, each under the
// application, and nothing of the taskbar entry's own tiny window.
void installAccessibility();

} // namespace quillo::platform
