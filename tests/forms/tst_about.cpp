// The About box: layout and texts, the mail link, the mock error and the fade.
#include "formstest.h"
#include "ui_Unit2.h"
#include "buildinfo.h"

#include <QScreen>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using fakes::Fixture;
using quillo::platform::MessageIcon;

namespace {
void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}
// What a window system delivers for a double-click: press, release, double-click, release.
void doubleClick(QWidget *w)
{
    const QPointF at = w->rect().center();
    const QPointF global = w->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
}
// Shows the box modally, runs `during` while it is up, and returns once it is closed.
void whileShown(const std::function<void()> &during)
{
    QTimer::singleShot(0, [during] {
        QVERIFY(AboutBox->isVisible());
        during();
        if (AboutBox->isVisible())
            AboutBox->reject();
    });
    child<QAction>(Form1, "About1")->trigger();
}
} // namespace

class AboutTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

private slots:
    void init()
    {
        FadeRising = true;
        FadeLevel = 255;
        f = std::make_unique<Fixture>();
        f->start("x");
    }
    void cleanup() { f.reset(); }

    void layoutAndTexts()
    {
        Ui::TAboutBox *ui = AboutBox->form();
        QCOMPARE(AboutBox->size(), QSize(298, 213));
        QCOMPARE(AboutBox->windowTitle(), QString("About"));
        QVERIFY(AboutBox->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!AboutBox->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!AboutBox->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(AboutBox->minimumSize(), AboutBox->maximumSize());
        QCOMPARE(ui->Panel1->geometry(), QRect(8, 8, 281, 161));
        QCOMPARE(ui->ProgramIcon->geometry(), QRect(8, 8, 65, 57));
        QVERIFY(ui->ProgramIcon->hasScaledContents());
        QCOMPARE(ui->ProgramIcon->pixmap().size(), QSize(61, 53));
        QCOMPARE(ui->ProgramIcon->pixmap().toImage().pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(ui->ProductName->text(), QString("Product Name: Quillo"));
        QCOMPARE(ui->ProductName->pos(), QPoint(88, 16));
        QCOMPARE(ui->Version->text(), QString("Version: 1.0.0.0"));
        QCOMPARE(ui->Version->pos(), QPoint(88, 40));
        QVERIFY(!ui->Copyright->text().isEmpty());
        QCOMPARE(ui->Copyright->pos(), QPoint(8, 80));
        QCOMPARE(ui->Comments->text(), QString("E-mail: ") + QString::fromLatin1(QUILLO_CONTACT_EMAIL));
        QCOMPARE(ui->Comments->geometry().topLeft(), QPoint(8, 104));
        QCOMPARE(ui->Comments->width(), 109);
        QVERIFY(ui->Comments->wordWrap());
        QVERIFY(ui->Comments->font().underline());
        QCOMPARE(ui->Comments->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(ui->OKButton->geometry(), QRect(111, 180, 75, 25));
        QVERIFY(ui->OKButton->isDefault());
        QVERIFY(!AboutBox->Timer->isActive());
        // Never more than one step per display frame.
        QVERIFY(AboutBox->Timer->interval() >= int(1000 / QGuiApplication::primaryScreen()->refreshRate()));
        for (QWidget *w : AboutBox->findChildren<QWidget *>())
            QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    }

    void showsModallyWithOkFocused()
    {
        bool modal = false, focused = false;
        whileShown([&] {
            modal = QApplication::activeModalWidget() == AboutBox;
            focused = AboutBox->focusWidget() == AboutBox->form()->OKButton;
        });
        QVERIFY(modal);
        QVERIFY(focused);
    }

    void hoverColours()
    {
        QLabel *comments = AboutBox->form()->Comments;
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(comments, &enter);
        QCOMPARE(comments->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(comments, &leave);
        QCOMPARE(comments->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    }

    void mailLink()
    {
        whileShown([] { click(AboutBox->form()->Comments); });
        QCOMPARE(f->opener.paths(), QStringList{QString("mailto:") + QUILLO_CONTACT_EMAIL + "?Subject=QuilloApplicationQuestion"});
        QCOMPARE(f->opener.opened.first().owner, AboutBox);
    }

    void mockError()
    {
        whileShown([] {
            click(AboutBox->form()->Copyright);
            click(AboutBox->form()->Copyright);
        });
        QCOMPARE(f->boxes.shown.size(), 2);
        for (const auto &box : f->boxes.shown) {
            QCOMPARE(box.text, QString("Runtime Error... \nRestart you system!"));
            QCOMPARE(box.caption, QString("Error!"));
            QCOMPARE(box.icon, MessageIcon::Error);
            QCOMPARE(box.owner, AboutBox);
        }
        QVERIFY(!AboutBox->alphaBlend());
        QVERIFY(f->opener.opened.isEmpty());
    }

    void clickThenDoubleClickFades()
    {
        QList<int> levels;
        whileShown([&] {
            QLabel *icon = AboutBox->form()->ProgramIcon;
            doubleClick(icon);
            QVERIFY(AboutBox->alphaBlend());
            QVERIFY(AboutBox->Timer->isActive());
            AboutBox->Timer->stop(); // step by hand from here
            for (int i = 0; i < 4; ++i) {
                AboutBox->TimerTimer();
                levels << AboutBox->alphaBlendValue();
                QCOMPARE(AboutBox->windowOpacity(), AboutBox->alphaBlendValue() / 255.0);
            }
        });
        QCOMPARE(levels, (QList<int>{250, 225, 200, 175}));
    }

    void aSingleClickOnlyTurnsOpacityOn()
    {
        whileShown([] {
            click(AboutBox->form()->ProgramIcon);
            QVERIFY(AboutBox->alphaBlend());
            QCOMPARE(AboutBox->windowOpacity(), 1.0); // value still 255
            QVERIFY(!AboutBox->Timer->isActive());
        });
    }

    // Closed mid-fade: opaque at the next showing until the picture is clicked, which
    // brings back the opacity reached; a double-click goes on from there.
    void closingMidFade()
    {
        whileShown([] {
            click(AboutBox->form()->ProgramIcon);
            AboutBox->ProgramIconDblClick();
            AboutBox->Timer->stop();
            for (int i = 0; i < 5; ++i)
                AboutBox->TimerTimer();
            QCOMPARE(AboutBox->alphaBlendValue(), 150);
        });
        QVERIFY(!AboutBox->Timer->isActive());
        QVERIFY(!AboutBox->alphaBlend());
        QCOMPARE(AboutBox->windowOpacity(), 1.0);

        whileShown([] {
            QCOMPARE(AboutBox->windowOpacity(), 1.0);
            click(AboutBox->form()->ProgramIcon);
            QCOMPARE(AboutBox->windowOpacity(), 150 / 255.0);
            AboutBox->TimerTimer();
            QCOMPARE(AboutBox->alphaBlendValue(), 125);
        });
    }

    void keysCloseEvenWhenInvisible_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Return") << int(Qt::Key_Return);
    }
    void keysCloseEvenWhenInvisible()
    {
        QFETCH(int, key);
        bool closed = false;
        whileShown([&] {
            AboutBox->setAlphaBlend(true);
            AboutBox->setAlphaBlendValue(0);
            QCOMPARE(AboutBox->windowOpacity(), 0.0);
            QTest::keyClick(AboutBox->focusWidget(), Qt::Key(key));
            closed = !AboutBox->isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(AboutBox->windowOpacity(), 1.0);
    }

    void placedCentredThenWhereItWas()
    {
        QPoint first;
        whileShown([&] { first = AboutBox->pos(); AboutBox->move(first + QPoint(30, 40)); });
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY(qAbs(first.x() + 149 - screen.center().x()) <= 12);
        QPoint second;
        whileShown([&] { second = AboutBox->pos(); });
        QCOMPARE(second, first + QPoint(30, 40));
    }
};

QUILLO_FORMS_TEST_MAIN(AboutTest)
#include "tst_about.moc"
