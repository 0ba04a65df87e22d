// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Light and dark desktops: system colours follow the palette, fixed ones stay, and every
// text and picture stays readable against what it is drawn on. The faces the boxes and
// menus take.
#include "colours.h"
#include "fonts.h"
#include "formstest.h"
#include "pictures.h"

#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>

#include <cmath>

using fakes::Fixture;
using quillo::widgets::contrast;

namespace {

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x33, 0x33, 0x33));
    p.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    p.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
    p.setColor(QPalette::Button, QColor(0x3C, 0x3C, 0x3C));
    p.setColor(QPalette::ButtonText, QColor(0xF0, 0xF0, 0xF0));
    p.setColor(QPalette::Light, QColor(0x5A, 0x5A, 0x5A));
    p.setColor(QPalette::Dark, QColor(0x1E, 0x1E, 0x1E));
    return p;
}

// What a label is drawn on: its own ground where it fills one, else its window's.
QColor groundOf(const QLabel *label)
{
    return label->autoFillBackground() ? label->palette().color(QPalette::Window)
                                       : label->window()->palette().color(QPalette::Window);
}

void checkReadable(const Fixture &f)
{
    const QColor navy(0, 0, 128), blue(0, 0, 255);
    // The message window: the desktop's button face under its window text, in a navy rim.
    QPlainTextEdit *message = child<QPlainTextEdit>(f.messageWindow(), "messageView");
    const QPalette desktop = QApplication::palette(message);
    QCOMPARE(message->palette().color(QPalette::Base), desktop.color(QPalette::Button));
    QCOMPARE(message->palette().color(QPalette::Text), desktop.color(QPalette::Text));
    QVERIFY(contrast(message->palette().color(QPalette::Text), message->palette().color(QPalette::Base)) >= 4.5);
    QCOMPARE(f.messageWindow()->palette().color(QPalette::Window), navy);

    // The About box's e-mail line keeps navy, and blue under the mouse, on a ground that carries them.
    QLabel *mail = child<QLabel>(f.aboutBox(), "contactLabel");
    QCOMPARE(mail->palette().color(QPalette::WindowText), navy);
    QVERIFY2(contrast(navy, groundOf(mail)) >= 4.5, qPrintable(groundOf(mail).name()));
    f.aboutBox()->highlightContact();
    QCOMPARE(mail->palette().color(QPalette::WindowText), blue);
    QVERIFY2(contrast(blue, groundOf(mail)) >= 4.5, qPrintable(groundOf(mail).name()));
    f.aboutBox()->unhighlightContact();
    for (QLabel *label : {child<QLabel>(f.aboutBox(), "productNameLabel"), child<QLabel>(f.aboutBox(), "versionLabel"),
                          child<QLabel>(f.aboutBox(), "copyrightLabel")})
        QVERIFY(contrast(label->palette().color(QPalette::WindowText), groundOf(label)) >= 4.5);

    // The main window's picker has the button face too, under the desktop's text colour.
    auto *picker = child<QTimeEdit>(f.mainWindow(), "timePicker");
    QVERIFY(contrast(picker->palette().color(QPalette::Text), picker->palette().color(QPalette::Base)) >= 4.5);
}

// The Exit and Hide pictures at 1x and 2x. Their navy and black parts keep their colours;
// on a light desktop nothing else is drawn, on a dark one every pixel beside those parts
// stands out from what the button shows around it, at rest (the window colour) and under
// the mouse (the button face).
void checkButtonPictures(const Fixture &f)
{
    const QPalette colours = f.mainWindow()->palette();
    const bool dark = colours.color(QPalette::Window).lightness() < 128;
    for (const auto &[button, picture] : {std::pair{"exitButton", "exit"}, std::pair{"hideButton", "hide"}}) {
        const QIcon icon = child<QToolButton>(f.mainWindow(), button)->icon();
        for (int ratio : {1, 2}) {
            const QImage drawn =
                pictures::drawing(QStringLiteral(":/pictures/%1%2.xpm").arg(picture, ratio == 2 ? "@2x" : ""));
            const QImage shown = icon.pixmap(QSize(16, 16), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(shown.size(), drawn.size());
            int rim = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const QString where = QStringLiteral("%1 at %2x, %3,%4").arg(picture).arg(ratio).arg(x).arg(y);
                    const QRgb p = shown.pixel(x, y);
                    if (pictures::opaque(drawn, x, y)) {
                        QVERIFY2(p == drawn.pixel(x, y), qPrintable(where));
                    } else if (dark && pictures::besideNavyOrBlack(drawn, x, y, ratio)) {
                        const QColor c = QColor::fromRgba(p);
                        QVERIFY2(qAlpha(p) == 255 && contrast(c, colours.color(QPalette::Window)) >= 3
                                     && contrast(c, colours.color(QPalette::Button)) >= 3,
                                 qPrintable(where + " " + c.name(QColor::HexArgb)));
                        ++rim;
                    } else {
                        QVERIFY2(qAlpha(p) == 0, qPrintable(where));
                    }
                }
            QVERIFY(!dark || rim > 0);
        }
    }
}
} // namespace

class ThemesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    QPalette original;
    QFont originalFont;

private slots:
    void initTestCase()
    {
        original = QApplication::palette();
        originalFont = QApplication::font();
    }
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup()
    {
        f.reset();
        QApplication::setPalette(original);
        QApplication::setFont(originalFont);
    }

    void readable_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("a light desktop") << QApplication::style()->standardPalette();
        QTest::newRow("a dark desktop") << darkPalette();
    }
    void readable()
    {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        f->start("x");
        checkReadable(*f);
        checkButtonPictures(*f);
    }

    // A system face unlike the windows' own, as Wine gives when Qt cannot find its Tahoma (a
    // serif comes instead): on Windows Qt's boxes, menus and dialogs take the windows' face,
    // from the first box of the start on; elsewhere they keep the desktop's.
    void boxesAndMenusTakeTheWindowsFace()
    {
        QApplication::setFont(QFont("DejaVu Serif", 9));
        QApplication::setFont(QFont("DejaVu Serif", 8), "QMenu");
        f->start("x");
        // The faces asked for: which face draws them is the font matcher's (offscreen, that
        // may be the only one it has).
        const QString windows = quillo::widgets::dialogFont().family();
        QVERIFY(windows != "DejaVu Serif");
#ifdef Q_OS_WIN
        const QString expected = windows;
#else
        const QString expected = "DejaVu Serif";
#endif
        QMessageBox box;
        QMenu menu;
        QFileDialog dialog;
        const QList<std::pair<const char *, QFont>> used{
            {"a box", box.font()}, {"a menu", menu.font()}, {"the file dialog", dialog.font()}};
        for (const auto &[what, font] : used)
            QVERIFY2(font.family() == expected,
                     qPrintable(QString("%1 asks for %2, not %3").arg(what, font.family(), expected)));
        // Their sizes stay the system's.
        QCOMPARE(box.font().pointSize(), 9);
    }

    // The desktop turns dark while the program runs.
    void followsAChangeOfColours()
    {
        QApplication::setPalette(QApplication::style()->standardPalette());
        f->start("x");
        QApplication::setPalette(darkPalette());
        QCoreApplication::processEvents();
        checkReadable(*f);
        checkButtonPictures(*f);
        // And light again: the rims go.
        QApplication::setPalette(QApplication::style()->standardPalette());
        QCoreApplication::processEvents();
        checkButtonPictures(*f);
    }
};

QUILLO_FORMS_TEST_MAIN(ThemesTest)
#include "tst_themes.moc"
