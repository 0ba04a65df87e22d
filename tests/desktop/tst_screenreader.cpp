// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program read by a real screen reader: Debian's Orca, its speech off, telling
// what it would have said in its debug log, on an accessibility bus of the test's own.
#include "desktop.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <unistd.h>

using desktop::Display;
using desktop::Program;
using desktop::waitFor;

namespace {

// Orca on a session bus of its own (the accessibility bus comes with it, started by the
// bus on Orca's first call), and what it says. Everything started for it is stopped by
// its process id: the bus's own helpers too, whose ids the buses tell.
class ScreenReader {
public:
    struct Speech {
        QTime at; // Orca's own clock, which is the test's
        QString text;
    };

    explicit ScreenReader(const Display &display)
    {
        m_dir.setAutoRemove(true);
        m_env = display.environment();
        m_env.insert("HOME", m_dir.path());
        m_env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        m_env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_dir.filePath("bus"));
        m_bus.setProcessEnvironment(m_env);
        m_bus.setStandardOutputFile(QProcess::nullDevice());
        m_bus.setStandardErrorFile(QProcess::nullDevice());
        m_bus.start("dbus-daemon",
                    {"--session", "--nofork", "--nopidfile", "--address=" + m_env.value("DBUS_SESSION_BUS_ADDRESS")});
        if (!m_bus.waitForStarted(5000) || !waitFor([&] { return QFile::exists(m_dir.filePath("bus")); }, 10000))
            return;

        // Orca writes its log through a buffer of its own, and what it said last would stay
        // there until it logs more: the log is opened line by line instead, nothing else changed.
        const QString log = logPath();
        const QString lineBuffered = QStringLiteral("import builtins, runpy, sys\n"
                                                    "log = sys.argv[1]\n"
                                                    "plain = builtins.open\n"
                                                    "def opened(file, mode='r', *args, **kwargs):\n"
                                                    "    if file == log and not args:\n"
                                                    "        kwargs.setdefault('buffering', 1)\n"
                                                    "    return plain(file, mode, *args, **kwargs)\n"
                                                    "builtins.open = opened\n"
                                                    "sys.argv = ['orca'] + sys.argv[2:]\n"
                                                    "runpy.run_path('%1', run_name='__main__')\n");
        const QString orca = QStandardPaths::findExecutable("orca");
        QFile script(orca);
        // The interpreter Orca names, whose modules it has.
        const QString python = script.open(QIODevice::ReadOnly)
                                   ? QString::fromUtf8(script.readLine()).mid(2).trimmed().section(' ', 0, 0)
                                   : QString();
        m_orca.setProcessEnvironment(m_env);
        m_orca.setProcessChannelMode(QProcess::MergedChannels);
        // Orca runs once per user: another test run's, here or in a Debian root beside
        // this one, has it say so and end. It is waited for, and the start tried again.
        for (int attempt = 1; attempt <= 3 && !m_running; ++attempt) {
            waitFor([] { return !anotherOrcaRuns(); }, 120000);
            QFile::remove(log);
            m_orca.start(python, {"-c", lineBuffered.arg(orca), log, "-d", "speech", "-u", m_dir.filePath("orca"),
                                  "--debug-file", log});
            if (!m_orca.waitForStarted(5000))
                return;
            // Ready once it has told the desktop it started (Orca 43) or goes into its event
            // loop (Orca 48, which says nothing after its start): it listens to the programs
            // then.
            m_running = waitFor(
                [&] {
                    const QString said = readLog();
                    return said.contains("ORCA: Startup complete")
                           || said.contains("ORCA: Starting Atspi main event loop");
                },
                30000);
            if (!m_running) {
                stop(m_orca);
                m_failure = QString::fromLocal8Bit(m_orca.readAll()).trimmed();
                if (!m_failure.contains("already running"))
                    return;
            }
        }
    }

    ~ScreenReader()
    {
        // The helpers the buses started, known by the names they hold there.
        QList<qint64> helpers;
        const QString a11yBus = call(m_env.value("DBUS_SESSION_BUS_ADDRESS"), "org.a11y.Bus", "/org/a11y/bus",
                                     "org.a11y.Bus.GetAddress", {})
                                    .section('"', 1, 1);
        if (!a11yBus.isEmpty())
            helpers << processOf(a11yBus, "org.a11y.atspi.Registry");
        for (const char *name : {"org.a11y.Bus", "ca.desrt.dconf"})
            helpers << processOf(m_env.value("DBUS_SESSION_BUS_ADDRESS"), name);
        stop(m_orca);
        for (qint64 pid : std::as_const(helpers)) {
            if (pid <= 0)
                continue;
            ::kill(pid_t(pid), SIGTERM);
            if (!waitFor([pid] { return ::kill(pid_t(pid), 0) != 0; }, 3000))
                ::kill(pid_t(pid), SIGKILL);
        }
        stop(m_bus);
    }

