#include "geometry.h"

#include <QTest>

class GeometryTest : public QObject {
    Q_OBJECT
private slots:
    void helpMenuPoint_data()
    {
        QTest::addColumn<QPoint>("frame");
        QTest::addColumn<QPoint>("expected");
        // The exit button at 410 and the About button at 3: 378 right, 35 down of the frame.
        QTest::newRow("origin") << QPoint(0, 0) << QPoint(378, 35);
        QTest::newRow("centred") << QPoint(421, 343) << QPoint(799, 378);
        QTest::newRow("left of the screen") << QPoint(-400, -10) << QPoint(-22, 25);
    }
    void helpMenuPoint()
    {
        QFETCH(QPoint, frame);
        QFETCH(QPoint, expected);
        QCOMPARE(quillo::helpMenuPoint(frame, 410, 3), expected);
    }

    void desktopCentre_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<QPoint>("primary");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("one screen") << QSize(1280, 800) << QPoint(0, 0) << QPoint(376, 288);
        QTest::newRow("two side by side") << QSize(3200, 1080) << QPoint(0, 0) << QPoint(1336, 428);
        QTest::newRow("odd leftover rounds down") << QSize(1281, 801) << QPoint(0, 0) << QPoint(377, 289);
        QTest::newRow("smaller than the window") << QSize(400, 200) << QPoint(0, 0) << QPoint(0, 0);
        QTest::newRow("primary not at the origin") << QSize(1280, 800) << QPoint(100, 50) << QPoint(476, 338);
    }
    void desktopCentre()
    {
        QFETCH(QSize, desktop);
        QFETCH(QPoint, primary);
        QFETCH(QPoint, expected);
        QCOMPARE(quillo::desktopCentre(desktop, QSize(527, 223), primary), expected);
    }

    void screenCentre()
    {
        QCOMPARE(quillo::screenCentre(QRect(0, 0, 1280, 800), QSize(440, 125)), QPoint(420, 337));
        QCOMPARE(quillo::screenCentre(QRect(1280, 0, 1920, 1080), QSize(300, 240)), QPoint(2090, 420));
    }
    // The tray menu beside its icon, never over it, wherever the panel is.
    void trayMenuPoint_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QPoint>("expected");
        // A 1280 x 800 screen and a 100 x 60 menu.
        QTest::newRow("a panel at the bottom: above the icon")
            << QPoint(1210, 790) << QRect(1200, 776, 24, 24) << QPoint(1180, 716);
        QTest::newRow("a panel at the top: below the icon")
            << QPoint(1210, 10) << QRect(1200, 0, 24, 24) << QPoint(1180, 24);
        QTest::newRow("near the left edge: kept on the screen")
            << QPoint(5, 790) << QRect(0, 776, 24, 24) << QPoint(5, 716);
        QTest::newRow("a panel along the right side of a short screen: to the left of the icon")
            << QPoint(1270, 30) << QRect(1256, 20, 24, 770) << QPoint(1156, 30);
        QTest::newRow("an icon whose place is unknown: at the point")
            << QPoint(600, 400) << QRect() << QPoint(600, 400);
    }
    void trayMenuPoint()
    {
        QFETCH(QPoint, point);
        QFETCH(QRect, icon);
        QFETCH(QPoint, expected);
        const QPoint at = quillo::trayMenuPoint(point, icon, QSize(100, 60), QRect(0, 0, 1280, 800));
        QCOMPARE(at, expected);
        QVERIFY(!QRect(at, QSize(100, 60)).intersects(icon));
    }
};

QTEST_GUILESS_MAIN(GeometryTest)
#include "tst_geometry.moc"
