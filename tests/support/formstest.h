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
        qFatal("%s has no %s named \"%s\"", parent->metaObject()->className(),
               T::staticMetaObject.className(), qPrintable(name));
    return found;
}

// Qt Test's main with the program's own application object.
#define QUILLO_FORMS_TEST_MAIN(TestClass)                                                  \
    int main(int argc, char **argv)                                                        \
    {                                                                                      \
        quillo::platform::Application app(argc, argv);                                     \
        TestClass test;                                                                    \
        return QTest::qExec(&test, argc, argv);                                            \
    }
