// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "application.h"
#include "native.h"
#include "startup.h"

#include <memory>

int main(int argc, char **argv)
{
    quillo::platform::native::tuneAllocator();
    // The message window is the widest of the windows, and the About box with a caption bar
    // over its 213 pixels the tallest.
    const std::unique_ptr<quillo::platform::Application> app =
        quillo::platform::Application::create(argc, argv, QSize(527, 245));
    return quillo::run(*app);
}