    bool isRunning() const { return m_running; }
    // Why it did not start, as it said it.
    QString failure() const { return m_failure; }

    // What a program needs to be read: this bus, and its accessibility on from the start.
    void prepare(QProcessEnvironment &env) const
    {
        env.insert("DBUS_SESSION_BUS_ADDRESS", m_env.value("DBUS_SESSION_BUS_ADDRESS"));
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }

    // Everything said so far, each utterance whole (a text of several lines stays one).
    QList<Speech> speech() const
    {
        // With its speech off, Orca 48 logs a notification it presents only as it keeps it
        // for the user to review, not as speech.
        static const QRegularExpression said(
            QStringLiteral(R"(^(\d\d:\d\d:\d\d\.\d+) - (?:SPEECH OUTPUT: '(.*?)' ?(?:\{[^\n]*\})?)"
                           R"(|NOTIFICATION PRESENTER: Adding ' ?(.*?) ?'\.)$)"),
            QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
        // Orca indents the further lines of an entry by the width of its time stamp.
        const QString log = readLog().replace(QStringLiteral("\n                  "), QStringLiteral("\n"));
        QList<Speech> found;
        for (auto it = said.globalMatch(log); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString text = m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3);
            found << Speech{QTime::fromString(m.captured(1).left(12), "HH:mm:ss.zzz"), text};
        }
        return found;
    }
    // Waits until the screen reader has dealt with what it was sent (its log stands still
    // for a while): what a person typing a time sends it is behind it before a reminder
    // comes. False when it was still busy at the end.
    bool settle(int quietMs = 1500, int timeoutMs = 20000) const
    {
        qint64 size = -1;
        QElapsedTimer quiet;
        return waitFor(
            [&] {
                const qint64 now = QFileInfo(logPath()).size();
                if (now != size) {
                    size = now;
                    quiet.start();
                }
                return quiet.elapsed() >= quietMs;
            },
            timeoutMs);
    }

    // What the screen reader takes to have the keyboard, as "[role | name]": the object
    // whose focus it last dealt with.
    QString locusOfFocus() const
    {
        static const QRegularExpression locus(
            QStringLiteral(R"((?:locusOfFocus: |Changing locus of focus from .*? to )(\[[^\]]*\]))"));
        QString last;
        for (auto it = locus.globalMatch(readLog()); it.hasNext();)
            last = it.next().captured(1);
        return objectNamed(last);
    }

    // The windows the program told the screen reader were made active since the moment, as
    // "[role | name]", in order: each such word makes the reader announce a window anew.
    // (Orca 48 names the event again as it weighs it; those lines are not another event.)
    QStringList windowsActivatedSince(QTime moment) const
    {
        static const QRegularExpression activated(
            QStringLiteral(R"(^(\d\d:\d\d:\d\d\.\d+) - EVENT MANAGER: window:activate for (\[[^\]]*\]))"
                           R"((?![^\n]*(?:has priority level|obsoleted by)))"),
            QRegularExpression::MultilineOption);
        QStringList found;
        for (auto it = activated.globalMatch(readLog()); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (QTime::fromString(m.captured(1).left(12), "HH:mm:ss.zzz") >= moment)
                found << objectNamed(m.captured(2));
        }
        return found;
    }

    // A place in what was said, to ask later what came after it.
    qsizetype mark() const { return speech().size(); }
    QList<Speech> speechSince(qsizetype mark) const { return speech().mid(mark); }
    // The first utterance since the mark that holds `text`, once there is one.
    std::optional<Speech> waitForSpeech(qsizetype mark, const QString &text, int timeoutMs = 5000) const
    {
        std::optional<Speech> found;
        waitFor(
            [&] {
                for (const Speech &s : speechSince(mark))
                    if (s.text.contains(text)) {
                        found = s;
                        return true;
                    }
                return false;
            },
            timeoutMs);
        return found;
    }
    // What was said since the mark, for a failure's message.
    QString transcript(qsizetype mark) const
    {
        QStringList lines;
        for (const Speech &s : speechSince(mark))
            lines << s.at.toString("HH:mm:ss.zzz") + " " + s.text;
        return lines.join(" | ");
    }

private:
    // An object as Orca 43 writes it in its log, "[role | name]"; Orca 48 writes
    // "[role: 'name']".
    static QString objectNamed(const QString &logged)
    {
        static const QRegularExpression quoted(QStringLiteral(R"(^\[([^:|\]]*): '(.*)'\]$)"));
        const QRegularExpressionMatch m = quoted.match(logged);
        return m.hasMatch() ? QStringLiteral("[%1 | %2]").arg(m.captured(1), m.captured(2)) : logged;
    }

