// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The clock and the message window: the caption, when a reminder fires and what it shows.
#include "formstest.h"

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTimeEdit>
#include <QTimeZone>

#include <functional>

using fakes::Fixture;

namespace {
// Every character as it stands (plain text would turn no-break spaces into blanks).
QString shownText(const Fixture &f)
{
    // toRawText separates blocks with U+2029, so only that character is turned back into a
    // newline. Expected strings can then be written with "\n" and every other character is
    // compared untouched.
    return child<QPlainTextEdit>(f.messageWindow(), "messageView")
        ->document()
        ->toRawText()
        .replace(QChar::ParagraphSeparator, u'\n');
}
void setEditor(const Fixture &f, const QString &text)
{
    // Replaces the whole editor text. The message window does not follow until the next firing
    // copies it.
    child<QPlainTextEdit>(f.mainWindow(), "messageEdit")->setPlainText(text);
}
void setTime(const Fixture &f, QTime t)
{
    child<QTimeEdit>(f.mainWindow(), "timePicker")->setTime(t);
}
// Runs a check when the watched object gets an event of one type, before it handles it.
class EventWatch : public QObject {
public:
    // The watched object must outlive the watch, since the destructor calls through the raw
    // pointer. A local watch on a window of the fixture meets this, as the fixture goes only in
    // cleanup().
    EventWatch(QObject *watched, QEvent::Type type, std::function<void()> check)
        : m_watched(watched), m_type(type), m_check(std::move(check))
    {
        watched->installEventFilter(this);
    }
    ~EventWatch() override { m_watched->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_watched && event->type() == m_type)
            m_check();
        // False passes the event on, so the watched object still handles it as usual. True would
        // swallow it, and a window would miss its own Show event.
        return false;
    }

private:
    QObject *m_watched;
    QEvent::Type m_type;
    // Runs in the middle of event delivery, so whatever it captures by reference has to be
    // declared before the watch and live longer.
    std::function<void()> m_check;
};
} // namespace

// Each test starts a fresh Fixture, sets the picker and feeds clock readings through tickAt. A
// firing is counted by the triggered signal of openFilesAction and seen in the message window.
class ReminderTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

