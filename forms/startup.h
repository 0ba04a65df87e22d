#pragma once

namespace quillo {

namespace platform { class Application; }

// Names the application and creates its three windows in order: the main window
// (shown, with the taskbar entry), then the message window and the About box, hidden.
// Throws what the windows' creation throws.
void createForms(platform::Application &app);

// Start-up and the message loop; anything escaping start-up is shown once and the
// program ends. Always returns 0.
int run(platform::Application &app);

} // namespace quillo
