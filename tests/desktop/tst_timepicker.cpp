// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Setting the reminder time in the real program with the real keyboard and mouse, every
// ordinary way, in 24- and 12-hour locales: each reminder, set a few seconds ahead and
// hidden with F2 straight away, must fire at its second.
#include "desktop.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTemporaryFile>
#include <QTimeEdit>

using desktop::Program;
using desktop::waitFor;

class TimePickerDesktopTest : public desktop::TestCase {
    Q_OBJECT

    // Where the text of each field of the picker's time stands on the screen. The picker's
    // text starts where a time edit's text starts, in the window's 11-pixel face.
    struct Layout {
        QPoint textOrigin; // left end of the text, vertical middle, on the screen
        QFont font;
        QString text;
        QStringList fields; // as they read, in order
        QPoint middleOf(int field) const
        {
            int from = 0;
            for (int i = 0; i < field; ++i)
                from = int(text.indexOf(fields.at(i), from)) + int(fields.at(i).size());
            const int start = int(text.indexOf(fields.at(field), from));
            const QFontMetrics metrics(font);
            const int left = metrics.horizontalAdvance(text.left(start));
            return textOrigin + QPoint(left + metrics.horizontalAdvance(fields.at(field)) / 2, 0);
        }
    };

    static Layout layoutOf(const QRect &client, const QString &text, const QStringList &fields)
    {
        QTimeEdit probe;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        probe.setFont(font);
        probe.setGeometry(0, 0, 73, 22);
        probe.show(); // lays out its text field
        const QLineEdit *field = probe.findChild<QLineEdit *>();
        const int x = client.x() + 3 + field->x() + 2;
        const int y = client.y() + 3 + 11;
        return {QPoint(x, y), font, text, fields};
    }

    // Seconds from one time of day to another, the short way round midnight.
    static int secondsBetween(QTime from, QTime to)
    {
        const int day = 24 * 3600;
        return ((from.secsTo(to) % day) + day + day / 2) % day - day / 2;
    }
    static QString two(int n) { return QString::number(n).rightJustified(2, u'0'); }
    static int hour12(int h) { return h % 12 == 0 ? 12 : h % 12; }

