// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening on Windows: the shell's own opening of a file, on a thread of its own. The shell
// may show a box of its own ("File not found.", no program for the type) and wait for it:
// the clock and the reminder must not wait with it, nor stand in front of it.
#include "native.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QUrl>

#include <qt_windows.h>

#include <objbase.h>
#include <shellapi.h>

namespace quillo::platform::native {

namespace {

// The message window stays on top of ordinary windows, and a box the shell shows while it
// opens a file would stand hidden behind it: every window this thread activates is raised
// into the same topmost band. Only the opening thread is hooked, so nothing else changes.
LRESULT CALLBACK raiseShellWindows(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        if (!(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST))
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Opens a file with the program Windows associates with it, by the shell's default verb:
// the path is handed over as a path, never as part of a command line. Returns when the
// shell has done its part, its own boxes answered. What it reports is not looked at.
void shellOpen(const std::wstring &file, const std::wstring &folder)
{
    // The shell's handlers expect a single-threaded apartment on the calling thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC;
    info.hwnd = nullptr;   // the shell's box is a window of its own, with its own taskbar entry
    info.lpVerb = nullptr; // the file type's default verb, normally "open"
    info.lpFile = file.c_str();
    info.lpDirectory = folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    const HHOOK hook = SetWindowsHookExW(WH_CBT, raiseShellWindows, nullptr, GetCurrentThreadId());
    ShellExecuteExW(&info);
    if (hook)
        UnhookWindowsHookEx(hook);
    if (SUCCEEDED(com))
        CoUninitialize();
}

} // namespace

// Links are left to Qt.
bool launch(const QUrl &url, const std::function<void()> &done)
{
    if (!url.isLocalFile())
        return false;
    const std::wstring file = QDir::toNativeSeparators(url.toLocalFile()).toStdWString();
    const std::wstring folder = QDir::toNativeSeparators(QDir::currentPath()).toStdWString();
    QThread *opening = QThread::create([file, folder] { shellOpen(file, folder); });
    QObject::connect(opening, &QThread::finished, QCoreApplication::instance(), [opening, done] {
        opening->deleteLater();
        done();
    });
    opening->start();
    return true;
}

} // namespace quillo::platform::native