private slots:
    // Runs before each test function and each data row, so no set time or last tick carries over.
    // start() is left to the tests because firingDuringStartUp has to hook the message boxes
    // first.
    void init() { f = std::make_unique<Fixture>(); }
    // Destroys the old fixture before init() builds the next one. Assigning in init() alone would
    // construct the new one while the old is still alive.
    void cleanup() { f.reset(); }

    void captionEveryTick()
    {
        f->start("x");
        QCOMPARE(f->mainWindow()->windowTitle(), QString("Form1"));
        f->tickAt(QTime(9, 5, 7));
        QCOMPARE(f->mainWindow()->windowTitle(), QString("Current time: 09:05:07"));
        // 999 ms are cut off, not rounded up: the caption stays at 23:59:59.
        f->tickAt(QTime(23, 59, 59, 999));
        QCOMPARE(f->mainWindow()->windowTitle(), QString("Current time: 23:59:59"));
        // The picker still stands at midnight, which the jump from 09:05:07 to 23:59:59 does not
        // cross, so nothing fires.
        QVERIFY(!f->messageWindow()->isVisible());
    }

    // Hidden in the tray the ticks go on; whichever way the window comes back, it comes
    // with the caption of the last tick, already there when it is shown.
    void captionRightTheMomentTheWindowShows_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a double-click on the tray icon brings it back") << "tray";
        QTest::newRow("the tray menu's Show brings it back") << "menu";
        QTest::newRow("a firing brings it back") << "firing";
    }
    void captionRightTheMomentTheWindowShows()
    {
        QFETCH(QString, how);
        f->start("x");
        f->tickAt(QTime(8, 0, 0));
        f->mainWindow()->hideToTray();
        QVERIFY(!f->mainWindow()->isVisible());
        // One second after the last hidden tick: the two ticks below fire nothing, and only the
        // "firing" row goes on to reach 09:05:08.
        setTime(*f, QTime(9, 5, 8));
        f->tickAt(QTime(9, 5, 6));
        f->tickAt(QTime(9, 5, 7));

        QStringList captionsAtShow;
        // The caption is read as the Show event arrives. Reading it only afterwards would also
        // pass if the window appeared with the stale 08:00:00 and was corrected a moment later.
        EventWatch watch(f->mainWindow(), QEvent::Show, [&] { captionsAtShow << f->mainWindow()->windowTitle(); });
        if (how == "tray")
            emit fakes::Tray::last->doubleClicked();
        else if (how == "menu")
            child<QAction>(f->mainWindow(), "showAction")->trigger();
        else
            f->tickAt(QTime(9, 5, 8));
        QVERIFY(f->mainWindow()->isVisible());
        // In the firing row the tick that brings the window back is itself the last one, so its
        // own time must already be in the caption when the window shows.
        const QString expected = how == "firing" ? "Current time: 09:05:08" : "Current time: 09:05:07";
        // A list of one entry also proves that the window was shown exactly once.
        QCOMPARE(captionsAtShow, QStringList{expected});
        QCOMPARE(f->mainWindow()->windowTitle(), expected);
        // And from then on every tick again.
        f->tickAt(QTime(9, 5, 9));
        QCOMPARE(f->mainWindow()->windowTitle(), QString("Current time: 09:05:09"));
    }

    void clockTimer()
    {
        f->start("x");
        QVERIFY(child<QTimer>(f->mainWindow(), "clock")->isActive());
        // Less than a second, so ticks on schedule skip no second. The price is that now and then
        // two fall into the same one, such as 10:00:00.002 and 10:00:00.997.
        QCOMPARE(child<QTimer>(f->mainWindow(), "clock")->interval(), 995);
        // A coarse timer may be off by 5 percent, about 50 ms here, which could stretch the step
        // beyond a second.
        QCOMPARE(child<QTimer>(f->mainWindow(), "clock")->timerType(), Qt::PreciseTimer);
        // The real timer drives the caption.
        f->clock.now = QTime(10, 11, 12);
        // No tickAt here: the wait runs the event loop, and the timer must go off by itself and
        // read the fake clock. 3000 ms leaves room for three intervals.
        QTRY_COMPARE_WITH_TIMEOUT(f->mainWindow()->windowTitle(), QString("Current time: 10:11:12"), 3000);
    }

    void firesOnlyAtTheSetSecond()
    {
        f->start("Take the pills");
        QSignalSpy runs(child<QAction>(f->mainWindow(), "openFilesAction"), &QAction::triggered);
        setTime(*f, QTime(14, 30, 0));
        // 02:30 would match 14:30 on a twelve-hour clock, and 14:29:59.999 would match if the
        // reading were rounded to the nearest second.
        for (const QTime t : {QTime(2, 30, 0), QTime(14, 29, 59, 999)})
            f->tickAt(t);
        QCOMPARE(runs.size(), 0);
        QVERIFY(!f->messageWindow()->isVisible());
        f->tickAt(QTime(14, 30, 0, 700)); // milliseconds do not matter
        QCOMPARE(runs.size(), 1);
        QVERIFY(f->messageWindow()->isVisible());
        QCOMPARE(shownText(*f), QString("Take the pills"));
        // 995 ms after the firing tick, the next regular reading. The set second has been seen, so
        // it must not count as skipped.
        f->tickAt(QTime(14, 30, 1, 695));
        QCOMPARE(runs.size(), 1);
    }

    // A set second that no tick saw fires once, at the first tick after it; the ticks are
    // wall-clock readings, and "x" marks each tick that fires.
    void skippedSecondFiresOnce_data()
    {
        QTest::addColumn<QTime>("set");
        // Each reading is a day of the month and a time. The day matters where a gap runs past
        // midnight.
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QString>("fired");
        const QTime ten(10, 0, 0);
        QTest::newRow("stalled three seconds across the set second")
            << ten << QStringList{"05 09:59:58.600", "05 09:59:59.595", "05 10:00:02.700", "05 10:00:03.695"} << "..x.";
        QTest::newRow("suspended for an hour across it")
            << ten << QStringList{"05 09:40:00.000", "05 09:40:00.995", "05 10:40:01.100", "05 10:40:02.095"} << "..x.";
        // By time of day alone 07:15 is earlier than 23:10 and would look like a clock set back.
        // With the dates, 06:30 on the 6th lies between the two readings.
        QTest::newRow("suspended over night")
            << QTime(6, 30, 0) << QStringList{"05 23:10:00.000", "06 07:15:00.000", "06 07:15:00.995"} << ".x.";
        QTest::newRow("clock set forward five seconds across it")
            << ten << QStringList{"05 09:59:57.000", "05 09:59:57.995", "05 10:00:02.990", "05 10:00:03.985"} << "..x.";
        QTest::newRow("clock set forward past midnight to a midnight reminder")
            << QTime(0, 0, 0) << QStringList{"05 23:59:58.500", "06 00:00:03.000", "06 00:00:03.995"} << ".x.";
        // The step back from 10:00:01.195 to 09:59:58.000 fires nothing itself. The clock then
        // runs up to 10:00:00 a second time, and that pass fires as the first did.
        QTest::newRow("clock set back over it fires again")
            << ten << QStringList{"05 10:00:00.200", "05 10:00:01.195", "05 09:59:58.000",
                                  "05 09:59:58.995", "05 09:59:59.990", "05 10:00:00.985"}
            << "x....x";
        // A gap counts only if it contains the set second: the one ending at 09:59:59.500 stops
        // half a second short.
        QTest::newRow("stalled before it fires nothing early")
            << ten << QStringList{"05 09:59:50.000", "05 09:59:55.000", "05 09:59:59.500", "05 10:00:00.495"} << "...x";
        QTest::newRow("two ticks in the set second fire twice")
            << ten << QStringList{"05 09:59:59.007", "05 10:00:00.002", "05 10:00:00.997", "05 10:00:01.992"} << ".xx.";
    }
    void skippedSecondFiresOnce()
    {
        QFETCH(QTime, set);
        QFETCH(QStringList, ticks);
        QFETCH(QString, fired);
        f->start("x");
        child<QTimer>(f->mainWindow(), "clock")->stop(); // only these ticks
        QSignalSpy runs(child<QAction>(f->mainWindow(), "openFilesAction"), &QAction::triggered);
        setTime(*f, set);
        QString seen;
        for (const QString &tick : ticks) {
            // Counting before and after each tick ties a firing to the tick that caused it. This
            // relies on the action being triggered before tickAt returns.
            const qsizetype before = runs.size();
            // "06 07:15:00.000" becomes 2024-03-06 07:15:00.000.
            f->tickAt(QDateTime::fromString("2024-03-" + tick, "yyyy-MM-dd HH:mm:ss.zzz"));
            seen += runs.size() > before ? 'x' : '.';
        }
        QCOMPARE(seen, fired);
    }

    // Through the changes to and from daylight-saving time as the time zone database has
    // them, a tick every 995 ms: a time the spring change skips fires once just after it,
    // a time in the hour the autumn change repeats fires in both passes.
    void daylightSaving_data()
    {
        QTest::addColumn<QTime>("set");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QStringList>("firings"); // local time and offset from UTC in hours
        // The trailing Z makes these UTC instants. A local 02:30 on the autumn day would be
        // ambiguous, as it comes twice.
        auto utc = [](const char *text) { return QDateTime::fromString(text, Qt::ISODate); };
        // Local time goes from 01:59:59 to 03:00:00 at 01:00 UTC. The readings 4.975 s and 5.970 s
        // after the start are 01:59:59.975 and 03:00:00.970, so the skipped 02:30 fires at the
        // second of them.
        QTest::newRow("spring forward over 02:30, a time that never comes")
            << QTime(2, 30, 0) << utc("2024-03-31T00:59:55Z") << utc("2024-03-31T01:00:10Z")
            << QStringList{"03:00:00 +2"};
        QTest::newRow("spring forward, 03:00:05 comes as usual")
            << QTime(3, 0, 5) << utc("2024-03-31T00:59:55Z") << utc("2024-03-31T01:00:10Z")
            << QStringList{"03:00:05 +2"};
        // 00:30 UTC is 02:30 at +2 and 01:30 UTC is 02:30 at +1. The step back at 01:00 UTC, from
        // 02:59:59 to 02:00:00, adds no firing.
        QTest::newRow("fall back, 02:30 comes twice")
            << QTime(2, 30, 0) << utc("2024-10-27T00:29:55Z") << utc("2024-10-27T01:30:10Z")
            << QStringList{"02:30:00 +2", "02:30:00 +1"};
        // 02:59:59 at +2 is followed by 02:00:00 at +1, so 03:00:05 is first reached at 02:00:05
        // UTC.
        QTest::newRow("fall back, 03:00:05 comes once") << QTime(3, 0, 5) << utc("2024-10-27T00:59:55Z")
                                                        << utc("2024-10-27T02:00:10Z") << QStringList{"03:00:05 +1"};
    }
    void daylightSaving()
    {
        QFETCH(QTime, set);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QStringList, firings);
        const QTimeZone berlin("Europe/Berlin");
        QVERIFY2(berlin.isValid(), "the time zone database (Debian package tzdata) is needed");
        f->start("x");
        child<QTimer>(f->mainWindow(), "clock")->stop();
        setTime(*f, set);
        QStringList fired;
        QDateTime reading;
        connect(child<QAction>(f->mainWindow(), "openFilesAction"), &QAction::triggered, [&] {
            // The offset tells apart two firings with the same local time: 7200 seconds give "+2",
            // 3600 give "+1".
            fired << reading.toString("HH:mm:ss")
                         + QString(" %1%2")
                               .arg(reading.offsetFromUtc() < 0 ? '-' : '+')
                               .arg(qAbs(reading.offsetFromUtc()) / 3600);
        });
        // Steps through real instants and converts each one, so the ticks stay 995 ms apart while
        // the local time jumps.
        for (QDateTime instant = from; instant < to; instant = instant.addMSecs(995)) {
            // Set before the tick, because the lambda above reads it while tickAt is still
            // running.
            reading = instant.toTimeZone(berlin);
            f->tickAt(reading);
        }
        QCOMPARE(fired, firings);
    }

    // Restored from the tray, then the window refilled and shown, then Run.
    void firingOrder()
    {
        f->start("order");
        QStringList steps;
        // With the main window as context the connection ends with that window, so the lambda
        // cannot be called later with its captured list gone.
        connect(&Fixture::app(), &quillo::platform::Application::restored, f->mainWindow(),
                [&] { steps << "restored"; });
        connect(child<QAction>(f->mainWindow(), "openFilesAction"), &QAction::triggered, [&] {
            // Visibility and text are taken at the moment of Run, so one string proves that the
            // window was both refilled and shown before it.
            steps << QString("run, window %1 with \"%2\"")
                         .arg(f->messageWindow()->isVisible() ? "shown" : "hidden", shownText(*f));
        });
        setTime(*f, QTime(8, 0, 0));
        f->mainWindow()->hideToTray();
        QVERIFY(!f->mainWindow()->isVisible());
        f->tickAt(QTime(8, 0, 0));
        QCOMPARE(steps, (QStringList{"restored", "run, window shown with \"order\""}));
        QVERIFY(f->mainWindow()->isVisible());
        QVERIFY(Fixture::app().taskbarEntry()->isVisible());
    }

    void twoTicksInTheSetSecondFireTwice()
    {
        f->start("first");
        QSignalSpy runs(child<QAction>(f->mainWindow(), "openFilesAction"), &QAction::triggered);
        setTime(*f, QTime(7, 0, 0));
        // 2 ms and 997 ms past the second are one timer interval apart, so two real ticks can fall
        // like this.
        f->tickAt(QTime(7, 0, 0, 2));
        setEditor(*f, "changed");
        QCOMPARE(shownText(*f), QString("first")); // copied at firing time only
        f->tickAt(QTime(7, 0, 0, 997));
        QCOMPARE(runs.size(), 2);
        QCOMPARE(shownText(*f), QString("changed"));
    }

    void whatTheWindowShows_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("lines") << "one\ntwo"
                               << "one\ntwo";
        // One final newline ends the last line and is dropped; the next row shows that a second
        // one stays as an empty line.
        QTest::newRow("final break not a line") << "one\n"
                                                << "one";
        QTest::newRow("two final breaks") << "one\n\n"
                                          << "one\n";
        const QString euro = QString::fromUtf8("€");
        // In UTF-8 the line is 2 + 1666 x 3 = 5000 bytes, and 2 + 1364 x 3 = 4094 of them are
        // shown. One more euro would make 4097. The cut falls between characters, and the next
        // line is unaffected.
        QTest::newRow("5000-byte line of euros")
            << QString("ab") + euro.repeated(1666) + "\nnext" << QString("ab") + euro.repeated(1364) + "\nnext";
        QTest::newRow("no-break space kept") << QString::fromUtf8("a\u00a0b") << QString::fromUtf8("a\u00a0b");
    }
    void whatTheWindowShows()
    {
        QFETCH(QString, editor);
        QFETCH(QString, shown);
        f->start("x");
        setEditor(*f, editor);
        setTime(*f, QTime(12, 0, 0));
        f->tickAt(QTime(12, 0, 0));
        QCOMPARE(shownText(*f), shown);
    }

    void midnightByDefault()
    {
        // The picker is not set here, so the reminder stands at its start-up time.
        f->start("midnight");
        QSignalSpy runs(child<QAction>(f->mainWindow(), "openFilesAction"), &QAction::triggered);
        f->tickAt(QTime(23, 59, 59));
        QCOMPARE(runs.size(), 0);
        f->tickAt(QTime(0, 0, 0));
        QCOMPARE(runs.size(), 1);
        QCOMPARE(shownText(*f), QString("midnight"));
    }

    // A reminder due while start-up waits on the load error box fires once the window exists.
    void firingDuringStartUp()
    {
        // no default.msg: the load error box holds start-up
        f->boxes.onShow = [&] {
            // The box appears before the message window is created, so the firing below has
            // nothing to show itself in yet and must be kept until there is.
            QVERIFY(!f->messageWindow());
            f->tickAt(QTime(0, 0, 0));
        };
        // Returns only after the box has been answered, so the tick in onShow happens inside this
        // call.
        f->start();
        QCOMPARE(f->boxes.shown.size(), 1);
        QVERIFY(f->messageWindow()->isVisible());
        QCOMPARE(shownText(*f), QString(" New message"));
    }

    void firingWhileAboutIsOpen()
    {
        f->start("during About");
        setTime(*f, QTime(16, 0, 0));
        bool shownWhileModal = false;
        // Queued before the action is triggered, since trigger() does not return while the About
        // box is open. The lambda runs in the box's own event loop and has to close it, or the
        // test would hang.
        QTimer::singleShot(50, [&] {
            f->tickAt(QTime(16, 0, 0));
            shownWhileModal = f->aboutBox()->isVisible() && f->messageWindow()->isVisible();
            f->aboutBox()->reject();
        });
        child<QAction>(f->mainWindow(), "aboutAction")->trigger();
        QVERIFY(shownWhileModal);
        QCOMPARE(shownText(*f), QString("during About"));
    }

    void messageWindowSettings()
    {
        f->start("x");
        QWidget *window = f->messageWindow();
        auto *clientArea = child<QWidget>(window, "clientArea");
        auto *bevel = child<QWidget>(window, "bevel");
        auto *messageView = child<QPlainTextEdit>(window, "messageView");
        auto *okButton = child<QPushButton>(window, "okButton");
        QCOMPARE(f->messageWindow()->size(), QSize(527, 223));
        // One pixel of the window is left on each side: 527 - 2 = 525 and 223 - 2 = 221.
        QCOMPARE(clientArea->geometry(), QRect(1, 1, 525, 221));
        QVERIFY(f->messageWindow()->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(f->messageWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(f->messageWindow()->palette().color(QPalette::Window), QColor(0, 0, 128));
        QVERIFY(f->messageWindow()->autoFillBackground());
        QCOMPARE(bevel->geometry(), QRect(2, 184, 521, 17));
        QCOMPARE(messageView->geometry(), QRect(2, 2, 521, 177));
        QVERIFY(messageView->isReadOnly());
        QCOMPARE(messageView->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(messageView->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(messageView->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(messageView->frameShape(), QFrame::NoFrame);
        QCOMPARE(messageView->font().pixelSize(), 16);
        QVERIFY(messageView->font().bold());
        // QFontInfo describes the font really used, not the one asked for, so this fails if a
        // proportional font was substituted.
        QVERIFY(QFontInfo(messageView->font()).fixedPitch());
        QCOMPARE(messageView->palette().color(QPalette::Text), QColor(0, 0, 0));
        QCOMPARE(okButton->geometry(), QRect(450, 191, 75, 26));
        QCOMPARE(okButton->text(), QString("OK"));
        QVERIFY(!okButton->icon().isNull());
        QVERIFY(okButton->isDefault());
        // isVisible() would be false for any child of a window not yet shown; isHidden() tells
        // that the button itself is hidden.
        QVERIFY(okButton->isHidden());
        QVERIFY(!child<QTimer>(f->messageWindow(), "okDelay")->isActive());
        QCOMPARE(child<QTimer>(f->messageWindow(), "okDelay")->interval(), 5000);
    }

    void centredOnTheDesktopOnce()
    {
        f->start("x");
        setTime(*f, QTime(6, 0, 0));
        f->tickAt(QTime(6, 0, 0));
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QSize desktop = screen->virtualGeometry().size();
        // On a desktop of 1024 x 768 this gives (248, 272). On one smaller than the window the
        // difference is negative, and qMax keeps the top left corner on the desktop.
        QCOMPARE(f->messageWindow()->pos(),
                 QPoint(qMax(0, (desktop.width() - 527) / 2), qMax(0, (desktop.height() - 223) / 2)));
        // Shown by hand to save the five-second wait.
        child<QPushButton>(f->messageWindow(), "okButton")->show();
        child<QPushButton>(f->messageWindow(), "okButton")->click();
        f->messageWindow()->move(10, 20);
        // A second tick in the set second fires again, which here shows the window anew without
        // moving it back to the centre.
        f->tickAt(QTime(6, 0, 0));
        QCOMPARE(f->messageWindow()->pos(), QPoint(10, 20));
    }

    // A large message shows its beginning at once and the rest right after; OK lets it go.
    void largeMessageShownAndLetGo()
    {
        QString text;
        for (int i = 0; i < 40'000; ++i)
            text += QStringLiteral("line %1 of a long reminder\n").arg(i);
        f->start("x");
        setEditor(*f, text);
        setTime(*f, QTime(6, 0, 0));
        f->tickAt(QTime(6, 0, 0));
        QVERIFY(f->messageWindow()->isVisible());
        QVERIFY(shownText(*f).startsWith("line 0 of a long reminder\nline 1 of"));
        // The wait lets the event loop add the rest. The last newline is chopped because the
        // window does not show a final break as a line.
        QTRY_COMPARE_WITH_TIMEOUT(shownText(*f), text.chopped(1), 20000);
        child<QPushButton>(f->messageWindow(), "okButton")->show();
        child<QPushButton>(f->messageWindow(), "okButton")->click();
        QVERIFY(!f->messageWindow()->isVisible());
        QCOMPARE(shownText(*f), QString());
        // The editor keeps its text for the next time.
        QCOMPARE(child<QPlainTextEdit>(f->mainWindow(), "messageEdit")->toPlainText(), text);
    }

    void okButtonAfterFiveSeconds()
    {
        f->start("x");
        setTime(*f, QTime(6, 0, 0));
        QElapsedTimer elapsed;
        // Started before the firing, so the time measured is never shorter than the button's
        // delay.
        elapsed.start();
        f->tickAt(QTime(6, 0, 0));
        QPushButton *ok = child<QPushButton>(f->messageWindow(), "okButton");
        QVERIFY(child<QTimer>(f->messageWindow(), "okDelay")->isActive());
        QTest::qWait(4000);
        // On a busy machine the wait may overrun so far that the button is rightly there already;
        // the check is then left out.
        if (elapsed.elapsed() < 4500)
            QVERIFY(ok->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(ok->isVisible(), 4000);
        // Allows the 5000 ms timer to go off 5 percent early, as Qt permits for coarse timers.
        QVERIFY(elapsed.elapsed() >= 4750);

        ok->click();
        QVERIFY(!f->messageWindow()->isVisible());
        // The timer runs on: at the next firing the button is there at once.
        QVERIFY(child<QTimer>(f->messageWindow(), "okDelay")->isActive());
        f->tickAt(QTime(6, 0, 0));
        QVERIFY(f->messageWindow()->isVisible());
        // The button was not hidden again by OK or by the new firing, so there is no second wait.
        QVERIFY(ok->isVisible());
    }

    void keysOnTheMessageWindow()
    {
        f->start("x");
        setTime(*f, QTime(6, 0, 0));
        f->tickAt(QTime(6, 0, 0));
        QVERIFY(Fixture::activate(f->messageWindow()));
        QTest::keyClick(f->messageWindow(), Qt::Key_Escape);
        QTest::keyClick(f->messageWindow(), Qt::Key_Return);
        QVERIFY(f->messageWindow()->isVisible()); // nothing closes it while OK is hidden

        // Stands in for the five-second delay. From here Return presses the default button, while
        // Escape still does nothing.
        f->messageWindow()->showOkButton();
        QTest::keyClick(f->messageWindow(), Qt::Key_Escape);
        QVERIFY(f->messageWindow()->isVisible());
        QTest::keyClick(f->messageWindow(), Qt::Key_Return);
        QVERIFY(!f->messageWindow()->isVisible());

        // The program's keys work here too.
        f->tickAt(QTime(6, 0, 0));
        QVERIFY(Fixture::activate(f->messageWindow()));
        QTest::keyClick(f->messageWindow(), Qt::Key_F1);
        QCOMPARE(f->opener.paths(), QStringList{"help/index.html"});
        QTest::keyClick(f->messageWindow(), Qt::Key_F2);
        QVERIFY(!f->messageWindow()->isVisible() && !f->mainWindow()->isVisible());
    }

    void messageCannotBeEdited()
    {
        f->start("fixed");
        setTime(*f, QTime(6, 0, 0));
        f->tickAt(QTime(6, 0, 0));
        QVERIFY(Fixture::activate(f->messageWindow()));
        QPlainTextEdit *memo = child<QPlainTextEdit>(f->messageWindow(), "messageView");
        // The view takes focus only by a click, and the mouse events of a scroll area go to its
        // viewport.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        QTest::keyClicks(memo, "typed");
        QTest::keyClick(memo, Qt::Key_End);
        QCOMPARE(memo->toPlainText(), QString("fixed"));
    }
};

QUILLO_FORMS_TEST_MAIN(ReminderTest)
#include "tst_reminder.moc"
