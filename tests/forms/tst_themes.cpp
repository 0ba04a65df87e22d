// Light and dark desktops: system colours follow the palette, fixed ones stay, and every
// text stays readable against what it is drawn on.
#include "controls.h"
#include "formstest.h"
#include "ui_Unit2.h"
#include "ui_mesg.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTimeEdit>

#include <cmath>

using fakes::Fixture;
using quillo::platform::contrast;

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

void checkReadable()
{
    const QColor navy(0, 0, 128), blue(0, 0, 255);
    // The message window: the desktop's button face under its window text, in a navy rim.
    QPlainTextEdit *message = Form2->form()->Memo1;
    const QPalette desktop = QApplication::palette(message);
    QCOMPARE(message->palette().color(QPalette::Base), desktop.color(QPalette::Button));
    QCOMPARE(message->palette().color(QPalette::Text), desktop.color(QPalette::Text));
    QVERIFY(contrast(message->palette().color(QPalette::Text), message->palette().color(QPalette::Base)) >= 4.5);
    QCOMPARE(Form2->palette().color(QPalette::Window), navy);

    // The About box's e-mail line keeps navy, and blue under the mouse, on a ground that carries them.
    QLabel *mail = AboutBox->form()->Comments;
    QCOMPARE(mail->palette().color(QPalette::WindowText), navy);
    QVERIFY2(contrast(navy, groundOf(mail)) >= 4.5, qPrintable(groundOf(mail).name()));
    AboutBox->CommentsMouseEnter();
    QCOMPARE(mail->palette().color(QPalette::WindowText), blue);
    QVERIFY2(contrast(blue, groundOf(mail)) >= 4.5, qPrintable(groundOf(mail).name()));
    AboutBox->CommentsMouseLeave();
    for (QLabel *label : {AboutBox->form()->ProductName, AboutBox->form()->Version, AboutBox->form()->Copyright})
        QVERIFY(contrast(label->palette().color(QPalette::WindowText), groundOf(label)) >= 4.5);

    // The main window's picker has the button face too, under the desktop's text colour.
    auto *picker = child<QTimeEdit>(Form1, "DateTimePicker1");
    QVERIFY(contrast(picker->palette().color(QPalette::Text), picker->palette().color(QPalette::Base)) >= 4.5);
}
} // namespace

class ThemesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    QPalette original;

private slots:
    void initTestCase() { original = QApplication::palette(); }
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup()
    {
        f.reset();
        QApplication::setPalette(original);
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
        checkReadable();
    }

    // The desktop turns dark while the program runs.
    void followsAChangeOfColours()
    {
        QApplication::setPalette(QApplication::style()->standardPalette());
        f->start("x");
        QApplication::setPalette(darkPalette());
        QCoreApplication::processEvents();
        checkReadable();
    }
};

QUILLO_FORMS_TEST_MAIN(ThemesTest)
#include "tst_themes.moc"
