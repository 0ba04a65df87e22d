// Opening on Windows: the shell's own opening of a file, which returns once the program is
// under way.
#include "native.h"

#include <QDir>
#include <QUrl>

#include <qt_windows.h>
#include <shellapi.h>

namespace quillo::platform::native {

namespace {

// Opens a file with the program Windows associates with it, by the shell's default verb:
// the path is handed over as a path, never as part of a command line. False when the
// shell refused.
bool shellOpen(const QString &path)
{
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    const std::wstring folder = QDir::toNativeSeparators(QDir::currentPath()).toStdWString();
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Returns when the shell has done its part, not when a helper thread would.
    info.fMask = SEE_MASK_NOASYNC;
    info.hwnd = nullptr;
    info.lpVerb = nullptr; // the file type's default verb, normally "open"
    info.lpFile = file.c_str();
    info.lpDirectory = folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

} // namespace

// Links, and files the shell would not open, are left to Qt.
bool launch(const QUrl &url, const std::function<void()> &done)
{
    if (!url.isLocalFile() || !shellOpen(url.toLocalFile()))
        return false;
    done();
    return true;
}

} // namespace quillo::platform::native
