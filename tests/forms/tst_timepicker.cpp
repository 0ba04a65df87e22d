// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's time picker as people use it: typed digits and separators, clicks
// into each field, Left/Right, Up/Down, the wheel and the spinner buttons, entered at
// start, by Tab and by Shift+Tab, in 24- and 12-hour locales; and what a screen reader
// is told of it on each of these.
#include "formstest.h"
#include "qtinternals.h"
#include "timeentry.h"
#include "timepicker.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

using fakes::Fixture;

namespace {

// What the picker told assistive tools, each event with what its interface read then.
struct Told {
    // Kept so that a test can pick out one kind of event, such as the last Focus or the first
    // ValueChanged, from everything told in between.
    QAccessible::Event type;
    QString name;        // the picker's, or a field's
    QVariant eventValue; // a value change's own value
    // Read from the interface while the event was being handled. A test compares it with the
    // event's own value, so a picker that told of a step before its interface had the new value
    // would be found out.
    QVariant value;
    QString description;
    // The interface's whole text at that moment. For the picker this is the full time, while the
    // value above is the current field's number alone.
    QString valueText;
};
// The update handler is a plain function pointer and cannot carry a test's state, so what it
// records goes into this list at namespace scope. startRecording() and cleanup() empty it, which
// keeps one row's events out of the next.
QList<Told> told;

// Copies everything out at once, because both the event and what its interface reads are of the
// moment: by the time a test looks, the picker may have moved on to another field.
void recordAccessibility(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    // The picker and each of its fields have the spin box role, so both are recorded and told
    // apart by name. Events from other widgets, such as the message editor taking the focus, are
    // dropped here, and so are events with no interface behind them.
    if (!iface || iface->role() != QAccessible::SpinBox)
        return;
    // The braces follow the order of Told's members. The two empty ones leave both values invalid
    // until the lines below find something to put there; an invalid value reads as 0 through
    // toInt().
    Told t{event->type(),
           iface->text(QAccessible::Name),
           {},
           {},
           iface->text(QAccessible::Description),
           iface->text(QAccessible::Value)};
    // The type must be checked before the cast: Qt carries the new value in a subclass of the
    // event that belongs to ValueChanged, and other event types have no such member.
    if (event->type() == QAccessible::ValueChanged)
        t.eventValue = static_cast<QAccessibleValueChangeEvent *>(event)->value();
    if (QAccessibleValueInterface *value = iface->valueInterface())
        t.value = value->currentValue();
    told.append(t);
}

// Records what the picker tells assistive tools from now on.
void startRecording()
{
    // Emptied before the handler goes in, so the list holds nothing from before this call. Tests
    // call this after setTime(), whose own value change would otherwise look like the result of a
    // key. cleanup() undoes both switches below.
    told.clear();
    quillo::platform::qtinternals::setAccessibilityActive(true);
    QAccessible::installUpdateHandler(recordAccessibility);
}

} // namespace

// Each test starts the whole program under one locale with startIn(), sets a time, plays a script
// of keys and clicks, and compares the picker with the row's expectation. Expected texts, field
// positions and field counts come from the core's functions through settings(), so the locale set
// by startIn() has to stay the default until the row ends. cleanup() runs after every row and
// takes the program, the recording, the clipboard and the locale back to where they were.
class TimePickerTest : public QObject {
    Q_OBJECT
    QLocale m_startLocale;
    // Owns the running program, one for each row. Resetting it in cleanup() takes the windows down
    // with it.
    std::unique_ptr<Fixture> f;
    // This pointer and the two below lead into the fixture's widgets and own nothing. They hold
    // good from startIn() until cleanup() resets the fixture.
    QTimeEdit *picker = nullptr;
    QLineEdit *field = nullptr;
    QPlainTextEdit *memo = nullptr;

    // The program started under a locale, its window active.
    void startIn(const QString &locale)
    {
        // The default locale has to be in place before the fixture is built, so that the program
        // finds it when it starts. settings() reads the same default later, which keeps the test's
        // expectations and the program on one clock format.
        QLocale::setDefault(QLocale(locale));
        f = std::make_unique<Fixture>();
        f->start(" New message");
        picker = child<QTimeEdit>(f->mainWindow(), "timePicker");
        memo = child<QPlainTextEdit>(f->mainWindow(), "messageEdit");
        // The line edit inside the time edit, where the text, the selection and the mouse clicks
        // are. Key presses go to whichever widget has the focus instead.
        field = picker->findChild<QLineEdit *>();
        QVERIFY2(field, "the picker has no text field");
        // play() sends its keys to the application's focus widget, and there is one only while a
        // window is active.
        QVERIFY(Fixture::activate(f->mainWindow()));
    }

    // Worked out anew on each call from the default locale, so it is right for a row only after
    // startIn() has set that row's locale.
    quillo::TimeSettings settings() const { return quillo::timeSettingsFromLocale(QLocale()); }

    // The middle of a field's text in the picker, where a person would click.
    QPoint middleOf(int index) const
    {
        // The spans depend on the time shown as well as on the locale: in Finnish 9:05:59 has a
        // one-character hour, and the later fields start one character further left than at
        // 14:30:45. Fields count from the left of the text, so 0 is the hours in German but the
        // designator in Korean.
        const QList<quillo::TextSpan> spans = quillo::timeFieldSpans(picker->time(), settings());
        const quillo::TextSpan span = spans.at(index);
        const QString text = field->text();
        const QFontMetrics metrics(field->font());
        // The width of all the text before the field, behind the fixed inset and the text margin.
        // Suppose digits are 7 px wide, a colon 3 px and the margin 0: for field 1 of 14:30:45 the
        // text before is "14:", 17 px, so left is 19. Half of "30" is 7 more, and the click lands
        // at 26. The widths come from the field's own font, since another font would put the click
        // in a neighbouring field.
        const int left = 2 + field->textMargins().left() + metrics.horizontalAdvance(text.left(span.start));
        return {left + metrics.horizontalAdvance(text.mid(span.start, span.length)) / 2, field->height() / 2};
    }

