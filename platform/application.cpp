// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "application.h"
#include "geometry.h"

#include "accessible.h"
#include "caretrest.h"
#include "error.h"
#include "exceptiontext.h"
#include "heldkeys.h"
#include "messagebox.h"
#include "modalexemption.h"
#include "native.h"
#include "ownerwindow.h"
#include "placekeeper.h"
#include "qtinternals.h"
#include "taskbarentry.h"

#include <QFontDatabase>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace quillo::platform {

namespace {
// What Qt is given of the command line: the program name and, where the session calls
// for it, the platform the program runs on.
int programArgc = 1;
char platformOption[] = "-platform";
QByteArray chosenPlatform;
char *programArgv[4];

char **programArguments(char *program)
{
    chosenPlatform = native::preferredPlatform();
    programArgc = 0;
    programArgv[programArgc++] = program;
    // An option, not the environment: files the program opens start other programs,
    // which must not inherit its choice.
    if (!chosenPlatform.isEmpty()) {
        programArgv[programArgc++] = platformOption;
        programArgv[programArgc++] = chosenPlatform.data();
    }
    programArgv[programArgc] = nullptr;
    return programArgv;
}

// While it lives, showing the window does not make it active: the window manager gets no
// user time for it (Windows: it is shown without activation).
class QuietShowing {
public:
    QuietShowing(QWidget *window, bool quietly) : m_handle(quietly ? window->windowHandle() : nullptr)
    {
        if (!m_handle)
            return;
        m_was = qtinternals::showsWithoutActivating(m_handle);
        qtinternals::setShowsWithoutActivating(m_handle, true);
    }
    ~QuietShowing()
    {
        if (m_handle)
            qtinternals::setShowsWithoutActivating(m_handle, m_was);
    }
    QuietShowing(const QuietShowing &) = delete;
    QuietShowing &operator=(const QuietShowing &) = delete;

private:
    QWindow *m_handle;
    bool m_was = false;
};

// Mutter 48 on X holds a window that is mapped again off the screen for a moment while its
// frame is made, and marks it iconic meanwhile; Qt reports that as a minimise. Taken for
// the user's, it would send the program back to the notification area while mutter puts
// the window on the screen, which mutter then keeps there unpainted. So a minimised state
// reported for a window shown but not yet on the screen is dropped before the widget hears
// of it; a real minimise comes for a window that is on the screen.
class EarlyMinimizeFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow() && !event->spontaneous())
                m_unseen.append(static_cast<QWidget *>(watched));
            break;
        case QEvent::Hide:
            if (watched->isWidgetType())
                m_unseen.removeAll(static_cast<QWidget *>(watched));
            break;
        case QEvent::Expose:
            if (watched->isWindowType() && static_cast<QWindow *>(watched)->isExposed())
                m_unseen.removeIf([watched](const QPointer<QWidget> &w) { return !w || w->windowHandle() == watched; });
            break;
        case QEvent::WindowStateChange:
            if (watched->isWindowType() && (static_cast<QWindow *>(watched)->windowStates() & Qt::WindowMinimized))
                return std::any_of(m_unseen.cbegin(), m_unseen.cend(),
                                   [watched](const QPointer<QWidget> &w) { return w && w->windowHandle() == watched; });
            break;
        default:
            break;
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> m_unseen; // shown, and not on the screen since
};

} // namespace

Application::Application(int &, char **argv) : QApplication(programArgc, programArguments(argv[0]))
{
    // The desktop entry's name: it ties the Wayland app id to the entry, its icon and the
    // software centre's entry. (X windows carry the title as their class, which the entry
    // names as its StartupWMClass.)
    setDesktopFileName(desktopId());
    // Hiding into the notification area leaves no window open; only the main
    // form's close ends the program.
    setQuitOnLastWindowClosed(false);
    // Minimising the taskbar entry sends the program to the notification area, closing
    // it closes the main window, and activating it activates the last active window.
    m_ownerWindow = new OwnerWindow;
    m_taskbar = new TaskbarEntry(
        m_ownerWindow, [this] { return m_minimized; }, this);
    connect(m_ownerWindow, &OwnerWindow::minimiseRequested, this, &Application::minimize);
    connect(m_ownerWindow, &OwnerWindow::closeRequested, this, [this] {
        if (m_mainWindow)
            m_mainWindow->close();
    });
    connect(m_ownerWindow, &OwnerWindow::activated, this, &Application::bringToFront);
    setDefaultBoxOwner(m_ownerWindow);
    // The reminder's window is made active as it comes, from the notification area.
    qtinternals::activateWindowsFromTheBackground();
    m_caretRest = new CaretRest(this);
    connect(this, &QGuiApplication::focusWindowChanged, this, &Application::onFocusWindowChanged);
    installAccessibility();
    m_heldKeys = new HeldKeys(this);
    m_heldKeys->holdKeysDownNow();
    m_modalExemption = new ModalExemption(this);
    // A change of the regional settings reads the time formats again, as a start would.
    native::watchRegionalSettings([] {
        QEvent change(QEvent::LocaleChange);
        for (QWidget *window : topLevelWidgets())
            sendEvent(window, &change);
    });
    // Run from notify(), ahead of Qt's own dispatch, rather than installed on the
    // application: so each sees an event once, before any filter installed later (the tray
    // icon's takes its own clicks) and before a key goes on from a widget to its parent.
    m_filters = {m_caretRest, m_heldKeys, m_taskbar, new PlaceKeeper(this), new EarlyMinimizeFilter(this)};
}

Application::~Application()
{
    delete m_ownerWindow;
}

