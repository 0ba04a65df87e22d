// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The button pictures and the title-bar icon on screens of any sharpness: at one device
// pixel a pixel exactly as drawn, at two the 2x drawing, in between with hard edges (no
// colour that smoothing makes). CTest runs the buttons at QT_SCALE_FACTOR 1, 1.5 and 2.
#include "formstest.h"
#include "pictures.h"

#include <QAbstractButton>

using fakes::Fixture;

namespace {
QImage shot(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The drawing made for a device pixel ratio of 1 or 2.
QString drawingFile(const QString &name, int ratio)
{
    return QStringLiteral(":/pictures/%1%2.xpm").arg(name, ratio == 2 ? QStringLiteral("@2x") : QString());
}

bool isWhole(qreal ratio)
{
    return qFuzzyCompare(ratio, 1.0) || qFuzzyCompare(ratio, 2.0);
}
} // namespace

class PicturesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        f->start("x");
    }
    void cleanup() { f.reset(); }

    void buttons_data()
    {
        QTest::addColumn<bool>("inMessageWindow");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("underMouse");
        const struct {
            const char *row;
            bool inMessageWindow;
            const char *button, *picture;
        } buttons[] = {
            {"the Exit door", false, "exitButton", "exit"},
            {"the Hide arrow", false, "hideButton", "hide"},
            {"the About question mark", false, "helpButton", "about"},
            {"the message window's OK check", true, "okButton", "check"},
        };
        for (const auto &b : buttons)
            for (bool underMouse : {false, true})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(b.row, underMouse ? "under the mouse" : "at rest")))
                    << b.inMessageWindow << QString(b.button) << QString(b.picture) << underMouse;
    }
    // The button as the screen shows it, at the screen's ratio, against the same button with
    // a blank picture: what differs is the picture alone.
    void buttons()
    {
        QFETCH(bool, inMessageWindow);
        QFETCH(QString, button);
        QFETCH(QString, picture);
        QFETCH(bool, underMouse);
        auto *b = child<QAbstractButton>(inMessageWindow ? static_cast<QWidget *>(f->messageWindow()) : f->mainWindow(),
                                         button);
        b->setAttribute(Qt::WA_UnderMouse, underMouse);
        const QIcon icon = b->icon();
        QPixmap blank(b->iconSize());
        blank.fill(Qt::transparent);
        b->setIcon(QIcon(blank));
        const QImage ground = shot(b);
        b->setIcon(icon);
        const QImage shown = shot(b);
        QCOMPARE(shown.size(), ground.size());

        const qreal ratio = b->devicePixelRatioF();
        if (isWhole(ratio)) {
            const QImage drawn = pictures::drawing(drawingFile(picture, qRound(ratio)));
            const std::optional<QPoint> place = pictures::placeOf(shown, drawn);
            QVERIFY2(place, qPrintable(QStringLiteral("the %1x drawing is not shown pixel for pixel").arg(ratio)));
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QPoint inDrawing = QPoint(x, y) - *place;
                    if (!drawn.rect().contains(inDrawing) || !pictures::opaque(drawn, inDrawing.x(), inDrawing.y()))
                        QVERIFY2(shown.pixel(x, y) == ground.pixel(x, y),
                                 qPrintable(QStringLiteral("at %1,%2 beside the drawing").arg(x).arg(y)));
                }
        } else {
            // Every changed pixel has a colour of the drawings, and each of their colours is there.
            const QSet<QRgb> drawn = pictures::coloursOf(pictures::drawing(drawingFile(picture, 1)))
                                     | pictures::coloursOf(pictures::drawing(drawingFile(picture, 2)));
            QSet<QRgb> seen;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb p = shown.pixel(x, y);
                    if (p == ground.pixel(x, y))
                        continue;
                    QVERIFY2(drawn.contains(p), qPrintable(QStringLiteral("%1 at %2,%3: a colour of no drawing")
                                                               .arg(QColor::fromRgba(p).name(QColor::HexArgb))
                                                               .arg(x)
                                                               .arg(y)));
                    seen.insert(p);
                }
            QCOMPARE(seen, drawn);
        }
    }

    void titleBarIcon_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("at 1 device pixel a pixel") << 1.0;
        QTest::newRow("at 1.5") << 1.5;
        QTest::newRow("at 2") << 2.0;
    }
    // The program's icon, which the title bar and the taskbar take from the window.
    void titleBarIcon()
    {
        QFETCH(qreal, ratio);
        const QIcon icon = QApplication::windowIcon();
        // One size, as before: the X window's list of icons keeps its one 32 x 32 picture
        // at ratio 1, and gets the sharper one at 2.
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
        const QImage shown = icon.pixmap(QSize(32, 32), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), QSize(32, 32) * ratio);
        if (isWhole(ratio)) {
            QCOMPARE(shown, pictures::drawing(drawingFile("quillo", qRound(ratio)), false));
            return;
        }
        const QSet<QRgb> drawn = pictures::coloursOf(pictures::drawing(drawingFile("quillo", 2), false));
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QVERIFY2(qAlpha(shown.pixel(x, y)) == 0 || drawn.contains(shown.pixel(x, y)),
                         qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
    }
};

QUILLO_FORMS_TEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
