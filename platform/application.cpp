#include "application.h"

#include "accessible.h"
#include "barbutton.h"
#include "error.h"
#include "exceptiontext.h"
#include "messagebox.h"
#include "native.h"

#include <QKeyEvent>
#include <QWindow>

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
} // namespace

Application::Application(int &, char **argv)
    : QApplication(programArgc, programArguments(argv[0]))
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
    m_barButton = new BarButton;
    m_entryWindow = native::ownerIsTaskbarEntry();
    connect(m_barButton, &BarButton::minimiseRequested, this, &Application::minimize);
    connect(m_barButton, &BarButton::closeRequested, this, [this] {
        if (m_mainForm)
            m_mainForm->close();
    });
    connect(m_barButton, &BarButton::activated, this, &Application::bringToFront);
    setDefaultBoxOwner(m_barButton);
    m_flashTime = cursorFlashTime();
    m_caretRest = new QTimer(this);
    m_caretRest->setSingleShot(true);
    m_caretRest->setInterval(10'000);
    connect(m_caretRest, &QTimer::timeout, this, &Application::restCaret);
    m_caretRest->start();
    connect(this, &QGuiApplication::focusWindowChanged, this,
            &Application::onFocusWindowChanged);
    installAccessibility();
    m_heldKeys = native::keysDown();
    // A change of the regional settings reads the time formats again, as a start would.
    native::watchRegionalSettings([] {
        QEvent change(QEvent::LocaleChange);
        for (QWidget *window : topLevelWidgets())
            sendEvent(window, &change);
    });
}

Application::~Application()
{
    delete m_barButton;
}

void Application::setTitle(const QString &title)
{
    m_title = title;
    // Also the class of the X windows and the fallback name of untitled ones.
    setApplicationName(title);
    setApplicationDisplayName(QString());
    m_barButton->setWindowTitle(title);
}

QWidget *Application::owner() const
{
    return m_barButton;
}

void Application::showTaskbarEntry()
{
    if (m_entryWindow)
        m_barButton->show();
    else
        native::prepareHiddenOwner(m_barButton);
}

QWidget *Application::taskbarEntry() const
{
    if (m_entryWindow)
        return m_barButton;
    if (m_taskbarWindow && m_taskbarWindow->isVisible())
        return m_taskbarWindow.data();
    return m_mainForm.data();
}

bool Application::isProgramWindow(const QWidget *widget) const
{
    return widget && widget->isWindow() && widget->parentWidget() == m_barButton;
}

void Application::keepUsableUnderModalWindows(QWidget *window)
{
    // A window-modal box blocks every window that shares an ancestor with it. The
    // window stays the taskbar entry's child (hidden and destroyed with the others),
    // but its native window gets no parent, so no modal box of the program is its kin.
    window->installEventFilter(this);
    window->winId();
    window->windowHandle()->setTransientParent(nullptr);
    // A window without an owner may get a taskbar entry of its own.
    native::keepUnownedOffTaskbar(window);
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    // Sent before the window is mapped: drop a parent Qt may have given it meanwhile.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        if (QWindow *window = static_cast<QWidget *>(watched)->windowHandle())
            window->setTransientParent(nullptr);
    }
    return QApplication::eventFilter(watched, event);
}

void Application::minimize()
{
    if (m_minimized)
        return;
    m_minimized = true;
    m_hidden.clear();
    const auto children = m_barButton->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *window : children) {
        if (isProgramWindow(window) && window->isVisible()) {
            m_hidden.append(window);
            window->hide();
        }
    }
    // Left minimised while hidden: clearing the state now would map it again.
    if (m_entryWindow)
        m_barButton->hide();
    emit minimized();
}

void Application::restore()
{
    // Keys held down now are not pressed for the windows that come back (below).
    m_heldKeys = native::keysDown();
    if (m_minimized) {
        m_minimized = false;
        if (m_entryWindow)
            m_barButton->showNormal();
        for (const QPointer<QWidget> &window : std::as_const(m_hidden)) {
            if (!window)
                continue;
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
        }
        m_hidden.clear();
        emit restored();
    }
    bringToFront();
}

QWidget *Application::lastActiveWindow() const
{
    if (m_lastActive && m_lastActive->isVisible())
        return m_lastActive.data();
    if (m_mainForm && m_mainForm->isVisible())
        return m_mainForm.data();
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

void Application::terminate()
{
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
    showMessageBox({m_barButton, exceptionDisplayText(message), m_title, MessageIcon::Error});
}

void Application::wakeCaret()
{
    if (m_caretResting) {
        m_caretResting = false;
        setCursorFlashTime(m_flashTime);
    }
    m_caretRest->start();
}

void Application::restCaret()
{
    m_caretResting = true;
    setCursorFlashTime(0); // shown steadily, no timer
}

bool Application::isHeldKey(QEvent *event)
{
    if (m_heldKeys.isEmpty())
        return false;
    const quint32 code = static_cast<QKeyEvent *>(event)->nativeScanCode();
    if (!m_heldKeys.contains(code))
        return false;
    // A repeating key sends releases too: only the server knows whether it was let go.
    if (event->type() == QEvent::KeyRelease && !native::keysDown().contains(code))
        m_heldKeys.remove(code);
    return true;
}

void Application::placeOnTaskbar(QWidget *window)
{
    if (m_entryWindow) {
        native::skipTaskbar(window);
        return;
    }
    // The main window is on the taskbar, and so is a box that comes before it (at
    // start-up), or the program could not be found while it asks; no other window is.
    const bool mainShown = m_mainForm && m_mainForm->isVisible();
    const bool box = window->windowType() == Qt::Dialog || window->windowType() == Qt::Sheet; // a window-modal one
    if (window == m_mainForm || (box && !mainShown && !m_minimized)) {
        native::showOnTaskbar(window);
        m_taskbarWindow = window;
    } else {
        native::skipTaskbar(window);
    }
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        wakeCaret();
        break;
    default:
        break;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A key that was already down when the windows came back repeats until it is let
        // go (or stays down on the server for good, after a key event sent to a window):
        // those presses are no commands, or a held F2 would hide the windows again at once.
        if (isHeldKey(event)) {
            event->accept(); // an override taken here keeps the shortcut from firing
            return true;
        }
        break;
    case QEvent::Show:
        // Every window the program owns (its forms, boxes and dialogs) stands under its one
        // taskbar entry. Sent before the window is mapped, when the hint still counts.
        if (receiver->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(receiver);
            const Qt::WindowType type = widget->windowType();
            if (widget->isWindow() && widget->parentWidget()
                && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool))
                placeOnTaskbar(widget);
        }
        break;
    default:
        break;
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showException(std::current_exception());
        return false;
    }
}

} // namespace quillo::platform
