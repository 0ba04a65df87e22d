/*
 * Checks which Qt platform is preferred for a given set of environment values, with a table of
 * sessions feeding one comparison. The answer is xcb only when the user chose no platform, an X
 * display exists, and either a Wayland socket or the session type points to Wayland. In the other
 * rows it is empty, which leaves the choice to Qt. The values are handed in as a
 * SessionEnvironment, so the process's own environment plays no part.
 */
#include "session.h"

#include <QTest>

using quillo::SessionEnvironment;

class SessionTest : public QObject {
    Q_OBJECT
private slots:
    void qtPlatform_data()
    {
        // An empty byte array stands for a variable that has no value.
        QTest::addColumn<QByteArray>("qtPlatform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("a Wayland session with XWayland runs on X")
            << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray("xcb");
        QTest::newRow("a Wayland socket without a session type still means Wayland")
            << QByteArray() << QByteArray(":1") << QByteArray("wayland-1") << QByteArray() << QByteArray("xcb");
        // The session type alone is enough here, although no socket is named.
        QTest::newRow("a Wayland session type with the default socket and X runs on X")
            << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray("wayland") << QByteArray("xcb");
        // Without an X display xcb could not start, so it must not be asked for.
        QTest::newRow("Wayland without X is left to Qt")
            << QByteArray() << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray();
        QTest::newRow("a plain X session is left to Qt")
            << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray("x11") << QByteArray();
        QTest::newRow("the user's choice of Wayland wins")
            << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray();
        QTest::newRow("the user's choice of X wins too")
            << QByteArray("xcb") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray() << QByteArray();
        QTest::newRow("the user's offscreen platform wins")
            << QByteArray("offscreen") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray() << QByteArray();
    }
    void qtPlatform()
    {
        QFETCH(QByteArray, qtPlatform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, expected);
        // The braces fill SessionEnvironment by position, so the four values must keep this order.
        QCOMPARE(quillo::preferredQtPlatform({qtPlatform, display, waylandDisplay, sessionType}), expected);
    }
};

QTEST_GUILESS_MAIN(SessionTest)
#include "tst_session.moc"