std::unique_ptr<Application> Application::create(int &argc, char **argv, QSize largestWindow)
{
    auto app = std::make_unique<Application>(argc, argv);
    const QScreen *screen = primaryScreen();
    if (!screen)
        return app;
    // The device pixels a window pixel takes now: the desktop's DPI (Xft.dpi) and the
    // user's own QT_SCALE_FACTOR are in it already.
    const qreal current = screen->devicePixelRatio();
    const qreal wanted = current * fontScale(QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF());
    const qreal scale =
        fittingScale(wanted, largestWindow, (screen->availableGeometry().size().toSizeF() * current).toSize());
    if (qFuzzyCompare(scale, current))
        return app;

    const char *variable = "QT_SCALE_FACTOR";
    const bool given = qEnvironmentVariableIsSet(variable);
    const QByteArray userFactor = qgetenv(variable);
    bool ok = false;
    qreal factor = userFactor.toDouble(&ok);
    if (!ok || factor <= 0)
        factor = 1;
    app.reset();
    qputenv(variable, QByteArray::number(factor * scale / current));
    app = std::make_unique<Application>(argc, argv);
    // Qt has read it; the programs the files open get the user's own setting.
    if (given)
        qputenv(variable, userFactor);
    else
        qunsetenv(variable);
    return app;
}

void Application::setTitle(const QString &title)
{
    m_title = title;
    // Also the class of the X windows and the fallback name of untitled ones.
    setApplicationName(title);
    setApplicationDisplayName(QString());
    m_ownerWindow->setWindowTitle(title);
}

QWidget *Application::ownerWindow() const
{
    return m_ownerWindow;
}

void Application::showTaskbarEntry()
{
    m_taskbar->show();
}

QWidget *Application::taskbarEntry() const
{
    return m_taskbar->window();
}

void Application::setMainWindow(QWidget *window)
{
    m_mainWindow = window;
    m_taskbar->setMainWindow(window);
}

bool Application::isProgramWindow(const QWidget *widget) const
{
    return widget && widget->isWindow() && widget->parentWidget() == m_ownerWindow;
}

void Application::keepUsableUnderModalWindows(QWidget *window)
{
    m_modalExemption->exempt(window);
}

void Application::minimize()
{
    if (m_minimized)
        return;
    m_minimized = true;
    m_hidden.clear();
    const auto children = m_ownerWindow->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *window : children) {
        if (isProgramWindow(window) && window->isVisible()) {
            m_hidden.append(window);
            window->hide();
        }
    }
    m_taskbar->hide();
    emit minimized();
}

void Application::restore()
{
    bringBack(false);
    bringToFront();
}

void Application::restoreWithoutActivating()
{
    bringBack(true);
}

void Application::bringBack(bool quietly)
{
    // Keys held down now are not pressed for the windows that come back (below).
    m_heldKeys->holdKeysDownNow();
    // Where the compositor minimises windows without a word (Wayland), a program whose
    // windows are not active may have them minimised out of sight, and no program may bring
    // its window forward by itself: the way back shows them anew, which the compositor maps
    // unminimised and in front.
    // So too where a window comes forward only as it is mapped (Wine), though never under a
    // modal window: shown anew, the modal windows would stand in another order.
    const bool showAnew = native::minimizesUnseen() || (native::bringsForwardOnlyAsItMaps() && !activeModalWidget());
    if (!m_minimized && showAnew && !programIsActive())
        minimize();
    if (!m_minimized)
        return;
    m_minimized = false;
    {
        const QuietShowing quiet(ownerWindow(), quietly);
        m_taskbar->restore();
    }
    for (const QPointer<QWidget> &window : std::as_const(m_hidden)) {
        if (!window)
            continue;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        const QuietShowing quiet(window, quietly);
        window->show();
        if (quietly)
            native::declineActivationForAMoment(window);
    }
    m_hidden.clear();
    emit restored();
}

bool Application::programIsActive() const
{
    const QWidget *active = activeWindow();
    return active && isProgramWindow(active);
}

QWidget *Application::lastActiveWindow() const
{
    if (m_lastActive && m_lastActive->isVisible())
        return m_lastActive.data();
    if (m_mainWindow && m_mainWindow->isVisible())
        return m_mainWindow.data();
    return nullptr;
}

void Application::bringToFront()
{
    // A modal window in the way gets the activation instead.
    QWidget *target = activeModalWidget();
    if (!target)
        target = lastActiveWindow();
    if (!target)
        return;
    target->raise();
    target->activateWindow();
}

void Application::onFocusWindowChanged(QWindow *window)
{
    if (!window)
        return;
    for (QWidget *widget : topLevelWidgets()) {
        if (widget->windowHandle() == window && isProgramWindow(widget)) {
            m_lastActive = widget;
            return;
        }
    }
}

void Application::quitWithoutClosing()
{
    // exit() only ends the loops that are running: one asked for later would run on.
    m_quitting = true;
    QCoreApplication::exit(0);
}

void Application::showException(const std::exception_ptr &error)
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        message = e.message();
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        // Anything that is no standard exception carries no text we could show.
    }
    showMessageBox({m_ownerWindow, exceptionDisplayText(message), m_title, MessageIcon::Error, {}});
}

void Application::setCaretRest(int ms)
{
    m_caretRest->setInterval(ms);
}

bool Application::caretResting() const
{
    return m_caretRest->isResting();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    for (QObject *filter : std::as_const(m_filters)) {
        if (filter->eventFilter(receiver, event))
            return true;
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showException(std::current_exception());
        return false;
    }
}

} // namespace quillo::platform