    // Asks the current style where it puts a button, with an option describing the picker as it
    // stands, so the clicks land right whatever style the test runs under. The rectangle is in the
    // picker's coordinates, which is why the spinner clicks go to the picker and the field clicks
    // to its line edit.
    QRect spinButton(QStyle::SubControl which) const
    {
        QStyleOptionSpinBox option;
        option.initFrom(picker);
        option.rect = picker->rect();
        option.frame = picker->hasFrame();
        option.buttonSymbols = picker->buttonSymbols();
        // All four parts are named, so that the style lays out the complete spin box before it is
        // asked for the one part wanted.
        option.subControls =
            QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        return picker->style()->subControlRect(QStyle::CC_SpinBox, &option, which, picker);
    }

    // A wheel notch over the picker's text. The text field passes wheel events on to the
    // picker, which only the real desktop test can show: an event sent here is never
    // spontaneous, so it would stop at the field.
    void wheel(int notches)
    {
        // A child's geometry is given in its parent's coordinates, so this point fits the picker,
        // which is where the event is sent.
        const QPoint at = field->geometry().center();
        // Qt counts 120 units to a wheel notch: 1 gives +120, a step up, and -1 gives -120, a step
        // down. The pixel delta stays empty, as with an ordinary wheel.
        QWheelEvent event(at, picker->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker, &event);
    }

    // Plays a script: characters are typed into whatever has the focus; {Name} is a key
    // (Left, Right, Home, End, Up, Down, PgUp, PgDn, Back, Tab, Backtab, Ctrl+C, Ctrl+V),
    // {Paste text} the text pasted from the clipboard, {Click N} a click
    // into field N, {Wheel+}/{Wheel-} a wheel notch over the picker, {Spin+}/{Spin-} a
    // click on a spinner button.
    void play(const QString &script)
    {
        // Backtab is missing here because it is sent together with Shift, in a branch of its own
        // below.
        static const QHash<QString, Qt::Key> keys{
            {"Left", Qt::Key_Left},      {"Right", Qt::Key_Right}, {"Home", Qt::Key_Home},   {"End", Qt::Key_End},
            {"Up", Qt::Key_Up},          {"Down", Qt::Key_Down},   {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown},
            {"Back", Qt::Key_Backspace}, {"Tab", Qt::Key_Tab}};
        static const QHash<QString, Qt::Key> controlKeys{{"Ctrl+C", Qt::Key_C}, {"Ctrl+V", Qt::Key_V}};
        for (qsizetype i = 0; i < script.size(); ++i) {
            // Looked up again for every character and token, because a script can move the focus:
            // in {End}{Tab}{Backtab} the last key has to go to the widget that {Tab} reached, not
            // to the picker.
            QWidget *focus = QApplication::focusWidget();
            QVERIFY2(focus, "nothing has the keyboard focus");
            if (script.at(i) != u'{') {
                // keyClick() takes a plain char, so scripts type Latin-1 characters only. The
                // Korean designators are therefore typed as a and p.
                QTest::keyClick(focus, script.at(i).toLatin1());
                continue;
            }
            // Every opening brace needs its closing one. In "{Up}7" the brace is at 0 and its end
            // at 3, so the token is the two characters from 1, "Up". Setting i to 3 lets the
            // loop's own step go on to the 7.
            const qsizetype end = script.indexOf(u'}', i);
            const QString token = script.mid(i + 1, end - i - 1);
            i = end;
            if (token.startsWith("Paste ")) {
                // "Paste " and "Click " are both six characters long, so mid(6) leaves the
                // argument. The clipboard is filled just before the key, replacing anything an
                // earlier {Ctrl+C} in the script had put there.
                QGuiApplication::clipboard()->setText(token.mid(6));
                QTest::keySequence(focus, QKeySequence::Paste);
            } else if (token.startsWith("Click "))
                QTest::mouseClick(field, Qt::LeftButton, {}, middleOf(token.mid(6).toInt()));
            else if (token == "Wheel+" || token == "Wheel-")
                wheel(token.endsWith('+') ? 1 : -1);
            else if (token == "Spin+")
                QTest::mouseClick(picker, Qt::LeftButton, {}, spinButton(QStyle::SC_SpinBoxUp).center());
            else if (token == "Spin-")
                QTest::mouseClick(picker, Qt::LeftButton, {}, spinButton(QStyle::SC_SpinBoxDown).center());
            else if (token == "Backtab")
                QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
            else if (keys.contains(token))
                QTest::keyClick(focus, keys.value(token));
            else if (controlKeys.contains(token))
                QTest::keyClick(focus, controlKeys.value(token), Qt::ControlModifier);
            else
                QFAIL(qPrintable("unknown key in the script: " + token));
        }
    }

    // Gets the picker ready: holding a time, entered the way the row says.
    void enter(const QString &how)
    {
        // Nothing is moved here: the check holds the program to giving the picker the focus when
        // it starts, which the rows' scripts then build on.
        if (how == "start") {
            QCOMPARE(QApplication::focusWidget(), picker);
        } else if (how == "tab" || how == "backtab") {
            // The editor gets the focus for a reason other than Tab, so that the key played next
            // is the one way into the picker being tested. Both Tab and Shift+Tab from the editor
            // must arrive there, and the checks on either side make sure the focus really moved.
            memo->setFocus(Qt::OtherFocusReason);
            QCOMPARE(QApplication::focusWidget(), memo);
            play(how == "tab" ? "{Tab}" : "{Backtab}");
            QCOMPARE(QApplication::focusWidget(), picker);
        } else if (how == "from the editor") {
            // The focus stays in the editor, so the script has to begin with a click. A digit
            // played first would be typed into the message.
            memo->setFocus(Qt::OtherFocusReason);
        } else {
            // A misspelt word in a row fails the test here instead of running the script from the
            // wrong place.
            QFAIL(qPrintable("unknown way in: " + how));
        }
    }

private slots:
    // Taken once, before any row has changed the default, so that cleanup() has the true one to go
    // back to.
    void initTestCase() { m_startLocale = QLocale(); }
    void cleanup()
    {
        // The handler goes first, while the widgets still exist. If it stayed in until the fixture
        // was gone, events raised while the windows are taken down could reach it, and it would
        // question widgets that are half destroyed.
        QAccessible::installUpdateHandler(nullptr);
        quillo::platform::qtinternals::setAccessibilityActive(false);
        told.clear();
        f.reset();
        QGuiApplication::clipboard()->clear(); // no row pastes what an earlier one copied
        QLocale::setDefault(m_startLocale);
    }

