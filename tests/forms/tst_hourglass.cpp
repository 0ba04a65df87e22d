// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tray's hourglass at the sizes panels ask for: the hand-set 16 px frames, and
// larger ones drawn at their size rather than blown up from 16 px.
#include "formstest.h"
#include "hourglass.h"
#include "xpmpictures.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

namespace {
const QRgb maroon = qRgb(0x80, 0, 0), navy = qRgb(0, 0, 0x80), yellow = qRgb(0xff, 0xff, 0);

int countOf(const QImage &image, QRgb colour, int fromRow, int toRow)
{
    int n = 0;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}
} // namespace

class HourglassTest : public QObject {
    Q_OBJECT
private slots:
    void everyFrameComesInThePanelsSizes()
    {
        for (int frame = 0; frame < 4; ++frame) {
            const QList<QSize> sizes = quillo::hourglassFrame(frame).availableSizes();
            for (int size : {16, 22, 24, 32, 48, 64})
                QVERIFY2(sizes.contains(QSize(size, size)),
                         qPrintable(QString("frame %1 lacks %2 px").arg(frame).arg(size)));
        }
    }

    void sixteenPixelsIsTheHandSetPicture()
    {
        for (int frame = 0; frame < 4; ++frame) {
            const QImage expected =
                QImage(QString(":/pictures/hourglass%1.xpm").arg(frame)).convertToFormat(QImage::Format_ARGB32);
            const QImage offered =
                quillo::hourglassFrame(frame).pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(offered, expected);
        }
    }

    // A 16 px picture blown up smears the cap's and the base's edges into their
    // neighbours; drawn at the size, they end on a pixel boundary.
    void largerSizesAreDrawnCrisp_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("32 px, twice the grid") << 32;
        QTest::newRow("48 px, three times the grid") << 48;
        QTest::newRow("64 px, four times the grid") << 64;
    }
    void largerSizesAreDrawnCrisp()
    {
        QFETCH(int, size);
        const int unit = size / 16;
        for (int frame = 0; frame < 4; ++frame) {
            const QImage image =
                quillo::hourglassFrame(frame).pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), QSize(size, size));
            for (int y = 0; y < 2 * unit; ++y) {
                QCOMPARE(image.pixel(2 * unit, y), maroon);
                QCOMPARE(image.pixel(14 * unit - 1, y), maroon);
                QCOMPARE(qAlpha(image.pixel(2 * unit - 1, y)), 0);
                QCOMPARE(image.pixel(2 * unit, size - 1 - y), navy);
                QCOMPARE(qAlpha(image.pixel(2 * unit - 1, size - 1 - y)), 0);
            }
            QCOMPARE(qAlpha(image.pixel(8 * unit, 2 * unit)), 0); // clear glass under the cap
        }
    }

    void sandRunsDownFrameByFrame()
    {
        QList<int> above, below;
        for (int frame = 0; frame < 4; ++frame) {
            const QImage image = quillo::drawHourglass(frame, 48).convertToFormat(QImage::Format_ARGB32);
            above << countOf(image, yellow, 0, 24);
            below << countOf(image, yellow, 24, 48);
        }
        QVERIFY2(
            above[0] > above[1] && above[1] > above[2] && above[2] > above[3] && above[3] == 0,
            qPrintable(QString("sand above: %1 %2 %3 %4").arg(above[0]).arg(above[1]).arg(above[2]).arg(above[3])));
        QVERIFY2(
            below[0] == 0 && below[0] < below[1] && below[1] < below[2] && below[2] < below[3],
            qPrintable(QString("sand below: %1 %2 %3 %4").arg(below[0]).arg(below[1]).arg(below[2]).arg(below[3])));
    }

    // The pictures compiled into the program are their XPM files' drawings, pixel for pixel,
    // as Qt's image reader reads the files; a name the program has no picture of gives none.
    void picturesAreTheirFilesDrawings()
    {
        for (const char *name :
             {"exit", "hide", "about", "check", "quillo", "exit@2x", "hide@2x", "about@2x", "check@2x", "quillo@2x",
              "programicon", "hourglass0", "hourglass1", "hourglass2", "hourglass3"}) {
            const QImage compiled = quillo::widgets::picture(QString::fromLatin1(name));
            QVERIFY2(!compiled.isNull(), name);
            // The image reader takes "@2x" in a name for a device pixel ratio; only the pixels count here.
            QImage expected =
                QImage(QStringLiteral(":/pictures/%1.xpm").arg(name)).convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(!expected.isNull(), name);
            expected.setDevicePixelRatio(1);
            QCOMPARE(compiled.convertToFormat(QImage::Format_ARGB32), expected);
        }
        for (const char *name : {"", "exit.xpm", ":/pictures/exit.xpm", "Exit", "hourglass4"})
            QVERIFY2(quillo::widgets::picture(QString::fromLatin1(name)).isNull(), name);
    }
};

QUILLO_FORMS_TEST_MAIN(HourglassTest)
#include "tst_hourglass.moc"
