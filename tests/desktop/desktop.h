// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A private desktop, a window manager and usually a panel (taskbar and notification area)
// on a display of its own, and the real program started on it. Everything started here is
// stopped by its process id. Windows are looked at over a connection of our own rather
// than by starting xdotool or xwininfo for each look: on a busy machine every process start
// costs up to seconds, which made the tests see events late. Input still goes through
// xdotool (XTEST), as a keyboard and mouse would send it.
//
// Display is what every desktop has: the X server, our connection to it, input and looks.
// Each kind of desktop is a class of its own that starts its window manager and panel:
// Openbox (with tint2), I3, Sway, Plasma and Gnome.
// The tests use much of Qt through this header.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTime>

#include <xcb/xcb.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace desktop {

// Under valgrind (QUILLO_VALGRIND names its suppressions) the program runs many times slower.
inline int timeScale()
{
    return qEnvironmentVariableIsEmpty("QUILLO_VALGRIND") ? 1 : 10;
}

// Whether `condition` came true within the time (scaled for valgrind), asked every 50 ms.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);

class Display {
public:
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;
    virtual ~Display();

    bool isValid() const { return m_number >= 0; }
    // The X server goes away at once, as when it crashes: every client loses its connection.
    void killServer();
    QString name() const { return QStringLiteral(":%1").arg(m_number); }
    QProcessEnvironment environment() const;

    // The user the desktop's programs run as, when it is not ours; -1 otherwise.
    int user() const { return m_user; }
    // How to start a program as the desktop's user.
    std::pair<QString, QStringList> command(const QString &program, const QStringList &args) const;
    // Runs a command on this display; exit code and standard output.
    std::pair<int, QString> run(const QString &program, const QStringList &args) const;
    QString output(const QString &program, const QStringList &args) const { return run(program, args).second; }

    QStringList windowsByClass(const QString &cls) const;
    // Windows below `ancestor` whose class or instance name is `cls`.
    QStringList descendantsOfClass(const QString &ancestor, const QString &cls) const;
    // The window that holds this one: for a managed window, the window manager's frame.
    QString parentOf(const QString &id) const;
    // Mapped windows whose _NET_WM_PID is the process's, in stacking order.
    QStringList visibleWindowsOf(qint64 pid) const;
    QString windowName(const QString &id) const;
    // Absolute place of a window's client area.
    QRect geometry(const QString &id) const;
    // The outer frame the window manager put around a window.
    QRect frameOf(const QString &id) const { return geometry(parentOf(id)); }
    // "r,g,b" of one screen pixel.
    QString pixel(int x, int y) const;
    // The raw pixels of a screen area, to tell whether it changed.
    QByteArray image(const QRect &area) const;
    // The smallest rectangle of `area` holding every pixel within `tolerance` of the
    // colour red, green, blue in each channel; empty when there is none.
    QRect areaOfColour(const QRect &area, int red, int green, int blue, int tolerance = 0) const;
    // The box of the process's failed start once it shows, waiting up to `timeoutMs` (the
    // start first waits 10 seconds for a notification area): its window named "Quillo" that
    // is not the taskbar entry of the same name, a single pixel. Empty when none came.
    QString startFailureBox(qint64 pid, int timeoutMs = 20000) const;
    // What a taskbar lists for a process: its managed windows not marked to be skipped.
    QStringList taskbarEntriesOf(qint64 pid) const;
    QString property(const QString &id, const QString &name) const
    {
        return output("xprop", {"-id", id, name}).trimmed();
    }
    // The window manager's clients, from the bottom of the stack up.
    QStringList stackingOrder() const { return windowList("_NET_CLIENT_LIST_STACKING"); }
    // Client windows the window manager lists (what a taskbar may show).
    QStringList clientList() const { return windowList("_NET_CLIENT_LIST"); }
    QStringList windowList(const char *property) const;
    // The name the window manager gives itself (_NET_SUPPORTING_WM_CHECK).
    QString windowManagerName() const;
    // The tiling window manager's tree of outputs, workspaces and windows (i3's IPC, which
    // sway speaks too); empty elsewhere.
    virtual QJsonObject windowTree() const { return {}; }

    // Keys as xdotool names them ("F2", "ctrl+a").
    virtual void key(const QString &keys) const { run("xdotool", {"key", keys}); }
    // Types text at a person's pace into the window that has the keyboard.
    virtual void type(const QString &text) const { run("xdotool", {"type", "--delay", "40", text}); }
    // Moves the pointer there and clicks `count` times with a person's pace (a pause after
    // each click, the last one too).
    void click(QPoint at, int button = 1, int count = 1) const;
    // Moves the pointer there and clicks once, going on without a pause.
    void clickOnce(QPoint at, int button = 1) const;
    void activate(const QString &id) const { run("xdotool", {"windowactivate", "--sync", id}); }
    bool screenshot(const QString &path) const { return run("import", {"-window", "root", path}).first == 0; }