    void entry_data()
    {
        // Each row is a locale, the time the picker holds, the way in, the script, and the time it
        // must hold afterwards. entry() fetches the columns by these names.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QTime>("expected");

        // The three fields of the second time all differ, so a digit that lands in the wrong
        // field, or a field that should have been left alone, shows in the result. Midnight serves
        // the rows that type a time in full.
        const QTime zero(0, 0, 0), other(10, 20, 30);
        // Typing alone is the core's (tests/core/tst_timeentry): here, what the widget adds
        // to it (clicks, Tab, Home and End, Page Up, the wheel, the spinner, paste) and one
        // typed time per kind of clock, through the keyboard.
        const QStringList twentyFour{"C", "de_DE"};
        for (const QString &l : twentyFour) {
            const QByteArray p = l.toLatin1() + ": ";
            // Two digits fill a field and typing goes on in the next one, so no separator is
            // needed: 11, then 22, then 33.
            QTest::newRow(p + "clicked into the hours, typed 112233") << l << zero << "start"
                                                                      << "{Click 0}112233" << QTime(11, 22, 33);
            QTest::newRow(p + "clicked into the minutes, typed 45") << l << zero << "start"
                                                                    << "{Click 1}45" << QTime(0, 45, 0);
            QTest::newRow(p + "typed 14:30:00 with the hours selected") << l << zero << "start"
                                                                        << "14:30:00" << QTime(14, 30, 0);
            QTest::newRow(p + "Shift+Tab into the picker, typed 08:03:19") << l << zero << "backtab"
                                                                           << "08:03:19" << QTime(8, 3, 19);
            // Four digits fill the hours and the minutes. The seconds were not reached and keep
            // their 30.
            QTest::newRow(p + "Tab into the picker, typed 0830") << l << other << "tab"
                                                                 << "0830" << QTime(8, 30, 30);
            QTest::newRow(p + "clicked from the editor into the seconds, typed 7") << l << other << "from the editor"
                                                                                   << "{Click 2}7" << QTime(10, 20, 7);
            // A single digit counts as soon as it is typed, giving 05. The colon then ends the
            // field, and the seconds stay at 30.
            QTest::newRow(p + "clicked into the minutes of another time, typed 5 and a colon")
                << l << other << "start"
                << "{Click 1}5:" << QTime(10, 5, 30);
            // The colon ends the hours after one digit. Without it the 9 would still wait for a
            // second digit, and the 5 would be taken as part of the hours instead of the minutes.
            QTest::newRow(p + "clicked into the hours of another time, typed 9:5") << l << other << "start"
                                                                                   << "{Click 0}9:5" << QTime(9, 5, 30);
            QTest::newRow(p + "End selects the seconds") << l << other << "start"
                                                         << "{End}9" << QTime(10, 20, 9);
            QTest::newRow(p + "Home after a click selects the hours") << l << other << "start"
                                                                      << "{Click 2}{Home}7" << QTime(7, 20, 30);
            // Fields wrap on their own and carry nothing over: after 59 come 00 seconds, and the
            // minute stays 20.
            QTest::newRow(p + "wheel up on clicked seconds wraps 59 to 00") << l << QTime(10, 20, 59) << "start"
                                                                            << "{Click 2}{Wheel+}" << QTime(10, 20, 0);
            QTest::newRow(p + "wheel down on clicked minutes wraps 00 to 59")
                << l << QTime(10, 0, 30) << "start"
                << "{Click 1}{Wheel-}" << QTime(10, 59, 30);
            QTest::newRow(p + "spinner up on clicked minutes") << l << QTime(10, 59, 30) << "start"
                                                               << "{Click 1}{Spin+}" << QTime(10, 0, 30);
            // With no click the picker is still in the hours, its first field here. Two steps down
            // from 0 go by way of 23 to 22.
            QTest::newRow(p + "spinner down on the hours") << l << zero << "start"
                                                           << "{Spin-}{Spin-}" << QTime(22, 0, 0);
            // The two steps make the hour 12. The 7 then starts the field afresh and gives 07; it
            // is not added to the digits the steps left there.
            QTest::newRow(p + "typing after stepping replaces the field") << l << other << "start"
                                                                          << "{Up}{Up}7" << QTime(7, 20, 30);
            // 55 and ten more is 65, which wraps within the minutes to 05. The hour stays 10.
            QTest::newRow(p + "Page Up steps by ten") << l << QTime(10, 55, 30) << "start"
                                                      << "{Click 1}{PgUp}" << QTime(10, 5, 30);
            // The 2 gives hour 02 and waits for a second digit. 25 is no hour, so the 5 is
            // dropped: it neither replaces the 2 nor slips into the minutes, which stay 20.
            QTest::newRow(p + "hour 25 keeps the 2") << l << other << "start"
                                                     << "25" << QTime(2, 20, 30);
            QTest::newRow(p + "pasted 14:30:00") << l << zero << "start"
                                                 << "{Paste 14:30:00}" << QTime(14, 30, 0);
            QTest::newRow(p + "pasted into the minutes") << l << other << "start"
                                                         << "{Click 1}{Paste 45}" << QTime(10, 45, 30);
            // A paste is taken whole or not at all: the good 14 in front does not reach the hours
            // when the rest cannot be read.
            QTest::newRow(p + "a paste with a letter in it changes nothing") << l << other << "start"
                                                                             << "{Paste 14:3x}" << other;
        }
        // Finnish: one-digit hour and '.' between the fields.
        QTest::newRow("fi_FI: typed 14:30:00") << "fi_FI" << zero << "start"
                                               << "14:30:00" << QTime(14, 30, 0);
        // Midnight's hour is the single character 0 here, so the click has a narrower target, yet
        // the field still takes two typed digits.
        QTest::newRow("fi_FI: clicked into one-digit hours, typed 112233") << "fi_FI" << zero << "start"
                                                                           << "{Click 0}112233" << QTime(11, 22, 33);
        QTest::newRow("fi_FI: clicked into the minutes, typed 30") << "fi_FI" << other << "start"
                                                                   << "{Click 1}30" << QTime(10, 30, 30);
        // The wrap at 59 once more, here with a one-digit hour in front that moves the seconds one
        // character to the left.
        QTest::newRow("fi_FI: clicked into the seconds, wheel up") << "fi_FI" << QTime(9, 5, 59) << "start"
                                                                   << "{Click 2}{Wheel+}" << QTime(9, 5, 0);
        // 12 hours, designator behind.
        const QString us = "en_US";
        QTest::newRow("en_US: clicked into the hours, typed 112233") << us << zero << "start"
                                                                     << "{Click 0}112233" << QTime(11, 22, 33);
        // The letter reaches the designator from the seconds, where 02 and 30 have left the caret,
        // so the seconds may be skipped. 2:30 becomes 14:30:00.
        QTest::newRow("en_US: typed 0230P") << us << zero << "start"
                                            << "0230P" << QTime(14, 30, 0);
        // Until the letter comes the digits are read in the afternoon the picker already holds,
        // 23:22:33. The a at the end turns that into 11:22:33.
        QTest::newRow("en_US: typed 11:22:33 a in the afternoon") << us << QTime(15, 0, 0) << "start"
                                                                  << "11:22:33 a" << QTime(11, 22, 33);
        QTest::newRow("en_US: Shift+Tab, typed 08:03:19") << us << zero << "backtab"
                                                          << "08:03:19" << QTime(8, 3, 19);
        QTest::newRow("en_US: clicked into the designator, typed p") << us << other << "start"
                                                                     << "{Click 3}p" << QTime(22, 20, 30);
        QTest::newRow("en_US: clicked into the designator, Up") << us << QTime(22, 20, 30) << "start"
                                                                << "{Click 3}{Up}" << QTime(10, 20, 30);
        // The designator has two values, so a step either way changes it to the other: down from
        // AM gives PM, 22:20:30.
        QTest::newRow("en_US: clicked into the designator, wheel down") << us << other << "start"
                                                                        << "{Click 3}{Wheel-}" << QTime(22, 20, 30);
        // The hour steps within its half of the day. After 11 AM comes 12 AM, which is midnight,
        // and not noon, because the designator is left alone.
        QTest::newRow("en_US: Up from 11 AM gives 12 AM") << us << QTime(11, 0, 0) << "start"
                                                          << "{Up}" << QTime(0, 0, 0);
        // 12 hours, designator in front.
        const QString ko = "ko_KR";
        QTest::newRow("ko_KR: typed p 2:30:00") << ko << zero << "start"
                                                << "p 2:30:00" << QTime(14, 30, 0);
        // The designator is field 0 in this locale, so the hours are field 1 and the seconds field
        // 3.
        QTest::newRow("ko_KR: clicked into the hours, typed 112233") << ko << zero << "start"
                                                                     << "{Click 1}112233" << QTime(11, 22, 33);
        QTest::newRow("ko_KR: clicked into the seconds, typed 5") << ko << other << "start"
                                                                  << "{Click 3}5" << QTime(10, 20, 5);
        QTest::newRow("ko_KR: clicked into the designator, Down") << ko << QTime(14, 0, 0) << "start"
                                                                  << "{Click 0}{Down}" << QTime(2, 0, 0);
        // Coming in backwards still lands on the first field, the designator, so the p is typed
        // there. 08 and 03 follow, giving 20:03:00.
        QTest::newRow("ko_KR: Shift+Tab, typed p0803") << ko << zero << "backtab"
                                                       << "p0803" << QTime(20, 3, 0);
        // The picker's own text, copied, pastes back over a changed time, wherever the caret
        // is: the first and the last field are stepped and the caret left in the last.
        for (const QString &l : {QString("C"), QString("de_DE"), us, ko, QString("fi_FI")}) {
            // An afternoon time with two digits throughout, one just after midnight with single
            // digits, and one at noon: the last two are where a 12-hour clock shows 12 and the
            // designator alone tells them apart.
            for (const QTime t : {QTime(22, 28, 17), QTime(0, 5, 9), QTime(12, 30, 0)}) {
                // Under C with 22:28:17 the steps give 23:28:18 before the paste brings the old
                // time back. In en_US the last field is the designator, so they give 11:28:17.
                // Either way the copy must hold the whole text, although only the minutes were
                // selected: 28 alone could not restore the other fields.
                QTest::addRow("%s: %s copied with Ctrl+C from the minutes, changed, pasted back with Ctrl+V",
                              qPrintable(l), qPrintable(t.toString()))
                    << l << t << "start"
                    << (l == ko ? "{Click 2}" : "{Click 1}") + QString("{Ctrl+C}{Home}{Up}{End}{Up}{Ctrl+V}") << t;
            }
        }
    }
    void entry()
    {
        QFETCH(QString, locale);
        QFETCH(QTime, start);
        QFETCH(QString, how);
        QFETCH(QString, script);
        QFETCH(QTime, expected);
        startIn(locale);
        // Set before the way in is played, so a picker entered by Tab already holds the row's time
        // when the focus reaches it.
        picker->setTime(start);
        enter(how);
        play(script);
        QCOMPARE(picker->time(), expected);
        // What the picker shows is what it holds, in the clock's own words.
        QCOMPARE(field->text(), quillo::formatTime(quillo::dayFraction(expected), settings()));
    }

