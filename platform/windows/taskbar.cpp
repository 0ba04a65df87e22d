// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The taskbar on Windows: a window has a button of its own unless it has an owner, and an
// owned window gets one by its extended style.
#include "native.h"

#include <QGuiApplication>
#include <QWidget>

#include <qt_windows.h>

namespace quillo::platform::native {

namespace {

// Only the windows platform gives widgets real window handles: on another one (the tests'
// offscreen one) these calls do nothing.
HWND handleOf(QWidget *window)
{
    return window && QGuiApplication::platformName() == QLatin1String("windows")
               ? reinterpret_cast<HWND>(window->winId())
               : nullptr;
}

} // namespace

// The main window carries the taskbar button itself.
bool ownerIsTaskbarEntry()
{
    return false;
}

// Windows gives the program's windows taskbar buttons of their own unless they have an
// owner, shown or not: the owner needs a window of its own, which stays hidden.
void prepareHiddenOwner(QWidget *owner)
{
    owner->winId();
}

// Nothing: an owned window has no button anyway.
void skipTaskbar(QWidget *)
{
}

void showOnTaskbar(QWidget *window)
{
    if (HWND hwnd = handleOf(window))
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_APPWINDOW);
}

// A tool window to Windows, whose caption would be a narrow one.
void keepUnownedOffTaskbar(QWidget *window)
{
    if (HWND hwnd = handleOf(window)) {
        const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, (style & ~LONG_PTR(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW);
    }
}

} // namespace quillo::platform::native
