#include "win32.h"

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QtCore/private/qlocale_p.h>

#include <qt_windows.h>
#include <shellapi.h>
#endif

namespace quillo::platform::win32 {

#ifdef Q_OS_WIN
namespace {

// Only the windows platform gives widgets real window handles.
bool nativeWindows()
{
    return QGuiApplication::platformName() == QLatin1String("windows");
}

HWND handleOf(QWidget *window)
{
    return window && nativeWindows() ? reinterpret_cast<HWND>(window->winId()) : nullptr;
}

class SettingChangeFilter final : public QAbstractNativeEventFilter {
public:
    explicit SettingChangeFilter(std::function<void()> changed) : m_changed(std::move(changed)) {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const auto *msg = static_cast<const MSG *>(message);
        if (msg->message != WM_SETTINGCHANGE || !msg->lParam
            || lstrcmpiW(reinterpret_cast<LPCWSTR>(msg->lParam), L"intl") != 0)
            return false;
        // Sent to each of the program's unowned windows: one reading for them all, once the
        // broadcast has passed.
        if (!m_pending) {
            m_pending = true;
            QTimer::singleShot(0, QCoreApplication::instance(), [this] {
                m_pending = false;
                // Qt asks Windows for the formats each time, but keeps the user's locale
                // as it first read it: a system locale object made and dropped again has
                // that read anew, for a change of region as well.
                { QSystemLocale reread; }
                m_changed();
            });
        }
        return false; // the windows get it as well
    }

private:
    std::function<void()> m_changed;
    bool m_pending = false;
};

} // namespace

void showOnTaskbar(QWidget *window)
{
    if (HWND hwnd = handleOf(window))
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_APPWINDOW);
}

void keepOffTaskbar(QWidget *window)
{
    if (HWND hwnd = handleOf(window)) {
        const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, (style & ~LONG_PTR(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW);
    }
}

QSet<quint32> keysDown()
{
    QSet<quint32> down;
    for (UINT key = 1; key < 255; ++key) {
        if (!(GetAsyncKeyState(int(key)) & 0x8000))
            continue;
        const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC_EX);
        if (scan == 0)
            continue;
        // An extended key comes as E0 xx; Qt reports it with bit 8 set.
        down.insert((scan & 0xFF00) == 0xE000 ? (scan & 0xFF) | 0x100 : scan & 0x1FF);
    }
    return down;
}

bool shellOpen(const QString &path, QWidget *owner)
{
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    const std::wstring folder = QDir::toNativeSeparators(QDir::currentPath()).toStdWString();
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Returns when the shell has done its part, not when a helper thread would.
    info.fMask = SEE_MASK_NOASYNC;
    info.hwnd = handleOf(owner ? owner->window() : nullptr);
    info.lpVerb = nullptr; // the file type's default verb, normally "open"
    info.lpFile = file.c_str();
    info.lpDirectory = folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

void watchRegionalSettings(const std::function<void()> &changed)
{
    // Lives as long as the program; the application removes no filter of it.
    QCoreApplication::instance()->installNativeEventFilter(new SettingChangeFilter(changed));
}

TextEncoding systemTextEncoding()
{
    return GetACP() == 1252 ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

#else

void showOnTaskbar(QWidget *) {}
void keepOffTaskbar(QWidget *) {}
QSet<quint32> keysDown() { return {}; }
bool shellOpen(const QString &, QWidget *) { return false; }
void watchRegionalSettings(const std::function<void()> &) {}
TextEncoding systemTextEncoding() { return TextEncoding::Utf8; }

#endif

} // namespace quillo::platform::win32
