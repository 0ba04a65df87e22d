// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What every window test and the window benchmark start from: the fakes and the fixture,
// a way to reach a window's parts by name, and Qt Test's main with the program's own
// application object.
#include "fakes.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

// The part of a window with this object name and type. The window keeps its parts to
// itself; a part that is missing or renamed stops the test with its name.
template <typename T>
T *child(const QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found)
        qFatal("%s has no %s named \"%s\"", parent->metaObject()->className(), T::staticMetaObject.className(),
               qPrintable(name));
    return found;
}

namespace quillo::test {
// Window tests run on Qt's offscreen platform, also where the test runner could not say
// so: Wine hands no QT_ variables to Windows programs. Offscreen Qt on Windows looks for
// fonts in one folder only, named to it: the system's.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", qgetenv("WINDIR") + "\\Fonts");
#endif
}
} // namespace quillo::test

// Qt Test's main with the program's own application object.
#define QUILLO_FORMS_TEST_MAIN(TestClass)                                                                              \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        quillo::test::useOffscreenPlatform();                                                                          \
        quillo::platform::Application app(argc, argv);                                                                 \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