    QString logPath() const { return m_dir.filePath("orca.log"); }
    QString readLog() const
    {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A method call on a bus by its address; the reply as dbus-send prints it.
    QString call(const QString &bus, const QString &destination, const QString &path, const QString &method,
                 const QStringList &args) const
    {
        if (bus.isEmpty())
            return {};
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start("dbus-send",
                QStringList{"--bus=" + bus, "--print-reply", "--dest=" + destination, path, method} + args);
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    }
    qint64 processOf(const QString &bus, const QString &name) const
    {
        const QString reply = call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus.GetConnectionUnixProcessID", {"string:" + name});
        return reply.section("uint32", 1).trimmed().toLongLong();
    }
    // Whether an Orca of this user runs, as Orca itself asks.
    static bool anotherOrcaRuns()
    {
        QProcess pgrep;
        pgrep.start("pgrep", {"-u", QString::number(::getuid()), "-x", "orca"});
        return pgrep.waitForFinished(5000) && pgrep.exitCode() == 0;
    }
    static void stop(QProcess &p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(2000);
        }
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    QProcess m_bus;
    QProcess m_orca;
    bool m_running = false;
    QString m_failure;
};

// Whether the reader spoke within `ms` of the moment, late as the test may see that moment.
bool within(QTime moment, const ScreenReader::Speech &speech, int ms)
{
    return moment.msecsTo(speech.at) <= ms;
}

} // namespace

