#include "startup.h"

#include "Unit1.h"
#include "Unit2.h"
#include "mesg.h"

#include "application.h"
#include "controls.h"
#include "x11.h"

namespace quillo {

void createForms(platform::Application &app)
{
    app.setTitle(QStringLiteral("Quillo"));
    app.setWindowIcon(platform::pixelIcon(QPixmap::fromImage(platform::picture(QStringLiteral(":/pictures/quillo.xpm"))),
                                          QPixmap::fromImage(platform::picture(QStringLiteral(":/pictures/quillo@2x.xpm")))));

    // The taskbar entry is there from the start: a box that comes while the main window
    // is created (the message file's) stands under it too.
    app.showTaskbarEntry();
    auto *main = new TForm1(app.owner());
    app.setMainForm(main);
    main->show();
    // The map request goes out now: the window manager frames the window while the two
    // hidden windows are built.
    platform::x11::flush();

    auto *message = new TForm2(app.owner());
    message->stayJustAbove(main);
    app.keepUsableUnderModalWindows(Form2);
    main->shareKeysWith(Form2);
    new TAboutBox(app.owner());
    main->messageWindowReady();
}

int run(platform::Application &app)
{
    try {
        createForms(app);
        app.exec();
    } catch (...) {
        app.showException(std::current_exception());
    }
    return 0;
}

} // namespace quillo