    // A click selects the whole field under it, and typing moves the selection on.
    void selection_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("selected");
        // The picker holds 14:30:45.
        QTest::newRow("C: at start the hours") << "C"
                                               << ""
                                               << "14";
        QTest::newRow("C: a click into the minutes") << "C"
                                                     << "{Click 1}"
                                                     << "30";
        QTest::newRow("C: a click into the seconds") << "C"
                                                     << "{Click 2}"
                                                     << "45";
        // The 1 already counts as hour 01, but 1 can still become 10 to 19, so the field stays
        // selected for its second digit.
        QTest::newRow("C: a first digit stays selected") << "C"
                                                         << "1"
                                                         << "01";
        // The second digit completes the hour, and the selection moves to the next field by
        // itself.
        QTest::newRow("C: a full hour moves on to the minutes") << "C"
                                                                << "09"
                                                                << "30";
        QTest::newRow("C: Right from the hours") << "C"
                                                 << "{Right}"
                                                 << "30";
        QTest::newRow("en_US: a click into the designator") << "en_US"
                                                            << "{Click 3}"
                                                            << "PM";
        QTest::newRow("en_US: full seconds move on to the designator") << "en_US"
                                                                       << "{Click 2}59"
                                                                       << "PM";
        QTest::newRow("ko_KR: at start the designator") << "ko_KR"
                                                        << "" << QString::fromUtf8("오후");
        // 14:30 is 2:30 in the afternoon here, so the hours are a single character.
        QTest::newRow("ko_KR: a click into the hours") << "ko_KR"
                                                       << "{Click 1}"
                                                       << "2";
        QTest::newRow("fi_FI: a click into the one-digit hours") << "fi_FI"
                                                                 << "{Click 0}"
                                                                 << "14";
    }
    void selection()
    {
        QFETCH(QString, locale);
        QFETCH(QString, script);
        QFETCH(QString, selected);
        startIn(locale);
        picker->setTime(QTime(14, 30, 45));
        play(script);
        QCOMPARE(field->selectedText(), selected);
    }

    // The set time is the picker's value from the moment a key is accepted: a reminder
    // that comes at once fires, without the picker losing the focus first.
    void everyKeySetsTheTimeAtOnce()
    {
        // No time is set in this test: the first step, 1:00:00, relies on the program starting
        // with the minutes and seconds at zero.
        startIn("C");
        // After 14 the hours are full and the caret is already in the minutes, so the colon
        // changes nothing and must not skip a field: the 3 that follows still gives 14:03. The 0
        // makes it 14:30, and the 5 goes into the seconds.
        const QList<QPair<char, QTime>> steps{{'1', QTime(1, 0, 0)},  {'4', QTime(14, 0, 0)},  {':', QTime(14, 0, 0)},
                                              {'3', QTime(14, 3, 0)}, {'0', QTime(14, 30, 0)}, {'5', QTime(14, 30, 5)}};
        for (const auto &[key, time] : steps) {
            QTest::keyClick(picker, key);
            QCOMPARE(picker->time(), time);
        }
        QCOMPARE(QApplication::focusWidget(), picker);
        // The tick comes at the time just typed, with the last digit still waiting for a second
        // one and the focus still in the picker. A value held back until either was over would
        // miss the reminder.
        f->tickAt(QTime(14, 30, 5));
        QVERIFY(f->messageWindow()->isVisible());
    }

    // Every time of the day shows whole, designator included, at the window's font; the
    // picker keeps its place where it can and otherwise grows, the wide button giving way.
    void wholeTextShows_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char *name : {"C", "de_DE", "en_US", "ko_KR", "fi_FI"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void wholeTextShows()
    {
        QFETCH(QString, locale);
        startIn(locale);
        const QFontMetrics metrics(field->font());
        // Makes sure that the text is measured at the window's font. A picker that made its text
        // fit by shrinking it would pass the width check below.
        QCOMPARE(metrics.height(), QFontMetrics(f->mainWindow()->font()).height());
        const QMargins margins = field->textMargins();
        // What is left for text once the margins, 2 px on either side and one more pixel are taken
        // off. A field 60 px wide without margins has room for 55.
        const int room = field->width() - margins.left() - margins.right() - 2 * 2 - 1;
        for (int hour = 0; hour < 24; ++hour) {
            // With 24 hours this makes 72 times, covering each hour's one- or two-digit form and
            // both designators against three sets of minute and second digits.
            for (const QTime t : {QTime(hour, 0, 0), QTime(hour, 58, 58), QTime(hour, 59, 59)}) {
                picker->setTime(t);
                QVERIFY2(metrics.horizontalAdvance(field->text()) <= room,
                         qPrintable(QString("\"%1\" needs %2 px, has %3")
                                        .arg(field->text())
                                        .arg(metrics.horizontalAdvance(field->text()))
                                        .arg(room)));
            }
        }
        // No wider than it must be: one pixel less would not show the widest time.
        const QRect place = picker->geometry();
        // 73 px is the narrowest the picker may be. At that width spare room is fine, so the check
        // for a tight fit applies only when it has grown.
        if (place.width() > 73) {
            int widest = 0;
            for (int hour = 0; hour < 24; ++hour) {
                picker->setTime(QTime(hour, 58, 58));
                widest = qMax(widest, metrics.horizontalAdvance(field->text()));
            }
            // Both are whole pixels and the loop above has shown that no text is wider than the
            // room, so the widest must fill it exactly.
            QVERIFY2(widest > room - 1,
                     qPrintable(QString("%1 px wide for %2 px of text").arg(place.width()).arg(widest)));
        }
        QCOMPARE(place.topLeft(), QPoint(3, 3));
        QCOMPARE(place.height(), 22);
        QVERIFY(place.width() >= 73);
        // The button starts 4 px past the picker's last pixel and its right edge stays at 358. At
        // 73 px the picker's right() is 75, which gives x 79 and width 279, as in the first case.
        // At 90 px right() would be 92, giving x 96 and width 262, and 96 + 262 is 358 again.
        auto *wide = child<QToolButton>(f->mainWindow(), "filesButton");
        if (place.width() == 73)
            QCOMPARE(wide->geometry(), QRect(79, 3, 279, 22));
        else
            QCOMPARE(wide->geometry(), QRect(place.right() + 4, 3, 358 - place.right() - 4, 22));
    }

    // A screen reader reads the picker as a spin button named by its label: its value is
    // the current field's, in that field's range, its description says which field that
    // is, and its value text is the whole time. Every way into a field tells it so.
    void accessibleField_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        const QTime t(14, 30, 45);
        // The description gives the number and then the field's name. The range is that of a
        // 24-hour clock, 0 to 23.
        QTest::newRow("C: at start the hours") << "C" << t << "start"
                                               << ""
                                               << "14 hours" << 14 << 0 << 23;
        QTest::newRow("C: Right to the minutes") << "C" << t << "start"
                                                 << "{Right}"
                                                 << "30 minutes" << 30 << 0 << 59;
        QTest::newRow("C: End to the seconds") << "C" << t << "start"
                                               << "{End}"
                                               << "45 seconds" << 45 << 0 << 59;
        QTest::newRow("C: Left back to the minutes") << "C" << t << "start"
                                                     << "{End}{Left}"
                                                     << "30 minutes" << 30 << 0 << 59;
        QTest::newRow("C: Home back to the hours") << "C" << t << "start"
                                                   << "{End}{Home}"
                                                   << "14 hours" << 14 << 0 << 23;
        QTest::newRow("C: a click into the seconds") << "C" << t << "start"
                                                     << "{Click 2}"
                                                     << "45 seconds" << 45 << 0 << 59;
        QTest::newRow("C: a full hour moves on to the minutes") << "C" << t << "start"
                                                                << "09"
                                                                << "30 minutes" << 30 << 0 << 59;
        QTest::newRow("C: Tab in from the editor") << "C" << t << "tab"
                                                   << ""
                                                   << "14 hours" << 14 << 0 << 23;
        // Coming back starts at the first field again; the seconds, where the picker was left, are
        // not remembered.
        QTest::newRow("C: Shift+Tab in after the seconds were left") << "C" << t << "start"
                                                                     << "{End}{Tab}{Backtab}"
                                                                     << "14 hours" << 14 << 0 << 23;
        QTest::newRow("de_DE: Right to the minutes") << "de_DE" << t << "start"
                                                     << "{Right}"
                                                     << "30 minutes" << 30 << 0 << 59;
        // On a 12-hour clock the hour is told as it is shown, 1 to 12, so 14 reads as 2 and, in
        // the next row, midnight as 12.
        QTest::newRow("en_US: the afternoon's hour") << "en_US" << t << "start"
                                                     << ""
                                                     << "2 hours" << 2 << 1 << 12;
        QTest::newRow("en_US: the hour of midnight is 12") << "en_US" << QTime(0, 30, 45) << "start"
                                                           << ""
                                                           << "12 hours" << 12 << 1 << 12;
        // The designator is a field with two values, 0 for AM and 1 for PM. Its description puts
        // the name first and the shown text behind it, the other way round from the number fields.
        QTest::newRow("en_US: End to the designator") << "en_US" << t << "start"
                                                      << "{End}"
                                                      << "AM/PM PM" << 1 << 0 << 1;
        QTest::newRow("en_US: a click into the morning's designator") << "en_US" << QTime(9, 0, 0) << "start"
                                                                      << "{Click 3}"
                                                                      << "AM/PM AM" << 0 << 0 << 1;
        QTest::newRow("ko_KR: at start the designator in front")
            << "ko_KR" << t << "start"
            << "" << QString::fromUtf8("AM/PM 오후") << 1 << 0 << 1;
        QTest::newRow("ko_KR: Right to the hours") << "ko_KR" << t << "start"
                                                   << "{Right}"
                                                   << "2 hours" << 2 << 1 << 12;
    }
    void accessibleField()
    {
        QFETCH(QString, locale);
        QFETCH(QTime, start);
        QFETCH(QString, how);
        QFETCH(QString, script);
        QFETCH(QString, description);
        QFETCH(int, value);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        startIn(locale);
        picker->setTime(start);
        // After setTime() but before the way in, so that the events looked for at the end can come
        // only from the focus, keys and clicks being tested.
        startRecording();
        enter(how);
        play(script);

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(picker);
        QVERIFY2(iface, "the picker has no accessible interface");
        QCOMPARE(iface->role(), QAccessible::SpinBox);
        QCOMPARE(iface->text(QAccessible::Name), QString("Reminder time"));
        QCOMPARE(iface->text(QAccessible::Description), description);
        QCOMPARE(iface->text(QAccessible::Value), field->text());
        QAccessibleValueInterface *values = iface->valueInterface();
        QVERIFY2(values, "the picker has no value interface");
        QCOMPARE(values->currentValue().toInt(), value);
        QCOMPARE(values->minimumValue().toInt(), minimum);
        QCOMPARE(values->maximumValue().toInt(), maximum);
        QCOMPARE(values->minimumStepSize().toInt(), 1);
        // The text a screen reader reads with the caret is the picker's own, its selection
        // the field's.
        QAccessibleTextInterface *text = iface->textInterface();
        QVERIFY2(text, "the picker has no text interface");
        QCOMPARE(text->text(0, text->characterCount()), field->text());
        // Start values that no selection has, so an interface that leaves them unset cannot pass
        // for an empty selection at 0.
        int from = -1, to = -1;
        text->selection(0, &from, &to);
        QCOMPARE(text->text(from, to), field->selectedText());

        // Each field is a child of its own, by name; the current one has the focus.
        const int current = static_cast<quillo::widgets::TimePicker *>(picker)->currentField();
        QCOMPARE(iface->childCount(), int(quillo::timeFields(settings()).size()));
        // Exactly one field may claim the focus, or a screen reader could not tell which one the
        // keys will change.
        for (int i = 0; i < iface->childCount(); ++i)
            QCOMPARE(iface->child(i)->state().focused, i == current);
        QAccessibleInterface *fieldIface = iface->child(current);
        QCOMPARE(fieldIface->role(), QAccessible::SpinBox);
        // Parent and index have to lead back to where the child came from, since assistive tools
        // walk the tree in both directions.
        QCOMPARE(fieldIface->parent(), iface);
        QCOMPARE(iface->indexOfChild(fieldIface), current);
        // "14 hours" split at its first space leaves "hours". The designator's description has its
        // name in front, so the same split would leave "PM", which is its text and not its name.
        const QString name = description.startsWith("AM/PM") ? QString("AM/PM") : description.section(u' ', 1);
        QCOMPARE(fieldIface->text(QAccessible::Name), name);
        QVERIFY2(fieldIface->valueInterface(), "the field has no value interface");
        QCOMPARE(fieldIface->valueInterface()->currentValue().toInt(), value);
        QCOMPARE(fieldIface->valueInterface()->minimumValue().toInt(), minimum);
        QCOMPARE(fieldIface->valueInterface()->maximumValue().toInt(), maximum);
        // The designator reads as its text, which a screen reader says before a value.
        if (name == "AM/PM") {
            QAccessibleTextInterface *shown = fieldIface->textInterface();
            QVERIFY2(shown, "the designator has no text");
            QCOMPARE(shown->text(0, shown->characterCount()), description.section(u' ', 1));
        } else {
            QVERIFY(!fieldIface->textInterface());
        }

        // The way in told of the field: its description and its value, as both were then.
        if (how == "start" && script.isEmpty())
            return; // the picker had the focus from the start, before anything was recorded
        // Searched from the end, because a script such as {End}{Left} passes through several
        // fields and tells of each. The last one told must be the field where the picker stands
        // now.
        const auto described = std::find_if(told.crbegin(), told.crend(),
                                            [](const Told &t) { return t.type == QAccessible::DescriptionChanged; });
        QVERIFY2(described != told.crend(), "no description change was told");
        QCOMPARE(described->description, description);
        const auto changed = std::find_if(told.crbegin(), told.crend(),
                                          [](const Told &t) { return t.type == QAccessible::ValueChanged; });
        QVERIFY2(changed != told.crend(), "no value change was told");
        // The event's own value and the interface's reading at that moment must agree, since an
        // assistive tool may use either.
        QCOMPARE(changed->eventValue.toInt(), value);
        QCOMPARE(changed->value.toInt(), value);
    }

    // Each step of the current field, by any means, is told as a value change carrying
    // the field's new value, with the new whole time as the value text.
    void valueChangeFollowsEachStep_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("start");
        // A short script that brings the picker into the field before recording starts. Empty
        // means the field it is in at the start.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QTime>("expected");
        QTest::addColumn<int>("value");
        const QTime t(14, 30, 45);
        QTest::newRow("C: Up on the hours") << "C" << t << ""
                                            << "{Up}" << QTime(15, 30, 45) << 15;
        QTest::newRow("C: Down on the minutes") << "C" << t << "{Right}"
                                                << "{Down}" << QTime(14, 29, 45) << 29;
        QTest::newRow("C: Up on the seconds wraps 59 to 0") << "C" << QTime(14, 30, 59) << "{End}"
                                                            << "{Up}" << QTime(14, 30, 0) << 0;
        QTest::newRow("C: Page Up on the minutes") << "C" << t << "{Click 1}"
                                                   << "{PgUp}" << QTime(14, 40, 45) << 40;
        // Ten hours less than 14 is 4, told as the new value without the hours in between.
        QTest::newRow("C: Page Down on the hours wraps") << "C" << t << ""
                                                         << "{PgDn}" << QTime(4, 30, 45) << 4;
        QTest::newRow("C: wheel up on the seconds") << "C" << t << "{Click 2}"
                                                    << "{Wheel+}" << QTime(14, 30, 46) << 46;
        QTest::newRow("C: wheel down on the hours") << "C" << t << ""
                                                    << "{Wheel-}" << QTime(13, 30, 45) << 13;
        QTest::newRow("C: spinner up on the minutes") << "C" << t << "{Click 1}"
                                                      << "{Spin+}" << QTime(14, 31, 45) << 31;
        QTest::newRow("C: spinner down on the hours") << "C" << t << ""
                                                      << "{Spin-}" << QTime(13, 30, 45) << 13;
        // The digit is told at once as 5 and not held back until a second one completes the
        // minutes. One digit also keeps the picker in the field, as the last check of this test
        // requires.
        QTest::newRow("C: a typed digit waiting for its second") << "C" << t << "{Right}"
                                                                 << "5" << QTime(14, 5, 45) << 5;
        QTest::newRow("C: a pasted minute waiting for its second") << "C" << t << "{Right}"
                                                                   << "{Paste 5}" << QTime(14, 5, 45) << 5;
        // From PM up to AM the value goes from 1 to 0, and the time from 14:30:45 to 2:30:45.
        QTest::newRow("en_US: Up on the designator") << "en_US" << t << "{End}"
                                                     << "{Up}" << QTime(2, 30, 45) << 0;
        QTest::newRow("en_US: a typed a on the designator") << "en_US" << t << "{End}"
                                                            << "a" << QTime(2, 30, 45) << 0;
        // 11 PM steps to 12 PM, which is noon. The value told is 12, as shown.
        QTest::newRow("en_US: Up from 11 to 12") << "en_US" << QTime(23, 0, 0) << ""
                                                 << "{Up}" << QTime(12, 0, 0) << 12;
        QTest::newRow("ko_KR: Down on the hours") << "ko_KR" << t << "{Right}"
                                                  << "{Down}" << QTime(13, 30, 45) << 1;
    }
    void valueChangeFollowsEachStep()
    {
        QFETCH(QString, locale);
        QFETCH(QTime, start);
        // Declares a local that hides the class's line edit of the same name, which is why the
        // line edit is reached through this-> further down.
        QFETCH(QString, field);
        QFETCH(QString, step);
        QFETCH(QTime, expected);
        QFETCH(int, value);
        startIn(locale);
        picker->setTime(start);
        play(field);
        // Started after the move into the field: that move tells of a description change, and the
        // last check would take it for one made by the step.
        startRecording();
        play(step);
        QCOMPARE(picker->time(), expected);
        // The first value change, not the last: the picker must have its new time in place before
        // it tells anyone, so the earliest event already carries the new value and text.
        const auto changed =
            std::find_if(told.cbegin(), told.cend(), [](const Told &t) { return t.type == QAccessible::ValueChanged; });
        QVERIFY2(changed != told.cend(), "the step was not told as a value change");
        QCOMPARE(changed->eventValue.toInt(), value);
        QCOMPARE(changed->value.toInt(), value);
        QCOMPARE(changed->valueText, this->field->text());
        // The field with the focus tells it too, which is the one a screen reader speaks.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(picker);
        // The picker goes by its own name, "Reminder time", so looking for the field's name proves
        // that a second event came from the field itself.
        const QString name =
            iface->child(static_cast<quillo::widgets::TimePicker *>(picker)->currentField())->text(QAccessible::Name);
        QVERIFY(std::any_of(told.cbegin(), told.cend(), [&](const Told &t) {
            return t.type == QAccessible::ValueChanged && t.name == name && t.value.toInt() == value;
        }));
        // A step stays in its field: no other field is told of.
        QVERIFY(std::none_of(told.cbegin(), told.cend(),
                             [](const Told &t) { return t.type == QAccessible::DescriptionChanged; }));
    }

    // A move to another field gives that field the focus, so that a screen reader says its
    // name and value; coming in, the picker keeps it, to be heard by its own name first.
    void fieldTakesTheFocus_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("focused"); // the name told with the last focus
        // The value read when that focus was told. Where no focus is expected it is not compared.
        QTest::addColumn<int>("value");
        QTest::newRow("C: Right") << "C"
                                  << "start"
                                  << "{Right}"
                                  << "minutes" << 30;
        QTest::newRow("C: End, then Left") << "C"
                                           << "start"
                                           << "{End}{Left}"
                                           << "minutes" << 30;
        QTest::newRow("C: Home from the seconds") << "C"
                                                  << "start"
                                                  << "{Click 2}{Home}"
                                                  << "hours" << 14;
        QTest::newRow("C: a click into the seconds") << "C"
                                                     << "start"
                                                     << "{Click 2}"
                                                     << "seconds" << 45;
        // Typing moves on by itself: the digits are heard, and no focus change floods the
        // screen reader while a whole time is typed.
        QTest::newRow("C: a full hour typed moves on without a focus change") << "C"
                                                                              << "start"
                                                                              << "09"
                                                                              << "" << 30;
        // The name is the picker's, while the value is already that of its current field, the
        // hour.
        QTest::newRow("C: Tab in") << "C"
                                   << "tab"
                                   << ""
                                   << "Reminder time" << 14;
        // {End} gives the seconds the focus on the way. Going out and coming back must end with
        // the picker told, and with its first field's value, 14, not 45.
        QTest::newRow("C: Shift+Tab in from the seconds") << "C"
                                                          << "start"
                                                          << "{End}{Tab}{Backtab}"
                                                          << "Reminder time" << 14;
        QTest::newRow("en_US: End") << "en_US"
                                    << "start"
                                    << "{End}"
                                    << "AM/PM" << 1;
        QTest::newRow("ko_KR: Right from the designator") << "ko_KR"
                                                          << "start"
                                                          << "{Right}"
                                                          << "hours" << 2;
    }
    void fieldTakesTheFocus()
    {
        QFETCH(QString, locale);
        QFETCH(QString, how);
        QFETCH(QString, script);
        QFETCH(QString, focused);
        QFETCH(int, value);
        startIn(locale);
        picker->setTime(QTime(14, 30, 45));
        // Before the way in, because entering by Tab is itself the focus change some rows look
        // for. The editor taking the focus first leaves no trace, as it is not a spin box.
        startRecording();
        enter(how);
        play(script);
        // Lets anything still waiting in the event queue be told before the list is searched. That
        // matters most for the row that expects no focus at all, which a late event could
        // otherwise slip past.
        QCoreApplication::processEvents();
        const auto focus =
            std::find_if(told.crbegin(), told.crend(), [](const Told &t) { return t.type == QAccessible::Focus; });
        if (focused.isEmpty()) {
            if (focus != told.crend())
                QFAIL(qPrintable("the focus was told: " + focus->name));
            return;
        }
        QVERIFY2(focus != told.crend(), "no focus was told");
        QCOMPARE(focus->name, focused);
        QCOMPARE(focus->value.toInt(), value);
    }

    // A screen reader may set the current field's value itself, within its range only.
    void accessibleValueSetsTheField_data()
    {
        QTest::addColumn<QString>("locale");
        // The script that moves to the field to be set. Empty leaves the picker in its first one.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<QTime>("expected");
        const QTime t(14, 30, 45);
        QTest::newRow("C: minutes 7") << "C"
                                      << "{Right}" << 7 << QTime(14, 7, 45);
        QTest::newRow("C: hours 23") << "C"
                                     << "" << 23 << QTime(23, 30, 45);
        // Refused, not brought down to 59: the time stays exactly as it was.
        QTest::newRow("C: minutes 60 is refused") << "C"
                                                  << "{Right}" << 60 << t;
        QTest::newRow("C: hours -1 is refused") << "C"
                                                << "" << -1 << t;
        // The hour is taken as shown and the designator is kept, so 12 in the afternoon is noon
        // and not midnight. The range starts at 1 on this clock, so the next row's 0 is refused.
        QTest::newRow("en_US: hours 12 of the afternoon") << "en_US"
                                                          << "" << 12 << QTime(12, 30, 45);
        QTest::newRow("en_US: hours 0 is refused") << "en_US"
                                                   << "" << 0 << t;
        // 0 on the designator means AM, which turns 14:30:45 into 2:30:45 with the shown hour
        // still 2.
        QTest::newRow("en_US: the morning") << "en_US"
                                            << "{End}" << 0 << QTime(2, 30, 45);
    }
    void accessibleValueSetsTheField()
    {
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(int, value);
        QFETCH(QTime, expected);
        startIn(locale);
        picker->setTime(QTime(14, 30, 45));
        play(field);
        const QString selected = this->field->selectedText();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(picker);
        QVERIFY(iface && iface->valueInterface());
        // The call returns nothing, so a refusal shows only in the time and the selection staying
        // as they were.
        iface->valueInterface()->setCurrentValue(value);
        QCOMPARE(picker->time(), expected);
        // The rows that expect the starting time are the refused ones. They must leave the
        // selection alone too, so that someone in the middle of typing is not disturbed.
        if (expected == QTime(14, 30, 45))
            QCOMPARE(this->field->selectedText(), selected);
    }
};

QUILLO_FORMS_TEST_MAIN(TimePickerTest)
#include "tst_timepicker.moc"
