// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "startup.h"

#include "aboutbox.h"
#include "mainwindow.h"
#include "messagewindow.h"

#include "application.h"
#include "fonts.h"
#include "native.h"
#include "xpmpictures.h"

namespace quillo {

Windows createWindows(platform::Application &app)
{
    app.startingUp();
    app.setTitle(QStringLiteral("Quillo"));
    app.setWindowIcon(widgets::pixelIcon(QPixmap::fromImage(widgets::picture(u"quillo")),
                                         QPixmap::fromImage(widgets::picture(u"quillo@2x"))));

    // Before the first box, which may come while the main window is made.
    if (platform::native::boxesTakeTheWindowsFace())
        widgets::useDialogFaceThroughout();

    // The taskbar entry is there from the start: a box that comes while the main window
    // is created (the message file's) stands under it too.
    app.showTaskbarEntry();
    auto *main = new MainWindow(app.ownerWindow());
    app.setMainWindow(main);
    // The end was asked for while a box of the start was up: nothing more is shown.
    if (app.isQuitting())
        return {main, nullptr, nullptr};
    main->show();
    // The map request goes out now: the window manager frames the window while the two
    // hidden windows are built.
    platform::native::flush();

    auto *message = new MessageWindow(app.ownerWindow());
    message->stayJustAbove(main);
    app.keepUsableUnderModalWindows(message);
    main->shareKeysWith(message);
    QObject::connect(main, &MainWindow::fired, message, &MessageWindow::showMessage);
    auto *about = new AboutBox(app.ownerWindow());
    QObject::connect(main, &MainWindow::aboutRequested, about, &AboutBox::exec);
    main->messageWindowReady();
    return {main, message, about};
}

int run(platform::Application &app)
{
    try {
        createWindows(app);
        if (!app.isQuitting())
            app.exec();
    } catch (...) {
        app.showException(std::current_exception());
    }
    return 0;
}

} // namespace quillo