    // Starts a program that lives as long as the display (a panel and its helpers).
    void start(const QString &program, const QStringList &args,
               const std::function<void(QProcessEnvironment &)> &adjust = {});
    // Whether a notification area owns the tray's selection, waiting up to `ms` for one: a
    // panel just started claims it a moment later, longer on a busy machine, and a program
    // started before that finds none.
    bool waitForNotificationArea(int ms = 20000) const;
    // A method call on the desktop's session bus, as its shell or panel makes it; the reply
    // as dbus-send prints it, empty when there was none.
    QString busCall(const QStringList &call) const;
    // Whether a notification-area host watches for StatusNotifierItems on the session bus.
    bool hasStatusNotifierHost() const;

protected:
    // A runtime folder of the desktop's own; nothing is started yet.
    Display();
    // Xvfb on a free display with a screen of this size, and our connection to it; whether
    // both are there (the display is valid from then on).
    bool startServer(QSize screen = QSize(1280, 800));
    void invalidate() { m_number = -1; }
    // A session bus of the desktop's own and a home for its programs, as a login of this
    // session type ("x11", "wayland") would have; whether the bus is there.
    bool startSession(const QString &sessionType);
    // A D-Bus daemon of ours listening at `path`; whether it is there.
    bool startBus(const QString &path);
    // A file the window manager creates from its start-up command once it is ready: it names
    // itself on the root window before it handles map requests, and a window mapped in
    // between stays unmapped for good.
    QString readyFile() const { return m_runtime.filePath(QStringLiteral("wm-ready")); }
    bool waitForReady() const;
    static void writeFile(const QString &path, const QString &text);

    int m_user = -1;
    int m_number = -1;
    QTemporaryDir m_runtime;
    QTemporaryDir m_home;
    QProcessEnvironment m_session; // what the desktop's programs need besides environment()

private:
    xcb_atom_t atom(const char *name) const;
    xcb_window_t selectionOwner(const char *selection) const;
    QByteArray propertyBytes(xcb_window_t w, xcb_atom_t property) const;
    // Every window below `parent`, depth first, bottom of the stack first.
    void walk(xcb_window_t parent, const std::function<void(xcb_window_t)> &visit) const;

    xcb_connection_t *m_x = nullptr;
    xcb_window_t m_root = 0;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// The stacking openbox with tint2 as its panel, when asked: the desktop most tests share.
class Openbox : public Display {
public:
    // `screen`: the size of the X server's screen.
    explicit Openbox(bool withPanel = true, QSize screen = QSize(1280, 800));
};

// The tiling i3 on X; its panel is i3's own bar with its notification area.
class I3 : public Display {
public:
    explicit I3(bool withPanel = true);
    QJsonObject windowTree() const override;
};

// Sway, a Wayland compositor with XWayland for X programs, without a screen, as the
// ordinary user 65534 (it refuses to start as root), with a session bus of its own for its
// bar's notification area (StatusNotifierItem): every program started on it, the helpers
// of run() too, is that user's. Its X server is XWayland, which only that user may use, so
// the looks over our own X connection are not there: the window manager's tree is. Keys go
// through a virtual keyboard of its own (wtype).
class Sway : public Display {
public:
    explicit Sway(bool withPanel = true);
    QJsonObject windowTree() const override;
    void key(const QString &keys) const override;
    void type(const QString &text) const override { run("wtype", {"-d", "40", text}); }
};

// KDE Plasma on X, of the release installed (5 or 6): KWin, and plasmashell's panel with its
// notification area (a StatusNotifierItem host) when asked; in a home of its own with a
// session bus of its own.
class Plasma : public Display {
public:
    explicit Plasma(bool withTray = true);
};

// GNOME Shell on X with Debian's AppIndicator extension as its notification area when
// asked; in a home of its own with a session bus of its own, and a bus of ours standing in
// for the system bus, which it needs too.
class Gnome : public Display {
public:
    explicit Gnome(bool withTray = true);

private:
    // The extension, switched on as its settings would.
    bool enableAppIndicators() const;
};

// A picture for the documentation, when asked for with QUILLO_SCREENSHOTS=folder, taken
// after `settleMs` (a tick, say, so that the caption shows the time).
void documentationShot(const Display &display, int settleMs, const QString &name, QRect area);

// The real program, started in a folder of its own on a display.
class Program {
public:
    explicit Program(const Display &display, const QByteArray &message = QByteArray(), bool writeMessage = true,
                     const std::function<void(QProcessEnvironment &)> &adjust = {},
                     const QString &program = QString::fromLocal8Bit(qgetenv("QUILLO_BINARY")),
                     const QStringList &arguments = {});
    ~Program();
    qint64 pid() const { return m_process.processId(); }
    QProcess &process() { return m_process; }
    QString dir() const { return m_dir.path(); }
    // A file of the program's folder; "<missing>" when there is none.
    QByteArray file(const QString &name) const;

