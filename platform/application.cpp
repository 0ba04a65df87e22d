#include "application.h"

#include "accessible.h"
#include "barbutton.h"
#include "error.h"
#include "services.h"
#include "exceptiontext.h"

#include <QWindow>

namespace quillo::platform {

namespace {
int programArgc = 1;
} // namespace

Application::Application(int &, char **argv)
    : QApplication(programArgc, argv)
{
    // Hiding into the notification area leaves no window open; only the main
    // form's close ends the program.
    setQuitOnLastWindowClosed(false);
    // Minimising the taskbar entry sends the program to the notification area, closing
    // it closes the main window, and activating it activates the last active window.
    m_barButton = new BarButton;
    connect(m_barButton, &BarButton::minimiseRequested, this, &Application::minimize);
    connect(m_barButton, &BarButton::closeRequested, this, [this] {
        if (m_mainForm)
            m_mainForm->close();
    });
    connect(m_barButton, &BarButton::activated, this, &Application::bringToFront);
    m_flashTime = cursorFlashTime();
    m_caretRest = new QTimer(this);
    m_caretRest->setSingleShot(true);
    m_caretRest->setInterval(10'000);
    connect(m_caretRest, &QTimer::timeout, this, &Application::restCaret);
    m_caretRest->start();
    connect(this, &QGuiApplication::focusWindowChanged, this,
            &Application::onFocusWindowChanged);
    installAccessibility();
}

Application::~Application()
{
    delete m_barButton;
}

void Application::setTitle(const QString &title)
{
    m_title = title;
    setApplicationName(title);
    setApplicationDisplayName(QString());
    m_barButton->setWindowTitle(title);
}

QWidget *Application::owner() const
{
    return m_barButton;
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
    m_barButton->hide();
    emit minimized();
}

void Application::restore()
{
    if (m_minimized) {
        m_minimized = false;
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
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showException(std::current_exception());
        return false;
    }
}

} // namespace quillo::platform
