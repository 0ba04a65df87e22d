// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "geometry.h"

#include <QTest>

// Checks the arithmetic that places and scales windows and menus, with plain points, sizes and
// rectangles, so no screen is needed. Most slots take their rows from a _data twin and hold the
// window or menu size fixed in the call, while the rows vary the screen around it. Expected places
// are top-left corners in desktop coordinates, which may be negative on a monitor left of the
// primary one.
class GeometryTest : public QObject {
    Q_OBJECT
private slots:
    void helpMenuPoint_data()
    {
        QTest::addColumn<QPoint>("frame");
        QTest::addColumn<QPoint>("expected");
        // The exit button at 410 and the About button at 3: 378 right, 35 down of the frame.
        QTest::newRow("origin") << QPoint(0, 0) << QPoint(378, 35);
        // The offset is simply added to the frame's corner: 421 + 378 = 799 and 343 + 35 = 378.
        QTest::newRow("centred") << QPoint(421, 343) << QPoint(799, 378);
        // The result is not moved onto the screen: -400 + 378 stays at -22.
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
        // The window is 527 x 223, so 753 and 577 are left over; their halves, 376.5 and 288.5,
        // round down.
        QTest::newRow("one screen") << QSize(1280, 800) << QPoint(0, 0) << QPoint(376, 288);
        QTest::newRow("two side by side") << QSize(3200, 1080) << QPoint(0, 0) << QPoint(1336, 428);
        QTest::newRow("odd leftover rounds down") << QSize(1281, 801) << QPoint(0, 0) << QPoint(377, 289);
        // 400 - 527 is negative, and so is 200 - 223; the place stops at 0 so that the top-left
        // corner stays reachable.
        QTest::newRow("smaller than the window") << QSize(400, 200) << QPoint(0, 0) << QPoint(0, 0);
        // The primary screen's corner is added after centring: 376 + 100 = 476 and 288 + 50 = 338.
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
        // The screen's own left edge counts: 1280 + (1920 - 300) / 2 = 2090.
        QCOMPARE(quillo::screenCentre(QRect(1280, 0, 1920, 1080), QSize(300, 240)), QPoint(2090, 420));
    }
    // A window's outer frame centred, then kept off the panels and on the screens.
    void keptInside_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1280, 800);
        QTest::newRow("a window that fits stays where it was put")
            << screen << QPoint(420, 337) << QSize(440, 125) << QPoint(420, 337);
        QTest::newRow("one that fits right up to the edges too")
            << screen << QPoint(0, 0) << QSize(1280, 800) << QPoint(0, 0);
        // The furthest places that still fit are 1280 - 440 = 840 and 800 - 125 = 675.
        QTest::newRow("sticking out on the right and the bottom: moved back in")
            << screen << QPoint(1000, 700) << QSize(440, 125) << QPoint(840, 675);
        QTest::newRow("sticking out on the left and the top: moved back in")
            << screen << QPoint(-20, -5) << QSize(440, 125) << QPoint(0, 0);
        // Lining up the right edges would give 512 - 527 = -15; the left edge wins where both
        // cannot be kept. The height fits, so 31 stays.
        QTest::newRow("wider than the area: at its left edge")
            << QRect(0, 0, 512, 285) << QPoint(-7, 31) << QSize(527, 223) << QPoint(0, 31);
        QTest::newRow("taller than the area: at its top edge")
            << QRect(0, 0, 512, 200) << QPoint(20, -11) << QSize(300, 240) << QPoint(20, 0);
        QTest::newRow("wider and taller: at its top-left corner")
            << QRect(0, 0, 400, 200) << QPoint(-63, -11) << QSize(527, 223) << QPoint(0, 0);
        // The area ends at 570, so the lowest place is 570 - 223 = 347.
        QTest::newRow("a panel at the bottom: lifted above it")
            << QRect(0, 0, 1024, 570) << QPoint(248, 360) << QSize(527, 223) << QPoint(248, 347);
        QTest::newRow("a panel at the top: below it")
            << QRect(0, 30, 1024, 570) << QPoint(248, 10) << QSize(527, 223) << QPoint(248, 30);
        // The area begins at 48, not 0, and 527 does not fit into 464, so the left edge goes to
        // 48.
        QTest::newRow("a panel on the left of a screen too narrow: beside it")
            << QRect(48, 0, 464, 300) << QPoint(-7, 38) << QSize(527, 223) << QPoint(48, 38);
        // The right edge lies at 1280 + 1920 = 3200, which gives 3200 - 300 = 2900; below, 1050 -
        // 240 = 810.
        QTest::newRow("a second monitor right of the first: its own edges")
            << QRect(1280, 0, 1920, 1050) << QPoint(3100, 1000) << QSize(300, 240) << QPoint(2900, 810);
        QTest::newRow("a monitor left of the primary, too small: its top-left corner")
            << QRect(-800, 0, 800, 200) << QPoint(-900, 100) << QSize(1000, 223) << QPoint(-800, 0);
    }
    void keptInside()
    {
        QFETCH(QRect, area);
        QFETCH(QPoint, place);
        QFETCH(QSize, frame);
        QFETCH(QPoint, expected);
        QCOMPARE(quillo::keptInside(place, frame, area), expected);
    }

    void fontScale_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("Qt's own 9 points") << 9.0 << 1.0;
        QTest::newRow("Plasma's 10 points") << 10.0 << 1.0;
        QTest::newRow("GNOME's 11 points") << 11.0 << 1.0;
        // The expected factors move in steps of a quarter, so a slightly larger font changes
        // nothing.
        QTest::newRow("12 points: not yet a quarter more") << 12.0 << 1.0;
        QTest::newRow("14 points: a quarter more") << 14.0 << 1.25;
        QTest::newRow("16 points: half as large again") << 16.0 << 1.5;
        QTest::newRow("22 points: twice") << 22.0 << 2.0;
        // Qt reports a point size of -1 for a font set in pixels; it must not turn into a negative
        // scale.
        QTest::newRow("a font sized in pixels (no points)") << -1.0 << 1.0;
    }
    void fontScale()
    {
        QFETCH(qreal, points);
        QFETCH(qreal, expected);
        QCOMPARE(quillo::fontScale(points), expected);
    }

    // The message window's 527 x 245 (the About box's height with a caption bar).
    void fittingScale_data()
    {
        QTest::addColumn<qreal>("wanted");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("the usual scale on a usual screen") << 1.0 << QSize(1280, 770) << 1.0;
        QTest::newRow("twice where that fits") << 2.0 << QSize(1280, 770) << 2.0;
        // 2 x 527 = 1054 and 2 x 245 = 490: an exact fit still counts as fitting.
        QTest::newRow("just fits") << 2.0 << QSize(1054, 490) << 2.0;
        // 1024 / 527 is about 1.94, and the eighth below it is 1.875, which makes the window about
        // 988 wide.
        QTest::newRow("twice on 1024 x 600 with a panel: the largest eighth that fits")
            << 2.0 << QSize(1024, 570) << 1.875;
        // 400 / 245 is about 1.63, so 1.625 is the most the height allows; the width would allow
        // more than 3.
        QTest::newRow("too low a screen: the height decides") << 2.0 << QSize(1920, 400) << 1.625;
        QTest::newRow("a screen smaller than the window: never below 1") << 1.5 << QSize(480, 320) << 1.0;
        // The floor of 1 holds only for scales that had to shrink; a wish below 1 is passed
        // through.
        QTest::newRow("a smaller scale asked for stays") << 0.5 << QSize(480, 320) << 0.5;
    }
    void fittingScale()
    {
        QFETCH(qreal, wanted);
        QFETCH(QSize, available);
        QFETCH(qreal, expected);
        const qreal scale = quillo::fittingScale(wanted, QSize(527, 245), available);
        QCOMPARE(scale, expected);
        // At 1 or below the window may be larger than the screen, as in the 480 x 320 rows, so the
        // fit is checked only above that.
        if (scale > 1) // what it gives fits
            QVERIFY(527 * scale <= available.width() && 245 * scale <= available.height());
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
        // The menu starts where the icon ends, at 0 + 24. Across, 1210 + 100 would pass 1280, so
        // it moves back to 1180.
        QTest::newRow("a panel at the top: below the icon")
            << QPoint(1210, 10) << QRect(1200, 0, 24, 24) << QPoint(1180, 24);
        QTest::newRow("near the left edge: kept on the screen")
            << QPoint(5, 790) << QRect(0, 776, 24, 24) << QPoint(5, 716);
        // The icon spans 20 to 790, which leaves 20 above and 10 below, too little for a menu 60
        // high; so it goes beside it, at 1256 - 100 = 1156.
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
        // An empty rectangle intersects nothing, so the row with an unknown icon passes this by
        // itself.
        QVERIFY(!QRect(at, QSize(100, 60)).intersects(icon));
    }
};

QTEST_GUILESS_MAIN(GeometryTest)
#include "tst_geometry.moc"