    // The main window, once it is visible.
    QString mainWindow(int timeoutMs = 8000) const;
    // A visible window of the program with exactly this name, once there is one.
    QString windowNamed(const QString &name, int timeoutMs = 5000) const;
    // Whether this window of the program's is on the screen.
    bool shows(const QString &id) const { return m_display.visibleWindowsOf(pid()).contains(id); }
    // The program's icon in the panel's notification area (tint2's, or i3's bar's).
    QString trayIcon() const;
    // The icon once it has docked in the panel; empty when it did not in time.
    QString dockedTrayIcon(int timeoutMs = 5000) const;
    // F2 in the main window; true once nothing of the program's but its icon is on the screen.
    bool hideWithF2(const QString &main, const QString &tray) const;
    // Right-clicks the program's icon in the panel and waits, however long a busy machine
    // takes, until its menu ("Show", a separator, "Exit") is on the screen.
    bool openTrayMenu() const;
    bool finished(int timeoutMs = 5000)
    {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs * timeScale());
    }

private:
    const Display &m_display;
    QTemporaryDir m_dir;
    QProcess m_process;
};

// Wine, for the tests of the Windows build: it makes each Windows window an X window of its
// own, in whichever of its processes, so the windows are told by their names.
namespace wine {
// Runs one of Wine's programs (wine, winepath, wineboot) in env and waits for the Wine session
// it joined to end, desktop included: its exit code (-1 when it did not end in time, or
// crashed) and what it wrote on standard output.
std::pair<int, QByteArray> run(const QProcessEnvironment &env, const QString &program, const QStringList &args,
                               int timeoutMs = 120000);
// The windows the window manager lists whose names start so.
QStringList windowsNamed(const Display &display, const QString &prefix);
// The first of them once there is one; empty when none came in time.
QString windowNamed(const Display &display, const QString &prefix, int timeoutMs = 10000);
} // namespace wine

// Another program's window beside the program's: a small xmessage titled "Another program"
// at the top left, which goes with this.
class AnotherProgram {
public:
    explicit AnotherProgram(const Display &display);
    ~AnotherProgram();
    AnotherProgram(const AnotherProgram &) = delete;
    AnotherProgram &operator=(const AnotherProgram &) = delete;
    // Its window once the window manager stacks it; empty when it did not come.
    QString window() const { return m_window; }

private:
    QProcess m_process;
    QString m_window;
};

// The windows the window manager makes active from now on, in order, as window ids; a
// window made active twice in a row counts once. While the keyboard moves from one window
// to the next, a busy window manager may say for a moment that none is active: that
// moment is left out.
class ActiveWindowLog {
public:
    explicit ActiveWindowLog(const Display &display);
    ~ActiveWindowLog();
    // The window that was active as the log started.
    QString active() const { return m_active; }
    QStringList windows();

private:
    QProcess m_spy;
    QString m_active;
    QStringList m_windows;
};

// What the test cases share: the check that the program is named, and one desktop for all
// the tests of a case (openbox with its panel), started before the first and stopped after
// the last. Qt Test runs the slots a case inherits from here as its own (and would not run
// these if the case had slots of the same names): a case adds its own steps through the
// hooks below.
class TestCase : public QObject {
    Q_OBJECT
public:
    // `sharedDesktop`: false when each test starts a desktop of its own.
    explicit TestCase(bool sharedDesktop = true) : m_shared(sharedDesktop) {}

protected:
    // Before the desktop starts: what the tests need besides it. A failed check here ends
    // the test case.
    virtual void checkRequirements();
    // Once the shared desktop is up: what these tests need on it besides the panel.
    virtual void prepareDesktop() {}

    // Types a time a few seconds ahead into the time picker, which has the focus at start.
    QTime setReminder(const QString &main, int secondsAhead) const;

    std::unique_ptr<Display> display; // the shared desktop

private slots:
    void initTestCase();
    void cleanupTestCase() { display.reset(); }

private:
    bool m_shared;
};

} // namespace desktop
