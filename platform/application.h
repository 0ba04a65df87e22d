// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <memory>

namespace quillo::platform {

class OwnerWindow;
class CaretRest;
class HeldKeys;
class ModalExemption;
class TaskbarEntry;

// The application object: title, the one taskbar entry, minimising into the
// notification area and back, quitting, and the display of exceptions that no
// handler caught. Its other jobs are small filters of their own (caret, held keys,
// taskbar placement, modal windows), which it wires up.
class Application : public QApplication {
    Q_OBJECT
public:
    // The command line is not the program's business: Qt sees only the program name,
    // so its own options (-style, -reverse, ...) cannot change the program either.
    Application(int &argc, char **argv);
    ~Application() override;

    // The application, at a scale that follows a desktop font larger than usual and lets a
    // window of `largestWindow` pixels at scale 1 fit what the panels leave of the primary
    // screen. Qt takes its scale only as it starts, so where the scale must change the
    // first application makes way for a second one; at the usual fonts and on screens the
    // windows fit, the first one stays and nothing changes.
    static std::unique_ptr<Application> create(int &argc, char **argv, QSize largestWindow);

    static Application *instance() { return static_cast<Application *>(QCoreApplication::instance()); }
    // The program's name towards the desktop: desktop entry, icon, window class.
    static QString desktopId() { return QStringLiteral("org.quillo.Quillo"); }

    void setTitle(const QString &title);
    QString title() const { return m_title; }

    // Windows of the program are children of this window: they get no taskbar entries
    // of their own and are destroyed with the application. It stands for the program on
    // the taskbar where the main window does not (the stacking desktops of X).
    QWidget *ownerWindow() const;
    // Puts the program on the taskbar, before its first window shows.
    void showTaskbarEntry();
    // The window whose entry the taskbar shows for the program: the owner, or (on Windows,
    // Wayland and tiling window managers) the main window, or a box that came before it.
    QWidget *taskbarEntry() const;
    void setMainWindow(QWidget *window);
    QWidget *mainWindow() const { return m_mainWindow.data(); }

    // Modal windows of the program block its other windows, but not this one: the
    // reminder must stay answerable while the About box or a dialog is open.
    void keepUsableUnderModalWindows(QWidget *window);

    // Hides every visible window of the program and its taskbar entry.
    void minimize();
    // Brings back what minimize() hid, where it was; then asks for the foreground.
    void restore();
    // The same for a window about to show that is to be the active one (the reminder's):
    // nothing that comes back takes the activation, so that it changes once, to that window.
    void restoreWithoutActivating();
    bool isMinimized() const { return m_minimized; }
    // Activates the most recently active window if it is visible.
    void bringToFront();
    QWidget *lastActiveWindow() const;

    // Ends the message loop without closing any window. Asked before the loop runs (while
    // a box of the start holds it), the loop is not to start: isQuitting() tells, from
    // startingUp() on.
    void quitWithoutClosing();
    void startingUp() { m_quitting = false; }
    bool isQuitting() const { return m_quitting; }

    // Shows an exception the way every unhandled one is shown: a modal error box
    // captioned with the title.
    void showException(const std::exception_ptr &error);

    bool notify(QObject *receiver, QEvent *event) override;

    // The text caret stops blinking after this long without typing or clicking, as on
    // GNOME: a blinking caret would wake the program for ever while it sits idle.
    void setCaretRest(int ms);
    bool caretResting() const;

signals:
    void minimized();
    void restored();

private:
    void bringBack(bool quietly);
    void onFocusWindowChanged(QWindow *window);
    bool isProgramWindow(const QWidget *widget) const;
    bool programIsActive() const;

    QString m_title;
    OwnerWindow *m_ownerWindow = nullptr;
    TaskbarEntry *m_taskbar = nullptr;
    CaretRest *m_caretRest = nullptr;
    HeldKeys *m_heldKeys = nullptr;
    ModalExemption *m_modalExemption = nullptr;
    QList<QObject *> m_filters; // what notify() passes every event through first
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_lastActive;
    QList<QPointer<QWidget>> m_hidden;
    bool m_minimized = false;
    bool m_quitting = false;
};

} // namespace quillo::platform
