// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The session, the regional settings and the faces on Windows.
#include "native.h"
#include "qtinternals.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>

#include <qt_windows.h>

#include <malloc.h> // IWYU pragma: keep (_heapmin is declared here, not in stdlib.h)

namespace quillo::platform::native {

namespace {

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
                // as it first read it, for a change of region as well.
                qtinternals::rereadSystemLocale();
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

// Windows has one platform (Wine passes its X variables on, too).
QByteArray preferredPlatform()
{
    return {};
}

void watchRegionalSettings(const std::function<void()> &changed)
{
    // Lives as long as the program; the application removes no filter of it.
    QCoreApplication::instance()->installNativeEventFilter(new SettingChangeFilter(changed));
}

// The C runtime's heap needs nothing set.
// The system's message face (Segoe UI; Tahoma under Wine, where Qt may not find it) is
// not the windows' own.
bool boxesTakeTheWindowsFace()
{
    return true;
}

void tuneAllocator()
{
}

void giveBackFreedMemory()
{
    // The C runtime's heap keeps freed blocks for the next allocation; this returns what
    // it can.
    _heapmin();
}

TextEncoding systemTextEncoding()
{
    return GetACP() == 1252 ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

} // namespace quillo::platform::native
