// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "qtinternals.h"

#include <QCursor>
#include <QObject>
#include <QtCore/private/qlocale_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QVariant>
#include <QWindow>

#include <cmath>
#include <cstring>

// The versions every use below was checked against (qtinternals.h says how): 6.4 and 6.8.
static_assert(QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(7, 0, 0),
              "the Qt internals here are for Qt 6 from 6.4 on (checked against 6.4 and 6.8)");
#if !(QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0))                               \
    && !(QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && QT_VERSION < QT_VERSION_CHECK(6, 9, 0))
#pragma message(                                                                                                       \
    "platform/qtinternals.cpp was checked against Qt 6.4 and 6.8: check each use again for this Qt " QT_VERSION_STR)
#endif

#ifndef Q_OS_WIN
// Exported by QtDBus for its message spies; no header declares it.
void qDBusAddSpyHook(void (*hook)(const QDBusMessage &));
#endif

namespace quillo::platform::qtinternals {

namespace {
// Both accessors below go through this one constant. The name has to match Qt's letter for letter:
// a dynamic property with a misspelt name is stored without any error, and Qt never looks at it.
constexpr char showWithoutActivating[] = "_q_showWithoutActivating";
}

bool isTrayIconWindow(const QObject *object)
{
    // The private class cannot be named in a cast, so its name is compared instead; className()
    // gives the object's own class, so a subclass would not match.
    return object->isWidgetType() && std::strcmp(object->metaObject()->className(), "QSystemTrayIconSys") == 0;
}

void watchIncomingDBusCalls(void (*hook)(const QDBusMessage &))
{
#ifndef Q_OS_WIN
    qDBusAddSpyHook(hook);
#else
    Q_UNUSED(hook); // the Windows build has no D-Bus
#endif
}

void notePointerPosition()
{
    const QPointF known = QGuiApplicationPrivate::lastCursorPosition;
    // Until Qt has seen the pointer both coordinates are infinite. Then a pointer at (640, 400) is
    // stored below, and a second call finds finite values and returns here.
    if (std::isfinite(known.x()) && std::isfinite(known.y()))
        return; // Qt's own, from the pointer's last event in one of our windows
    QGuiApplicationPrivate::lastCursorPosition = QPointF(QCursor::pos());
}

bool showsWithoutActivating(const QWindow *window)
{
    // True means a showing leaves the window inactive. A window whose property was never set gives
    // an invalid variant, which reads as false.
    return window->property(showWithoutActivating).toBool();
}

void setShowsWithoutActivating(QWindow *window, bool quietly)
{
    window->setProperty(showWithoutActivating, quietly);
}

void rereadSystemLocale()
{
    // Making and destroying the object is the whole work, so it must stay although nothing reads
    // it.
    const QSystemLocale reread;
}

void activateWindowsFromTheBackground()
{
#ifdef Q_OS_WIN
    using QNativeInterface::Private::QWindowsApplication;
    // Null where another platform plugin than the Windows one is running. The setting holds for
    // the whole application, not for one window.
    if (auto *windows = qGuiApp->nativeInterface<QWindowsApplication>())
        windows->setWindowActivationBehavior(QWindowsApplication::AlwaysActivateWindow);
#endif
}

void setAccessibilityActive(bool active)
{
    // Needs the application object to exist already; a platform without accessibility support
    // gives null, and the call does nothing.
    if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(active);
}

} // namespace quillo::platform::qtinternals