    // Presses a key `count` times.
    void press(const QString &key, int count) const
    {
        if (count > 0)
            display->run("xdotool", {"key", "--delay", "15", "--repeat", QString::number(count), key});
    }
    // Steps a field from `from` to `to` the short way round, with the keys or buttons given.
    // The way from one value of a field to another in single steps (up, and how many): the
    // shorter one, unless it passes the clock's own value of that field now. A picker that
    // shows the clock's time on its way fires the reminder then, rightly, before its time.
    static std::pair<bool, int> shortWay(int from, int to, int count, int avoid)
    {
        const int up = ((to - from) % count + count) % count;
        const bool shorterUp = up <= count / 2;
        const int shorter = shorterUp ? up : count - up;
        for (int i = 1; i < shorter; ++i)
            if (((from + (shorterUp ? i : -i)) % count + count) % count == avoid)
                return {!shorterUp, count - shorter};
        return {shorterUp, shorter};
    }

private slots:
    void reminderFiresAtTheTimeSet_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("picture"); // taken once the time is typed
        QTest::newRow("24 hours: six digits") << "C.UTF-8"
                                              << "digits"
                                              << "";
        QTest::newRow("24 hours: separators, no leading zeros") << "C.UTF-8"
                                                                << "separators"
                                                                << "";
        QTest::newRow("24 hours: a click into the hours, then six digits") << "C.UTF-8"
                                                                           << "click and digits"
                                                                           << "";
        QTest::newRow("24 hours: a click into each field, then its digits") << "C.UTF-8"
                                                                            << "clicks"
                                                                            << "";
        QTest::newRow("24 hours: Up and Down, Right to the next field") << "C.UTF-8"
                                                                        << "arrows"
                                                                        << "";
        QTest::newRow("24 hours: a click into each field, then the wheel") << "C.UTF-8"
                                                                           << "wheel"
                                                                           << "";
        QTest::newRow("24 hours: a click into each field, then the spinner buttons") << "C.UTF-8"
                                                                                     << "spinner"
                                                                                     << "";
        QTest::newRow("24 hours: Shift+Tab back from the editor, then separators") << "C.UTF-8"
                                                                                   << "backtab"
                                                                                   << "";
        QTest::newRow("de_DE: separators") << "de_DE.UTF-8"
                                           << "separators"
                                           << "time-picker-24h.png";
        QTest::newRow("fi_FI: dots") << "fi_FI.UTF-8"
                                     << "separators"
                                     << "";
        QTest::newRow("en_US: separators and the designator's letter") << "en_US.UTF-8"
                                                                       << "separators"
                                                                       << "time-picker-12h.png";
        QTest::newRow("en_US: a click into each field and the designator") << "en_US.UTF-8"
                                                                           << "clicks"
                                                                           << "";
        QTest::newRow("en_US: Up and Down through the designator") << "en_US.UTF-8"
                                                                   << "arrows"
                                                                   << "";
        QTest::newRow("ko_KR: designator in front, then separators") << "ko_KR.UTF-8"
                                                                     << "separators"
                                                                     << "time-picker-ko.png";
        QTest::newRow("24 hours: copied with Ctrl+C, changed, pasted back with Ctrl+V") << "C.UTF-8"
                                                                                        << "copy and paste"
                                                                                        << "";
        QTest::newRow("en_US: copied with Ctrl+C, changed, pasted back with Ctrl+V") << "en_US.UTF-8"
                                                                                     << "copy and paste"
                                                                                     << "";
        QTest::newRow("ko_KR: copied with Ctrl+C, changed, pasted back with Ctrl+V") << "ko_KR.UTF-8"
                                                                                     << "copy and paste"
                                                                                     << "";
    }
    void reminderFiresAtTheTimeSet()
    {
        QFETCH(QString, locale);
        QFETCH(QString, way);
        QFETCH(QString, picture);
        Program quillo(*display, " Time to go", true, [&](QProcessEnvironment &env) { env.insert("LC_ALL", locale); });
        const QString main = quillo.mainWindow();
        QVERIFY2(!main.isEmpty(), "the main window did not appear");
        display->activate(main);
        const QRect client = display->geometry(main);

        const bool twelve = locale.startsWith("en_US") || locale.startsWith("ko_KR");
        const bool designatorFirst = locale.startsWith("ko_KR");
        const QString sep = locale.startsWith("fi_FI") ? "." : ":";
        // The fresh picker holds midnight: how it reads, field by field.
        QStringList fields;
        if (twelve)
            fields = {"12", "00", "00", designatorFirst ? QString::fromUtf8("오전") : "AM"};
        else
            fields = {locale.startsWith("fi_FI") ? "0" : "00", "00", "00"};
        if (designatorFirst)
            fields.move(3, 0);
        const QString shown = designatorFirst ? fields.at(0) + " " + fields.mid(1).join(sep)
                                              : fields.mid(0, 3).join(sep) + (twelve ? " " + fields.at(3) : QString());
        const Layout layout = layoutOf(client, shown, fields);
        const int hourField = designatorFirst ? 1 : 0;

        const QTime at = QTime::currentTime().addSecs(8);
        const int h = at.hour(), m = at.minute(), s = at.second();
        const QString letter = h >= 12 ? "p" : "a";

        if (way == "digits") {
            display->type(at.toString("HHmmss"));
        } else if (way == "click and digits") {
            display->key("Right"); // away from the hours, so that the click has to bring them back
            display->clickOnce(layout.middleOf(hourField));
            display->type(at.toString("HHmmss"));
        } else if (way == "separators" || way == "copy and paste") {
            QString text = QStringLiteral("%1%2%3%2%4").arg(twelve ? hour12(h) : h).arg(sep).arg(m).arg(s);
            if (twelve)
                text = designatorFirst ? letter + " " + text : text + " " + letter;
            display->type(text);
            if (way == "copy and paste") {
                // The picker's whole text copied; then the first field stepped (an hour, or
                // the other half of the day), the caret moved on to the next field, and the
                // copy pasted over it.
                display->key("ctrl+c");
                display->key("Home");
                display->key("Up");
                display->key("Right");
                display->key("ctrl+v");
            }
        } else if (way == "backtab") {
            display->key("Tab");
            display->key("shift+Tab");
            display->type(at.toString("HH:mm:ss"));
        } else if (way == "clicks") {
            // Last field first, so that each click has to find its field.
            if (twelve) {
                display->clickOnce(layout.middleOf(designatorFirst ? 0 : 3));
                display->type(letter);
            }
            display->clickOnce(layout.middleOf(hourField + 2));
            display->type(two(s));
            display->clickOnce(layout.middleOf(hourField + 1));
            display->type(two(m));
            display->clickOnce(layout.middleOf(hourField));
            display->type(two(twelve ? hour12(h) : h));
        } else if (way == "arrows") {
            // From midnight; the short way round, so some fields wrap below zero.
            const QTime now = QTime::currentTime();
            const auto [hourUp, hourSteps] =
                twelve ? shortWay(0, h % 12, 12, now.hour() % 12) : shortWay(0, h, 24, now.hour());
            press(hourUp ? "Up" : "Down", hourSteps);
            display->key("Right");
            const auto [minuteUp, minuteSteps] = shortWay(0, m, 60, now.minute());
            press(minuteUp ? "Up" : "Down", minuteSteps);
            display->key("Right");
            const auto [secondUp, secondSteps] = shortWay(0, s, 60, QTime::currentTime().second());
            press(secondUp ? "Up" : "Down", secondSteps);
            if (twelve) {
                display->key("Right");
                press("Down", h >= 12 ? 1 : 0);
            }
        } else if (way == "wheel") {
            const int counts[] = {24, 60, 60};
            const int targets[] = {h, m, s};
            for (int i = 0; i < 3; ++i) {
                const QTime now = QTime::currentTime();
                const int clock[] = {now.hour(), now.minute(), now.second()};
                const auto [up, steps] = shortWay(0, targets[i], counts[i], clock[i]);
                // The wheel steps the field with the caret: a click puts it there.
                const QPoint p = layout.middleOf(i);
                display->clickOnce(p);
                if (steps > 0)
                    display->run("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y()), "click",
                                             "--repeat", QString::number(steps), "--delay", "15", up ? "4" : "5"});
            }
        } else if (way == "spinner") {
            // The buttons sit at the picker's right end, up over down: the picker is
            // narrowest in 24 hours, so its right end is the designed one give or take a pixel.
            const int counts[] = {24, 60, 60};
            const int targets[] = {h, m, s};
            for (int i = 0; i < 3; ++i) {
                display->clickOnce(layout.middleOf(i));
                const QTime now = QTime::currentTime();
                const int clock[] = {now.hour(), now.minute(), now.second()};
                const auto [up, steps] = shortWay(0, targets[i], counts[i], clock[i]);
                const QPoint button(client.x() + 3 + 73 - 8, client.y() + 3 + (up ? 6 : 16));
                if (steps > 0)
                    display->run("xdotool", {"mousemove", QString::number(button.x()), QString::number(button.y()),
                                             "click", "--repeat", QString::number(steps), "--delay", "40", "1"});
            }
        }
        if (!picture.isEmpty())
            desktop::documentationShot(*display, 0, picture, display->frameOf(main));
        // The window as F2 found it, kept only if no reminder comes: then it shows what the
        // picker really held.
        QTemporaryFile before(QDir::tempPath() + "/quillo-picker-XXXXXX.png");
        if (before.open())
            display->run("import", {"-window", main, before.fileName()});
        display->key("F2");
        QVERIFY2(secondsBetween(QTime::currentTime(), at) >= 2, "setting the time took too long to test the reminder");
        QVERIFY(waitFor([&] { return quillo.mainWindow(0).isEmpty(); }));

        const QString message = quillo.windowNamed("Form2", 14000);
        const QTime firedAt = QTime::currentTime();
        if (message.isEmpty())
            before.setAutoRemove(false);
        QVERIFY2(!message.isEmpty(), qPrintable("no reminder by " + firedAt.toString() + " for " + at.toString()
                                                + "; the window before F2: " + before.fileName()));
        // Never before its second; a window the X server and the window manager are slow to
        // map on a busy machine may show a second or two late.
        const auto second = [](QTime t) { return QTime(t.hour(), t.minute(), t.second()); };
        const int late = secondsBetween(second(at), second(firedAt));
        QVERIFY2(late >= 0 && late <= 3, qPrintable(at.toString() + " set, fired at " + firedAt.toString()));
    }
};

int main(int argc, char **argv)
{
    // Only to measure text as the program lays it out.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TimePickerDesktopTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_timepicker.moc"
