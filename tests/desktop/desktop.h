#pragma once
// A private X display with a window manager and a panel (taskbar and notification
// area), and the real program started on it. Everything started here is stopped by
// its process id.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

namespace desktop {

// Under valgrind (QUILLO_VALGRIND names its suppressions) the program runs many times slower.
inline int timeScale()
{
    return qEnvironmentVariableIsEmpty("QUILLO_VALGRIND") ? 1 : 10;
}

inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    timeoutMs *= timeScale();
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

class Display {
public:
    // Starts Xvfb on a free display, openbox and, when asked, tint2.
    explicit Display(bool withPanel = true)
    {
        m_runtime.setAutoRemove(true);
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The server picks a display no other server holds and writes its number to
        // standard output (-displayfd 1), so runs side by side never collide.
        auto xvfb = std::make_unique<QProcess>();
        xvfb->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        xvfb->start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x800x24",
                                             "-nolisten", "tcp"});
        if (!xvfb->waitForStarted(3000))
            return;
        QByteArray announced;
        waitFor([&] {
            xvfb->waitForReadyRead(100);
            announced += xvfb->readAllStandardOutput();
            return announced.contains('\n') || xvfb->state() != QProcess::Running;
        }, 20000);
        bool ok = false;
        const int number = announced.trimmed().toInt(&ok);
        if (!ok || xvfb->state() != QProcess::Running) {
            xvfb->kill();
            xvfb->waitForFinished(2000);
            return;
        }
        m_number = number;
        m_processes.push_back(std::move(xvfb));
        // The window manager names itself on the root window before it handles map
        // requests: a window mapped in between stays unmapped for good. It runs its
        // start-up command once it is ready, so wait for that instead.
        const QString ready = m_runtime.filePath(QStringLiteral("wm-ready"));
        startDaemon("openbox", {"--startup", "touch " + ready});
        waitFor([&] { return QFile::exists(ready); }, 20000);
        if (withPanel) {
            startDaemon("tint2", {});
            // The panel's notification area takes a moment to claim its selection.
            waitFor([&] { return !windowsByClass("tint2").isEmpty(); }, 10000);
            QThread::msleep(700);
        }
    }

    ~Display()
    {
        for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
            (*it)->terminate();
            if (!(*it)->waitForFinished(3000)) {
                (*it)->kill();
                (*it)->waitForFinished(2000);
            }
        }
    }

    bool isValid() const { return m_number >= 0; }
    QString name() const { return QStringLiteral(":%1").arg(m_number); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name());
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.remove("SESSION_MANAGER");
        env.insert("LC_ALL", "C.UTF-8");
        return env;
    }

    // Runs a command on this display; exit code and standard output.
    std::pair<int, QString> run(const QString &program, const QStringList &args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program, args);
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished();
            return {-1, {}};
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput())};
    }
    QString output(const QString &program, const QStringList &args) const
    {
        return run(program, args).second;
    }

    QStringList windowsByClass(const QString &cls) const
    {
        return output("xdotool", {"search", "--class", cls}).split('\n', Qt::SkipEmptyParts);
    }
    QStringList visibleWindowsOf(qint64 pid) const
    {
        return output("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)})
            .split('\n', Qt::SkipEmptyParts);
    }
    QString windowName(const QString &id) const
    {
        return output("xdotool", {"getwindowname", id}).trimmed();
    }
    // Absolute place of a window's client area.
    QRect geometry(const QString &id) const
    {
        const QString info = output("xwininfo", {"-id", id});
        auto grab = [&](const char *label) {
            const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
            return re.match(info).captured(1).toInt();
        };
        return {grab("Absolute upper-left X"), grab("Absolute upper-left Y"), grab("Width"), grab("Height")};
    }
    QString property(const QString &id, const QString &name) const
    {
        return output("xprop", {"-id", id, name}).trimmed();
    }
    // Client windows the window manager lists (what a taskbar may show).
    QStringList clientList() const
    {
        const QString line = output("xprop", {"-root", "_NET_CLIENT_LIST"});
        QStringList ids;
        const QRegularExpression re("0x[0-9a-fA-F]+");
        for (auto it = re.globalMatch(line); it.hasNext();)
            ids << QString::number(it.next().captured(0).toULongLong(nullptr, 16));
        return ids;
    }
    void key(const QString &keys) const { run("xdotool", {"key", keys}); }
    void activate(const QString &id) const { run("xdotool", {"windowactivate", "--sync", id}); }
    bool screenshot(const QString &path) const
    {
        return run("import", {"-window", "root", path}).first == 0;
    }

private:
    void startDaemon(const QString &program, const QStringList &args)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment());
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QProcess::nullDevice());
        p->start(program, args);
        p->waitForStarted(3000);
        m_processes.push_back(std::move(p));
    }

    int m_number = -1;
    QTemporaryDir m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// The real program, started in a folder of its own on a display.
class Program {
public:
    explicit Program(const Display &display, const QByteArray &message = QByteArray(),
                     bool writeMessage = true,
                     const std::function<void(QProcessEnvironment &)> &adjust = {},
                     const QString &program = QString::fromLocal8Bit(qgetenv("QUILLO_BINARY")))
        : m_display(display)
    {
        if (writeMessage) {
            QFile f(m_dir.filePath("default.msg"));
            if (f.open(QIODevice::WriteOnly))
                f.write(message);
        }
        QProcessEnvironment env = display.environment();
        if (adjust)
            adjust(env);
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_dir.path());
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        const QString suppressions = qEnvironmentVariable("QUILLO_VALGRIND");
        if (suppressions.isEmpty())
            m_process.start(program, {});
        else
            m_process.start("valgrind", {"--error-exitcode=1", "--leak-check=full", "--show-leak-kinds=definite",
                                         "--errors-for-leak-kinds=definite", "--num-callers=30",
                                         "--suppressions=" + suppressions, program});
        m_process.waitForStarted(5000);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    qint64 pid() const { return m_process.processId(); }
    QProcess &process() { return m_process; }
    QString dir() const { return m_dir.path(); }
    QByteArray file(const QString &name) const
    {
        QFile f(m_dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The main window, once it is visible.
    QString mainWindow(int timeoutMs = 8000) const
    {
        QString found;
        waitFor([&] {
            for (const QString &id : m_display.visibleWindowsOf(pid()))
                if (m_display.windowName(id).startsWith("Current time: ")) {
                    found = id;
                    return true;
                }
            return false;
        }, timeoutMs);
        return found;
    }
    // A visible window of the program with exactly this name, once there is one.
    QString windowNamed(const QString &name, int timeoutMs = 5000) const
    {
        QString found;
        waitFor([&] {
            for (const QString &id : m_display.visibleWindowsOf(pid()))
                if (m_display.windowName(id) == name)
                    found = id;
            return !found.isEmpty();
        }, timeoutMs);
        return found;
    }
    // The program's icon in the panel's notification area.
    QString trayIcon() const
    {
        for (const QString &panel : m_display.windowsByClass("tint2")) {
            const QString tree = m_display.output("xwininfo", {"-tree", "-id", panel});
            for (const QString &line : tree.split('\n'))
                if (line.contains("(\"quillo\"")) {
                    const QRegularExpression re("0x[0-9a-fA-F]+");
                    return QString::number(re.match(line).captured(0).toULongLong(nullptr, 16));
                }
        }
        return {};
    }
    bool finished(int timeoutMs = 5000)
    {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs * timeScale());
    }

private:
    const Display &m_display;
    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace desktop
