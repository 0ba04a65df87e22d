// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Frames and stacking on Windows, which Qt handles itself.
#include "native.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWidget>

#include <qt_windows.h>

#include <vector>

namespace quillo::platform::native {

// Qt knows a window's frame before it first shows it.
std::optional<Frame> frame(QWidget *)
{
    return std::nullopt;
}

// Nothing: the window's own stay-on-top flag is all the stacking asked for here.
void keepAbove(QWidget *, bool)
{
}
void lower(QWidget *)
{
}

// Windows tells a window when it is minimised.
bool minimizesUnseen()
{
    return false;
}

// Windows brings a window forward when the program asks. Wine's X driver (Wine 8) does not:
// it hands the activation on only as the X window manager focuses a window it maps.
bool bringsForwardOnlyAsItMaps()
{
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

namespace {

// Answers WM_MOUSEACTIVATE for the windows that decline activation for now. Wine asks so
// when the X window manager focuses a window it maps; it then gives the focus to the window
// that has the keyboard, the one the program activated.
class ActivationDecliner final : public QAbstractNativeEventFilter {
public:
    static ActivationDecliner &instance()
    {
        static ActivationDecliner *decliner = [] {
            auto *made = new ActivationDecliner;
            QCoreApplication::instance()->installNativeEventFilter(made);
            return made;
        }();
        return *decliner;
    }

    void decline(HWND window)
    {
        expire();
        m_declining.push_back({window, QDeadlineTimer(2000)});
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override
    {
        if (m_declining.empty() || type != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message != WM_MOUSEACTIVATE)
            return false;
        expire();
        // Only in favour of another window of the program's that is active: a window that
        // no one took the activation from takes it.
        const HWND active = GetActiveWindow();
        for (const Declining &d : m_declining) {
            if (d.window == msg->hwnd && active && active != msg->hwnd) {
                *result = MA_NOACTIVATE;
                return true;
            }
        }
        return false;
    }

private:
    // The moments past go: a window that was offered nothing in its moment leaves the filter
    // idle again.
    void expire()
    {
        std::erase_if(m_declining, [](const Declining &d) { return d.until.hasExpired(); });
    }

    struct Declining {
        HWND window;
        QDeadlineTimer until;
    };
    std::vector<Declining> m_declining;
};

} // namespace

void declineActivationForAMoment(QWidget *window)
{
    if (QGuiApplication::platformName() == QLatin1String("windows"))
        ActivationDecliner::instance().decline(reinterpret_cast<HWND>(window->winId()));
}

// Nothing: Windows creates and shows windows at once, with no queue of requests.
void flush()
{
}

} // namespace quillo::platform::native
