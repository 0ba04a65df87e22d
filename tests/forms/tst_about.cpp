// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The About box: layout and texts, the mail link, the mock error and the fade.
#include "buildinfo.h"
#include "formstest.h"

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
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // A mouse event reports the buttons still down after it happened, so a release carries
        // NoButton here while its own button stays LeftButton.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
}
// Shows the box modally, runs `during` while it is up, and returns once it is closed.
void whileShown(const Fixture &f, const std::function<void()> &during)
{
    // Queued before the action is triggered, because trigger() does not come back until the box is
    // closed; the zero timer then fires inside the box's own event loop. Capturing `f` by
    // reference holds, since this function is still waiting when the callback runs.
    QTimer::singleShot(0, [&f, during] {
        QVERIFY(f.aboutBox()->isVisible());
        during();
        // `during` may have closed the box itself, as the key tests do. Otherwise this reject is
        // what ends the modal loop and lets trigger() return, also after a check in `during` has
        // failed and returned early from it.
        if (f.aboutBox()->isVisible())
            f.aboutBox()->reject();
    });
    child<QAction>(f.mainWindow(), "aboutAction")->trigger();
}
} // namespace

// Qt Test calls init and cleanup around each test function and each data row, so the recorded
// links, the message boxes and the fade level of one test are not carried into the next through
// the Fixture.
class AboutTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        f->start("x");
    }
    // Destroys the Fixture before the next init. Left to the assignment there, the new Fixture
    // would be built while the old one was still alive.
    void cleanup() { f.reset(); }

    void layoutAndTexts()
    {
        QWidget *window = f->aboutBox();
        auto *panel = child<QFrame>(window, "panel");
        auto *programIcon = child<QLabel>(window, "programIcon");
        auto *productNameLabel = child<QLabel>(window, "productNameLabel");
        auto *versionLabel = child<QLabel>(window, "versionLabel");
        auto *copyrightLabel = child<QLabel>(window, "copyrightLabel");
        auto *contactLabel = child<QLabel>(window, "contactLabel");
        auto *okButton = child<QPushButton>(window, "okButton");
        QCOMPARE(f->aboutBox()->size(), QSize(298, 213));
        QCOMPARE(f->aboutBox()->windowTitle(), QString("About"));
        QVERIFY(f->aboutBox()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!f->aboutBox()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!f->aboutBox()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes are what make the box impossible to resize.
        QCOMPARE(f->aboutBox()->minimumSize(), f->aboutBox()->maximumSize());
        QCOMPARE(panel->geometry(), QRect(8, 8, 281, 161));
        QCOMPARE(programIcon->geometry(), QRect(8, 8, 65, 57));
        QVERIFY(programIcon->hasScaledContents());
        // pixmap() gives the picture as it was set, not as scaled into the label, hence 61 by 53
        // in a label of 65 by 57.
        QCOMPARE(programIcon->pixmap().size(), QSize(61, 53));
        QCOMPARE(programIcon->pixmap().toImage().pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(productNameLabel->text(), QString("Product Name: Quillo"));
        QCOMPARE(productNameLabel->pos(), QPoint(88, 16));
        QCOMPARE(versionLabel->text(), QString("Version: 1.0.0.0"));
        QCOMPARE(versionLabel->pos(), QPoint(88, 40));
        QVERIFY(!copyrightLabel->text().isEmpty());
        QCOMPARE(copyrightLabel->pos(), QPoint(8, 80));
        // The address comes from a build-time macro, so the expected text is put together from it
        // instead of being spelled out.
        QCOMPARE(contactLabel->text(), QString("E-mail: ") + QString::fromLatin1(QUILLO_CONTACT_EMAIL));
        QCOMPARE(contactLabel->geometry().topLeft(), QPoint(8, 104));
        // 109 pixels wide, or as wide as its widest word in the font at hand, within the panel.
        QVERIFY(contactLabel->width() >= 109);
        // right() is left + width - 1. With the label at 8 and the panel 281 wide, a width of 265
        // still passes: 8 + 265 - 1 = 272, below 273.
        QVERIFY(contactLabel->geometry().right() < panel->width() - 8);
        // Word wrap breaks only between words, so a word wider than the contents would be cut off.
        // That makes the address the part to watch.
        for (const QString &word : contactLabel->text().split(' '))
            QVERIFY2(QFontMetrics(contactLabel->font()).horizontalAdvance(word) <= contactLabel->contentsRect().width(),
                     qPrintable(word + " is cut"));
        QVERIFY(contactLabel->width() == 109
                || contactLabel->width() == QFontMetrics(contactLabel->font()).horizontalAdvance(QUILLO_CONTACT_EMAIL));
        QVERIFY(contactLabel->wordWrap());
        QVERIFY(contactLabel->font().underline());
        QCOMPARE(contactLabel->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        // Centred to within a pixel: 111 on the left, 298 - 111 - 75 = 112 on the right. The panel
        // ends at 8 + 161 = 169, which leaves 11 pixels above the button.
        QCOMPARE(okButton->geometry(), QRect(111, 180, 75, 25));
        QVERIFY(okButton->isDefault());
        QVERIFY(!child<QTimer>(f->aboutBox(), "fadeTimer")->isActive());
        // Never more than one step per display frame.
        QVERIFY(child<QTimer>(f->aboutBox(), "fadeTimer")->interval()
                >= int(1000 / QGuiApplication::primaryScreen()->refreshRate()));
        // The labels that react to clicks are included: they keep the arrow and show no hand.
        for (QWidget *w : f->aboutBox()->findChildren<QWidget *>())
            QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    }

    void showsModallyWithOkFocused()
    {
        bool modal = false, focused = false;
        // Both facts hold only while the box is up, so they are noted inside and checked after it
        // has closed.
        whileShown(*f, [&] {
            modal = QApplication::activeModalWidget() == f->aboutBox();
            // The box's own focusWidget() names the child that has or would get the focus, so the
            // check does not depend on the window system activating the box.
            focused = f->aboutBox()->focusWidget() == child<QPushButton>(f->aboutBox(), "okButton");
        });
        QVERIFY(modal);
        QVERIFY(focused);
    }

    void hoverColours()
    {
        QLabel *comments = child<QLabel>(f->aboutBox(), "contactLabel");
        // Enter and Leave are sent straight to the label, so neither a visible box nor a real
        // pointer is needed.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(comments, &enter);
        QCOMPARE(comments->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(comments, &leave);
        QCOMPARE(comments->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    }

    void mailLink()
    {
        whileShown(*f, [this] { click(child<QLabel>(f->aboutBox(), "contactLabel")); });
        // Comparing the whole list also proves that one click opens one link. A mismatch ends the
        // test here, so first() below is not reached with an empty list.
        QCOMPARE(f->opener.paths(),
                 QStringList{QString("mailto:") + QUILLO_CONTACT_EMAIL + "?Subject=QuilloApplicationQuestion"});
        QCOMPARE(f->opener.opened.first().owner, f->aboutBox());
    }

    void mockError()
    {
        whileShown(*f, [this] {
            click(child<QLabel>(f->aboutBox(), "copyrightLabel"));
            click(child<QLabel>(f->aboutBox(), "copyrightLabel"));
        });
        // One message box per click: the second click counts as much as the first.
        QCOMPARE(f->boxes.shown.size(), 2);
        for (const auto &box : f->boxes.shown) {
            QCOMPARE(box.text, QString("Runtime Error... \nRestart you system!"));
            QCOMPARE(box.caption, QString("Error!"));
            QCOMPARE(box.icon, MessageIcon::Error);
            QCOMPARE(box.owner, f->aboutBox());
        }
        QVERIFY(!f->aboutBox()->opacityEnabled());
        QVERIFY(f->opener.opened.isEmpty());
    }

    void clickThenDoubleClickFades()
    {
        QList<int> levels;
        whileShown(*f, [&] {
            QLabel *icon = child<QLabel>(f->aboutBox(), "programIcon");
            // The first press and release turn the opacity on, as a single click does; the
            // double-click event after them starts the timer.
            doubleClick(icon);
            QVERIFY(f->aboutBox()->opacityEnabled());
            QVERIFY(child<QTimer>(f->aboutBox(), "fadeTimer")->isActive());
            child<QTimer>(f->aboutBox(), "fadeTimer")->stop(); // step by hand from here
            for (int i = 0; i < 4; ++i) {
                f->aboutBox()->nextFadeStep();
                levels << f->aboutBox()->opacityLevel();
                QCOMPARE(f->aboutBox()->windowOpacity(), f->aboutBox()->opacityLevel() / 255.0);
            }
        });
        // The first step takes 5 off the initial 255, the later ones 25 each: 250, 225, 200, 175.
        QCOMPARE(levels, (QList<int>{250, 225, 200, 175}));
    }

    void aSingleClickOnlyTurnsOpacityOn()
    {
        whileShown(*f, [this] {
            click(child<QLabel>(f->aboutBox(), "programIcon"));
            QVERIFY(f->aboutBox()->opacityEnabled());
            QCOMPARE(f->aboutBox()->windowOpacity(), 1.0); // value still 255
            QVERIFY(!child<QTimer>(f->aboutBox(), "fadeTimer")->isActive());
        });
    }

    // Closed mid-fade: opaque at the next showing until the picture is clicked, which
    // brings back the opacity reached; a double-click goes on from there.
    void closingMidFade()
    {
        whileShown(*f, [this] {
            click(child<QLabel>(f->aboutBox(), "programIcon"));
            f->aboutBox()->startFading();
            child<QTimer>(f->aboutBox(), "fadeTimer")->stop();
            // Five steps from 255: 250, 225, 200, 175, 150.
            for (int i = 0; i < 5; ++i)
                f->aboutBox()->nextFadeStep();
            QCOMPARE(f->aboutBox()->opacityLevel(), 150);
        });
        QVERIFY(!child<QTimer>(f->aboutBox(), "fadeTimer")->isActive());
        // Closing switches the opacity off but keeps the level; the second showing below finds 150
        // again.
        QVERIFY(!f->aboutBox()->opacityEnabled());
        QCOMPARE(f->aboutBox()->windowOpacity(), 1.0);

        whileShown(*f, [this] {
            QCOMPARE(f->aboutBox()->windowOpacity(), 1.0);
            click(child<QLabel>(f->aboutBox(), "programIcon"));
            QCOMPARE(f->aboutBox()->windowOpacity(), 150 / 255.0);
            // The step goes on from the level kept, 150 - 25 = 125, instead of starting over at
            // 255.
            f->aboutBox()->nextFadeStep();
            QCOMPARE(f->aboutBox()->opacityLevel(), 125);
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
        whileShown(*f, [&] {
            f->aboutBox()->setOpacityEnabled(true);
            // Level 0 with opacity enabled makes the window fully transparent, yet it still counts
            // as visible and keeps its focus widget.
            f->aboutBox()->setOpacityLevel(0);
            QCOMPARE(f->aboutBox()->windowOpacity(), 0.0);
            QTest::keyClick(f->aboutBox()->focusWidget(), Qt::Key(key));
            // Noted before whileShown gets to its own reject, after which the box would be hidden
            // whether or not the key had worked.
            closed = !f->aboutBox()->isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(f->aboutBox()->windowOpacity(), 1.0);
    }

    void placedCentredThenWhereItWas()
    {
        QPoint first;
        whileShown(*f, [&] {
            first = f->aboutBox()->pos();
            f->aboutBox()->move(first + QPoint(30, 40));
        });
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // 149 is half the box's width of 298. On a screen 800 wide the centre is 399, so an x of
        // 250 is exact and 238 to 262 pass.
        QVERIFY(qAbs(first.x() + 149 - screen.center().x()) <= 12);
        QPoint second;
        whileShown(*f, [&] { second = f->aboutBox()->pos(); });
        // The second showing is not moved by the test, so the offset of (30, 40) can only come
        // from where the box was left.
        QCOMPARE(second, first + QPoint(30, 40));
    }
};

QUILLO_FORMS_TEST_MAIN(AboutTest)
#include "tst_about.moc"