class ScreenReaderTest : public desktop::TestCase {
    Q_OBJECT

protected:
    void checkRequirements() override
    {
        desktop::TestCase::checkRequirements();
        QVERIFY2(!QStandardPaths::findExecutable("orca").isEmpty(), "Orca, the screen reader, is not installed");
    }

private slots:
    void messageIsSpoken_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QStringList>("spoken"); // lines said as the window comes
        QTest::addColumn<QString>("unsaid");     // and a line that is not: a long text's first lines are said
        QTest::newRow("a short message") << QByteArray("Call the dentist\r\nat nine\r\n")
                                         << QStringList{"Call the dentist", "at nine"} << QString();
        QByteArray large;
        for (int i = 1; large.size() < 1 << 20; ++i)
            large += "Line " + QByteArray::number(i) + " of the minutes\r\n";
        QTest::newRow("a message of a megabyte")
            << large << QStringList{"Line 1 of the minutes", "Line 2 of the minutes"}
            << QString("Line 20 of the minutes");
    }
    // As the reminder fires, the screen reader says the message, at every firing, and
    // says that OK has come once it has.
    void messageIsSpoken()
    {
        QFETCH(QByteArray, message);
        QFETCH(QStringList, spoken);
        QFETCH(QString, unsaid);
        ScreenReader reader(*display);
        QVERIFY2(reader.isRunning(), qPrintable("the screen reader did not start: " + reader.failure()));
        Program quillo(*display, message, true, [&](QProcessEnvironment &env) { reader.prepare(env); });
        QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        const QString tray = quillo.dockedTrayIcon();
        QVERIFY(!tray.isEmpty());

        for (int firing = 1; firing <= 2; ++firing) {
            const QString round = QStringLiteral("firing %1: ").arg(firing);
            main = quillo.mainWindow();
            QVERIFY2(!main.isEmpty(), qPrintable(round + "no main window"));
            display->activate(main);
            // Where the screen reader is still busy with the last firing (a busy machine), it
            // drops focus changes it is too late for, and would take the keyboard to be still
            // in the message window: once it has caught up, a move in the picker tells it.
            reader.settle();
            display->key("Home"); // the picker keeps the field it had: the time starts at its first
            reader.settle();
            QVERIFY2(waitFor([&] { return reader.locusOfFocus().startsWith("[spin button"); }),
                     qPrintable(round + "the screen reader has the keyboard in " + reader.locusOfFocus()));
            // Far enough ahead that the screen reader has spoken the typing before it fires.
            const QTime at = setReminder(main, 20);
            QVERIFY2(quillo.hideWithF2(main, tray), qPrintable(round + "F2 did not hide the program"));
            reader.settle();
            QVERIFY2(QTime::currentTime().secsTo(at) >= 1,
                     qPrintable(round + "the screen reader was still busy at the firing"));
            const qsizetype mark = reader.mark();
            const QTime firingFrom = QTime::currentTime();
            const QString messageWindow = quillo.windowNamed("Form2", 25000);
            const QTime mapped = QTime::currentTime();
            QVERIFY2(!messageWindow.isEmpty(), qPrintable(round + "the message window did not appear"));

            for (const QString &line : std::as_const(spoken)) {
                const auto said = reader.waitForSpeech(mark, line);
                QVERIFY2(said, qPrintable(round + "not said: " + line + "; said: " + reader.transcript(mark)));
                QVERIFY2(within(mapped, *said, 1000),
                         qPrintable(round + line + " said at " + said->at.toString("HH:mm:ss.zzz")
                                    + ", the window came at " + mapped.toString("HH:mm:ss.zzz")));
            }
            QVERIFY2(reader.waitForSpeech(mark, "Quillo reminder"), qPrintable(round + reader.transcript(mark)));
            if (!unsaid.isEmpty())
                QVERIFY2(!reader.waitForSpeech(mark, unsaid, 0), qPrintable(round + "said more than the first lines"));

            // OK comes five seconds after the first showing, and is said; later showings find it there.
            if (firing == 1) {
                const auto ok = reader.waitForSpeech(mark, "OK button", 10000);
                QVERIFY2(ok, qPrintable(round + "OK's coming was not said: " + reader.transcript(mark)));
                QVERIFY2(mapped.msecsTo(ok->at) >= 4000, qPrintable(round + "OK was said too early"));
            }
            qInfo("%s", qPrintable(round + "said " + reader.transcript(mark)));
            // The message window was made active once, and no other window after it.
            const QStringList activated = reader.windowsActivatedSince(firingFrom);
            QVERIFY2(activated == QStringList{"[alert | Quillo reminder]"},
                     qPrintable(round + "made active: " + activated.join(", ")));
            display->key("Return");
            QVERIFY2(waitFor([&] { return !quillo.shows(messageWindow); }),
                     qPrintable(round + "Return did not press OK"));
        }
    }

    // The time picker speaks like a time field: a move names the field and its value, a
    // step says the new value, with a 24-hour and a 12-hour clock. The picker starts at
    // midnight with the keyboard in it.
    void timePickerSpeaks_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("keys"); // pressed one after another
        // Said after each: "=x" is all of what is said, else a pattern found in it. A move says
        // the field's name and value; Orca 48 says its role between them.
        QTest::addColumn<QStringList>("spoken");
        QTest::newRow("24-hour: Right names the minutes, Up says the new minutes")
            << "C.UTF-8" << QStringList{"Right", "Up", "Up"}
            << QStringList{R"(minutes( spin button)? 0\b)", "=1", "=2"};
        QTest::newRow("24-hour: Down in the seconds wraps to 59")
            << "C.UTF-8" << QStringList{"End", "Down"} << QStringList{R"(seconds( spin button)? 0\b)", "=59"};
        QTest::newRow("12-hour: End names AM/PM, Up says PM")
            << "en_US.UTF-8" << QStringList{"End", "Up"} << QStringList{R"(AM/PM( spin button)? AM\b)", "=PM"};
    }
    void timePickerSpeaks()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, spoken);
        ScreenReader reader(*display);
        QVERIFY2(reader.isRunning(), qPrintable("the screen reader did not start: " + reader.failure()));
        Program quillo(*display, "x", true, [&](QProcessEnvironment &env) {
            reader.prepare(env);
            env.insert("LC_ALL", locale);
        });
        const QString main = quillo.mainWindow();
        QVERIFY(!main.isEmpty());
        display->activate(main);
        QVERIFY2(reader.waitForSpeech(0, "Reminder time", 10000), qPrintable(reader.transcript(0)));
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const qsizetype mark = reader.mark();
            display->key(keys.at(i));
            const QString &expected = spoken.at(i);
            const bool whole = expected.startsWith(u'=');
            const QString text = whole ? expected.mid(1) : expected;
            const QRegularExpression pattern(whole ? QString() : text);
            const bool said = waitFor(
                [&] {
                    for (const ScreenReader::Speech &s : reader.speechSince(mark))
                        if (whole ? s.text.trimmed() == text : pattern.match(s.text).hasMatch())
                            return true;
                    return false;
                },
                5000);
            QVERIFY2(said, qPrintable(keys.at(i) + ": not said: " + text + "; said: " + reader.transcript(mark)));
        }
    }
};

QTEST_GUILESS_MAIN(ScreenReaderTest)
#include "tst_screenreader.moc"
