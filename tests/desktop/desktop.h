#pragma once
// A private X display with a window manager and a panel (taskbar and notification
// area), and the real program started on it. Everything started here is stopped by
// its process id. Windows are looked at over a connection of our own rather than by
// starting xdotool or xwininfo for each look: on a busy machine every process start
// costs up to seconds, which made the tests see events late. Input still goes through
// xdotool (XTEST), as a keyboard and mouse would send it.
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

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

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

// The window managers a display can run: the stacking openbox, the tiling i3 (on X) and
// sway (a Wayland compositor, with XWayland for X programs), and the shells of the big
// desktops on X: KDE Plasma (KWin with plasmashell) and GNOME Shell.
enum class WindowManager { Openbox, I3, Sway, Plasma, Gnome };

class Display {
public:
    // Starts Xvfb on a free display, openbox and, when asked, tint2.
    explicit Display(bool withPanel = true) : Display(WindowManager::Openbox, withPanel) {}
    // With i3 the panel is i3's own bar with its notification area. Sway runs without a
    // screen, as the ordinary user 65534 (it refuses to start as root), with a session bus of its own
    // for its bar's notification area (StatusNotifierItem): every program started on it,
    // the helpers of run() too, is that user's. Its X server is XWayland, which only that
    // user may use, so the looks over our own X connection are not there: the window
    // manager's tree (windowTree()) is.
    // `screen`: the size of the X server's screen (not of sway's).
    explicit Display(WindowManager manager, bool withPanel = true, QSize screen = QSize(1280, 800))
        : m_manager(manager)
    {
        m_runtime.setAutoRemove(true);
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (manager == WindowManager::Sway) {
            startSway(withPanel);
            return;
        }
        // The server picks a display no other server holds and writes its number to
        // standard output (-displayfd 1), so runs side by side never collide.
        auto xvfb = std::make_unique<QProcess>();
        xvfb->setStandardErrorFile(QProcess::nullDevice()); // one line per display it finds taken
        xvfb->start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0",
                                             QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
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
        m_x = xcb_connect(name().toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_x)) {
            m_number = -1;
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        // The window manager names itself on the root window before it handles map
        // requests: a window mapped in between stays unmapped for good. It runs its
        // start-up command once it is ready, so wait for that instead.
        const QString ready = m_runtime.filePath(QStringLiteral("wm-ready"));
        if (manager == WindowManager::Plasma || manager == WindowManager::Gnome) {
            if (!startShell(manager, withPanel))
                m_number = -1;
            return;
        }
        if (manager == WindowManager::I3) {
            // A configuration of our own: no bar unless asked, no first-start wizard.
            const QString config = m_runtime.filePath(QStringLiteral("i3.conf"));
            writeFile(config, QStringLiteral("# i3 config file (v4)\nfont pango:DejaVu Sans 8\nexec touch %1\n%2")
                                  .arg(ready, withPanel ? "bar {\n    workspace_buttons no\n}\n" : ""));
            startDaemon("i3", {"-c", config});
            waitFor([&] { return QFile::exists(ready); }, 20000);
            if (withPanel) // the bar's notification area is there once it owns the tray's selection
                waitForNotificationArea();
            return;
        }
        startDaemon("openbox", {"--startup", "touch " + ready});
        waitFor([&] { return QFile::exists(ready); }, 20000);
        if (withPanel) {
            startDaemon("tint2", {});
            // The panel, and a moment later its notification area's claim on the selection.
            waitFor([&] { return !windowsByClass("tint2").isEmpty(); }, 10000);
            waitForNotificationArea();
        }
    }

    ~Display()
    {
        if (m_x)
            xcb_disconnect(m_x);
        for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
            (*it)->terminate();
            if (!(*it)->waitForFinished(3000)) {
                (*it)->kill();
                (*it)->waitForFinished(2000);
            }
        }
    }

    bool isValid() const { return m_number >= 0; }
    // The X server goes away at once, as when it crashes: every client loses its connection.
    void killServer()
    {
        if (m_x) {
            xcb_disconnect(m_x);
            m_x = nullptr;
        }
        if (!m_processes.empty()) {
            m_processes.front()->kill();
            m_processes.front()->waitForFinished(3000);
        }
    }
    QString name() const { return QStringLiteral(":%1").arg(m_number); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name());
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.remove("SESSION_MANAGER");
        env.remove("XDG_CURRENT_DESKTOP"); // the desktop named here is this display's, if any
        env.insert("LC_ALL", "C.UTF-8");
        env.insert(m_session);
        return env;
    }

    // The user the desktop's programs run as, when it is not ours; -1 otherwise.
    int user() const { return m_user; }
    // How to start a program as the desktop's user.
    std::pair<QString, QStringList> command(const QString &program, const QStringList &args) const
    {
        if (m_user < 0)
            return {program, args};
        const QString id = QString::number(m_user);
        return {"setpriv", QStringList{"--reuid=" + id, "--regid=" + id, "--clear-groups", program} + args};
    }

    // Runs a command on this display; exit code and standard output.
    std::pair<int, QString> run(const QString &program, const QStringList &args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        const auto [asUser, asUserArgs] = command(program, args);
        p.start(asUser, asUserArgs);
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
        QStringList found;
        walk(m_root, [&](xcb_window_t w) {
            const QList<QByteArray> parts = propertyBytes(w, XCB_ATOM_WM_CLASS).split('\0');
            if (parts.contains(cls.toUtf8()))
                found << QString::number(w);
        });
        return found;
    }
    // Windows below `ancestor` whose class or instance name is `cls`.
    QStringList descendantsOfClass(const QString &ancestor, const QString &cls) const
    {
        QStringList found;
        walk(ancestor.toUInt(), [&](xcb_window_t w) {
            if (propertyBytes(w, XCB_ATOM_WM_CLASS).split('\0').contains(cls.toUtf8()))
                found << QString::number(w);
        });
        return found;
    }
    // The window that holds this one: for a managed window, the window manager's frame.
    QString parentOf(const QString &id) const
    {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_x, xcb_query_tree(m_x, id.toUInt()), nullptr);
        const QString parent = tree ? QString::number(tree->parent) : QString();
        std::free(tree);
        return parent;
    }
    // Mapped windows whose _NET_WM_PID is the process's, in stacking order.
    QStringList visibleWindowsOf(qint64 pid) const
    {
        QStringList found;
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        walk(m_root, [&](xcb_window_t w) {
            const QByteArray value = propertyBytes(w, pidAtom);
            if (value.size() != 4 || *reinterpret_cast<const quint32 *>(value.constData()) != quint32(pid))
                return;
            xcb_get_window_attributes_reply_t *attr =
                xcb_get_window_attributes_reply(m_x, xcb_get_window_attributes(m_x, w), nullptr);
            if (attr && attr->map_state == XCB_MAP_STATE_VIEWABLE)
                found << QString::number(w);
            std::free(attr);
        });
        return found;
    }
    QString windowName(const QString &id) const
    {
        const xcb_window_t w = id.toUInt();
        QByteArray name = propertyBytes(w, atom("_NET_WM_NAME"));
        if (name.isEmpty())
            name = propertyBytes(w, XCB_ATOM_WM_NAME);
        return QString::fromUtf8(name);
    }
    // Absolute place of a window's client area.
    QRect geometry(const QString &id) const
    {
        const xcb_window_t w = id.toUInt();
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(m_x, xcb_get_geometry(m_x, w), nullptr);
        xcb_translate_coordinates_reply_t *t =
            xcb_translate_coordinates_reply(m_x, xcb_translate_coordinates(m_x, w, m_root, 0, 0), nullptr);
        QRect r;
        if (g && t)
            r = QRect(t->dst_x, t->dst_y, g->width, g->height);
        std::free(g);
        std::free(t);
        return r;
    }
    // "r,g,b" of one screen pixel.
    QString pixel(int x, int y) const
    {
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            m_x, xcb_get_image(m_x, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(x), qint16(y), 1, 1, ~0u), nullptr);
        QString rgb;
        if (image && xcb_get_image_data_length(image) >= 3) {
            const uint8_t *p = xcb_get_image_data(image); // a 24-bit screen: blue, green, red
            rgb = QStringLiteral("%1,%2,%3").arg(p[2]).arg(p[1]).arg(p[0]);
        }
        std::free(image);
        return rgb;
    }
    // The raw pixels of a screen area, to tell whether it changed.
    QByteArray image(const QRect &area) const
    {
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            m_x, xcb_get_image(m_x, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(area.x()), qint16(area.y()),
                               uint16_t(area.width()), uint16_t(area.height()), ~0u), nullptr);
        QByteArray bytes;
        if (image)
            bytes = QByteArray(reinterpret_cast<const char *>(xcb_get_image_data(image)),
                               xcb_get_image_data_length(image));
        std::free(image);
        return bytes;
    }
    // What a taskbar lists for a process: its managed windows not marked to be skipped.
    QStringList taskbarEntriesOf(qint64 pid) const
    {
        QStringList shown;
        for (const QString &id : clientList()) {
            if (property(id, "_NET_WM_PID").section('=', 1).trimmed().toLongLong() != pid)
                continue;
            if (!property(id, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"))
                shown << windowName(id);
        }
        return shown;
    }
    QString property(const QString &id, const QString &name) const
    {
        return output("xprop", {"-id", id, name}).trimmed();
    }
    // Client windows the window manager lists (what a taskbar may show).
    // The window manager's clients, from the bottom of the stack up.
    QStringList stackingOrder() const { return windowList("_NET_CLIENT_LIST_STACKING"); }
    QStringList clientList() const { return windowList("_NET_CLIENT_LIST"); }
    QStringList windowList(const char *property) const
    {
        const QByteArray value = propertyBytes(m_root, atom(property));
        QStringList ids;
        for (qsizetype i = 0; i + 4 <= value.size(); i += 4)
            ids << QString::number(*reinterpret_cast<const quint32 *>(value.constData() + i));
        return ids;
    }
    // The smallest rectangle of `area` holding every pixel within `tolerance` of the
    // colour red, green, blue in each channel; empty when there is none.
    QRect areaOfColour(const QRect &area, int red, int green, int blue, int tolerance = 0) const
    {
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            m_x, xcb_get_image(m_x, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(area.x()), qint16(area.y()),
                               quint16(area.width()), quint16(area.height()), ~0u), nullptr);
        QRect found;
        if (image && xcb_get_image_data_length(image) >= area.width() * area.height() * 4) {
            const uint8_t *p = xcb_get_image_data(image); // 32 bits a pixel: blue, green, red, unused
            auto near = [tolerance](int a, int b) { return qAbs(a - b) <= tolerance; };
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x) {
                    const uint8_t *px = p + 4 * (y * area.width() + x);
                    if (near(px[2], red) && near(px[1], green) && near(px[0], blue))
                        found |= QRect(area.x() + x, area.y() + y, 1, 1);
                }
        }
        std::free(image);
        return found;
    }
    // Keys as xdotool names them ("F2", "ctrl+a"); on sway through its virtual keyboard.
    void key(const QString &keys) const
    {
        if (m_manager != WindowManager::Sway) {
            run("xdotool", {"key", keys});
            return;
        }
        QStringList modifiers = keys.split('+');
        const QString last = modifiers.takeLast();
        QStringList args;
        for (const QString &modifier : std::as_const(modifiers))
            args << "-M" << modifier;
        args << "-k" << last;
        for (auto it = modifiers.crbegin(); it != modifiers.crend(); ++it)
            args << "-m" << *it;
        run("wtype", args);
    }
    // Types text at a person's pace into the window that has the keyboard.
    void type(const QString &text) const
    {
        if (m_manager == WindowManager::Sway)
            run("wtype", {"-d", "40", text});
        else
            run("xdotool", {"type", "--delay", "40", text});
    }
    // The tiling window manager's tree of outputs, workspaces and windows (i3's IPC, which
    // sway speaks too); empty under openbox.
    QJsonObject windowTree() const
    {
        if (m_manager == WindowManager::Openbox)
            return {};
        const QString client = m_manager == WindowManager::I3 ? "i3-msg" : "swaymsg";
        return QJsonDocument::fromJson(output(client, {"-t", "get_tree"}).toUtf8()).object();
    }
    // Moves the pointer there and clicks `count` times with a person's pace (a pause after
    // each click, the last one too).
    void click(QPoint at, int button = 1, int count = 1) const
    {
        run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
                        QString::number(count), "--delay", "80", QString::number(button)});
    }
    // Moves the pointer there and clicks once, going on without a pause.
    void clickOnce(QPoint at, int button = 1) const
    {
        run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                        QString::number(button)});
    }
    // The outer frame the window manager put around a window.
    QRect frameOf(const QString &id) const { return geometry(parentOf(id)); }
    // Starts a program that lives as long as the display (a panel and its helpers).
    void start(const QString &program, const QStringList &args,
               const std::function<void(QProcessEnvironment &)> &adjust = {})
    {
        startDaemon(program, args, adjust);
    }
    void activate(const QString &id) const { run("xdotool", {"windowactivate", "--sync", id}); }
    // Whether a notification area owns the tray's selection, waiting up to `ms` for one: a
    // panel just started claims it a moment later, longer on a busy machine, and a program
    // started before that finds none.
    bool waitForNotificationArea(int ms = 20000) const
    {
        return waitFor([&] { return selectionOwner("_NET_SYSTEM_TRAY_S0") != XCB_NONE; }, ms);
    }
    // The name the window manager gives itself (_NET_SUPPORTING_WM_CHECK).
    QString windowManagerName() const
    {
        const QByteArray check = propertyBytes(m_root, atom("_NET_SUPPORTING_WM_CHECK"));
        if (check.size() != 4)
            return {};
        return QString::fromUtf8(propertyBytes(*reinterpret_cast<const quint32 *>(check.constData()), atom("_NET_WM_NAME")));
    }
    // A method call on the desktop's session bus, as its shell or panel makes it; the reply
    // as dbus-send prints it, empty when there was none.
    QString busCall(const QStringList &call) const
    {
        const auto [code, reply] = run("dbus-send", QStringList{"--session", "--print-reply"} + call);
        return code == 0 ? reply : QString();
    }
    // Whether a notification-area host watches for StatusNotifierItems on the session bus.
    bool hasStatusNotifierHost() const
    {
        return busCall({"--dest=org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                        "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierWatcher",
                        "string:IsStatusNotifierHostRegistered"})
            .contains("boolean true");
    }
    // GNOME Shell's AppIndicator extension (Debian's), switched on as its settings would.
    bool enableAppIndicators() const
    {
        return waitFor([&] {
            return busCall({"--dest=org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions.EnableExtension",
                            "string:ubuntu-appindicators@ubuntu.com"}).contains("boolean true");
        }, 20000) && waitFor([&] { return hasStatusNotifierHost(); }, 20000);
    }
    bool screenshot(const QString &path) const
    {
        return run("import", {"-window", "root", path}).first == 0;
    }

private:
    void startDaemon(const QString &program, const QStringList &args,
                     const std::function<void(QProcessEnvironment &)> &adjust = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = environment();
        if (adjust)
            adjust(env);
        p->setProcessEnvironment(env);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QProcess::nullDevice());
        const auto [asUser, asUserArgs] = command(program, args);
        p->start(asUser, asUserArgs);
        p->waitForStarted(3000);
        m_processes.push_back(std::move(p));
    }

    static void writeFile(const QString &path, const QString &text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }

    // A D-Bus daemon of ours listening at `path`; whether it is there.
    bool startBus(const QString &path)
    {
        startDaemon("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + path});
        return waitFor([&] { return QFile::exists(path); }, 10000);
    }

    // The shell of a big desktop on this X server, in a home of its own with a session bus of
    // its own, as a login would start it; with its panel's notification area (a
    // StatusNotifierItem host) when asked. GNOME Shell also needs a system bus: a bus of
    // ours stands in for it. Plasma starts the tray's watcher in kded5, which may wait to
    // be asked for it.
    bool startShell(WindowManager manager, bool withTray)
    {
        m_home.setAutoRemove(true);
        const QString bus = m_runtime.filePath(QStringLiteral("bus"));
        m_session.insert("HOME", m_home.path());
        m_session.insert("XDG_SESSION_TYPE", "x11");
        m_session.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus);
        if (!startBus(bus))
            return false;
        if (manager == WindowManager::Plasma) {
            m_session.insert("XDG_CURRENT_DESKTOP", "KDE");
            m_session.insert("KDE_FULL_SESSION", "true");
            m_session.insert("KDE_SESSION_VERSION", "5");
            startDaemon("kwin_x11", {"--replace"});
            if (!waitFor([&] { return windowManagerName() == "KWin"; }, 30000))
                return false;
            if (!withTray)
                return true;
            startDaemon("plasmashell", {"--no-respawn"});
            QElapsedTimer asked;
            asked.start();
            return waitFor([&] {
                if (hasStatusNotifierHost())
                    return true;
                if (asked.elapsed() > 10000) {
                    busCall({"--dest=org.kde.kded5", "/kded", "org.kde.kded5.loadModule", "string:statusnotifierwatcher"});
                    asked.restart();
                }
                return false;
            }, 40000);
        }
        const QString system = m_runtime.filePath(QStringLiteral("system-bus"));
        if (!startBus(system))
            return false;
        m_session.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + system);
        m_session.insert("XDG_CURRENT_DESKTOP", "GNOME");
        startDaemon("gnome-shell", {"--x11", "--replace"});
        if (!waitFor([&] { return windowManagerName() == "GNOME Shell"; }, 40000))
            return false;
        // The shell opens its overview a moment after it starts; the user leaves it for the
        // desktop.
        const auto overviewActive = [&] {
            return busCall({"--dest=org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties.Get",
                            "string:org.gnome.Shell", "string:OverviewActive"}).contains("boolean true");
        };
        waitFor(overviewActive, 10000);
        waitFor([&] {
            if (!overviewActive())
                return true;
            key("Escape");
            QThread::msleep(500);
            return false;
        }, 10000);
        return !withTray || enableAppIndicators();
    }

    // Sway without a screen (and the pixel renderer: no graphics card here), as the user
    // 65534 in folders of its own; it tells its environment, XWayland's display among it,
    // to a file from its start-up command.
    void startSway(bool withPanel)
    {
        m_user = 65534;
        m_home.setAutoRemove(true);
        for (const QTemporaryDir *dir : {&m_runtime, &m_home}) {
            if (chown(QFile::encodeName(dir->path()).constData(), uid_t(m_user), gid_t(m_user)) != 0)
                return;
        }
        const QString bus = m_runtime.filePath(QStringLiteral("bus"));
        m_session.insert("HOME", m_home.path());
        m_session.insert("XDG_SESSION_TYPE", "wayland");
        m_session.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus);
        if (!startBus(bus))
            return;

        const QString told = m_runtime.filePath(QStringLiteral("session.env"));
        const QString config = m_runtime.filePath(QStringLiteral("sway.conf"));
        writeFile(config, QStringLiteral("output HEADLESS-1 resolution 1280x800\nexec env > %1.new && mv %1.new %1\n%2")
                              .arg(told, withPanel ? "bar {\n    position bottom\n}\n" : ""));
        QFile::setPermissions(config, QFile::ReadOwner | QFile::ReadOther);
        startDaemon("sway", {"-c", config}, [](QProcessEnvironment &env) {
            env.remove("DISPLAY");
            env.insert("WLR_BACKENDS", "headless");
            env.insert("WLR_LIBINPUT_NO_DEVICES", "1");
            env.insert("WLR_RENDERER", "pixman");
        });
        if (!waitFor([&] { return QFile::exists(told); }, 20000))
            return;
        QFile file(told);
        if (!file.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QString entry = QString::fromLocal8Bit(line);
            const QString variable = entry.section('=', 0, 0);
            if (variable == "DISPLAY" || variable == "WAYLAND_DISPLAY" || variable == "SWAYSOCK")
                m_session.insert(variable, entry.section('=', 1));
        }
        if (!m_session.contains("WAYLAND_DISPLAY") || !m_session.contains("SWAYSOCK"))
            return;
        bool ok = false;
        const int number = m_session.value("DISPLAY").mid(1).toInt(&ok);
        if (!ok)
            return;
        m_session.remove("DISPLAY"); // environment() names it
        // A screenless seat has no keyboard, and a client gets none until one comes: a
        // virtual keyboard that came for one key alone would be gone again before XWayland
        // had set it up. One stays for good (wtype asleep), and each key press joins it.
        startDaemon("wtype", {"-s", "1000000000"});
        waitFor([&] {
            const QJsonArray seats = QJsonDocument::fromJson(output("swaymsg", {"-t", "get_seats"}).toUtf8()).array();
            return std::any_of(seats.begin(), seats.end(), [](const QJsonValue &seat) {
                return seat["capabilities"].toInt() & 2; // a keyboard
            });
        });
        if (withPanel) {
            // The bar's notification area is there once it watches for items.
            waitFor([&] {
                return output("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                            "string:org.kde.StatusNotifierWatcher"})
                    .contains("boolean true");
            }, 10000);
        }
        m_number = number;
    }

    xcb_atom_t atom(const char *name) const
    {
        if (!m_x)
            return XCB_ATOM_NONE;
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_x, xcb_intern_atom(m_x, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }
    xcb_window_t selectionOwner(const char *selection) const
    {
        xcb_get_selection_owner_reply_t *reply =
            xcb_get_selection_owner_reply(m_x, xcb_get_selection_owner(m_x, atom(selection)), nullptr);
        const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_NONE);
        std::free(reply);
        return owner;
    }
    QByteArray propertyBytes(xcb_window_t w, xcb_atom_t property) const
    {
        if (!m_x)
            return {};
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_x, xcb_get_property(m_x, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        QByteArray value;
        if (reply)
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    }
    // Every window below `parent`, depth first, bottom of the stack first.
    void walk(xcb_window_t parent, const std::function<void(xcb_window_t)> &visit) const
    {
        if (!m_x)
            return;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_x, xcb_query_tree(m_x, parent), nullptr);
        if (!tree)
            return;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        const std::vector<xcb_window_t> list(children, children + count);
        std::free(tree);
        for (xcb_window_t child : list) {
            visit(child);
            walk(child, visit);
        }
    }

    WindowManager m_manager;
    int m_user = -1;
    int m_number = -1;
    xcb_connection_t *m_x = nullptr;
    xcb_window_t m_root = 0;
    QTemporaryDir m_runtime;
    QTemporaryDir m_home;
    QProcessEnvironment m_session; // what the desktop's programs need besides environment()
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// A picture for the documentation, when asked for with QUILLO_SCREENSHOTS=folder, taken
// after `settleMs` (a tick, say, so that the caption shows the time).
inline void documentationShot(const Display &display, int settleMs, const QString &name, QRect area)
{
    const QString folder = qEnvironmentVariable("QUILLO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QThread::msleep(settleMs);
    display.run("import", {"-window", "root", "-crop",
                           QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
                           QDir(folder).filePath(name)});
}

// The real program, started in a folder of its own on a display.
class Program {
public:
    explicit Program(const Display &display, const QByteArray &message = QByteArray(),
                     bool writeMessage = true,
                     const std::function<void(QProcessEnvironment &)> &adjust = {},
                     const QString &program = QString::fromLocal8Bit(qgetenv("QUILLO_BINARY")),
                     const QStringList &arguments = {})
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
        if (display.user() >= 0) { // the folder is the desktop user's, as its own files are
            for (const QString &path : {m_dir.path(), m_dir.filePath("default.msg")})
                if (QFile::exists(path) && chown(QFile::encodeName(path).constData(), uid_t(display.user()),
                                                  gid_t(display.user())) != 0)
                    qWarning("cannot give %s to the desktop's user", qPrintable(path));
        }
        const QString suppressions = qEnvironmentVariable("QUILLO_VALGRIND");
        const auto [command, commandArgs] =
            suppressions.isEmpty()
                ? display.command(program, arguments)
                : display.command("valgrind", {"--error-exitcode=1", "--leak-check=full", "--show-leak-kinds=definite",
                                               "--errors-for-leak-kinds=definite", "--num-callers=30",
                                               "--suppressions=" + suppressions, program});
        m_process.start(command, commandArgs);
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
    // Whether this window of the program's is on the screen.
    bool shows(const QString &id) const { return m_display.visibleWindowsOf(pid()).contains(id); }
    // The program's icon in the panel's notification area (tint2's, or i3's bar's).
    QString trayIcon() const
    {
        for (const char *panelClass : {"tint2", "i3bar"})
            for (const QString &panel : m_display.windowsByClass(panelClass))
                for (const QString &id : m_display.descendantsOfClass(panel, "quillo"))
                    return id;
        return {};
    }
    // The icon once it has docked in the panel; empty when it did not in time.
    QString dockedTrayIcon(int timeoutMs = 5000) const
    {
        QString found;
        waitFor([&] { return !(found = trayIcon()).isEmpty(); }, timeoutMs);
        return found;
    }
    // F2 in the main window; true once nothing of the program's but its icon is on the screen.
    bool hideWithF2(const QString &main, const QString &tray) const
    {
        m_display.activate(main);
        m_display.key("F2");
        return waitFor([&] { return m_display.visibleWindowsOf(pid()) == QStringList{tray}; });
    }
    // Right-clicks the program's icon in the panel and waits, however long a busy machine
    // takes, until its menu ("Show", a separator, "Exit") is on the screen.
    bool openTrayMenu() const
    {
        const QStringList before = m_display.visibleWindowsOf(pid());
        m_display.clickOnce(m_display.geometry(trayIcon()).center(), 3);
        return waitFor([&] {
            for (const QString &id : m_display.visibleWindowsOf(pid()))
                if (!before.contains(id))
                    return true;
            return false;
        }, 10000);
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

// The windows the window manager makes active from now on, in order, as window ids; a
// window made active twice in a row counts once. While the keyboard moves from one window
// to the next, a busy window manager may say for a moment that none is active: that
// moment is left out.
class ActiveWindowLog {
public:
    explicit ActiveWindowLog(const Display &display)
    {
        m_spy.setProcessEnvironment(display.environment());
        m_spy.start("xprop", {"-root", "-spy", "_NET_ACTIVE_WINDOW"});
        // Its first line is the window active now: the log starts once it is there.
        waitFor([&] {
            m_spy.waitForReadyRead(50);
            return m_spy.canReadLine();
        });
        m_active = idOf(m_spy.readLine());
    }
    ~ActiveWindowLog()
    {
        m_spy.kill();
        m_spy.waitForFinished(3000);
    }
    // The window that was active as the log started.
    QString active() const { return m_active; }
    QStringList windows()
    {
        m_spy.waitForReadyRead(50);
        while (m_spy.canReadLine()) {
            const QString id = idOf(m_spy.readLine());
            if (id != "0" && (m_windows.isEmpty() || m_windows.constLast() != id))
                m_windows << id;
        }
        return m_windows;
    }

private:
    static QString idOf(const QByteArray &line)
    {
        return QString::number(QString::fromLatin1(line).section('#', 1).trimmed().toULongLong(nullptr, 16));
    }

    QProcess m_spy;
    QString m_active;
    QStringList m_windows;
};

// What the test cases share: the check that the program is named, and one desktop for all
// the tests of a case, started before the first and stopped after the last. Qt Test runs
// the slots a case inherits from here as its own (and would not run these if the case had
// slots of the same names): a case adds its own steps through the hooks below. The header
// is no source of the build, so each test source includes moc_desktop.cpp once for it.
class TestCase : public QObject {
    Q_OBJECT
public:
    // `shared`: the window manager of the desktop the tests share (with its panel); none
    // when each test starts a desktop of its own.
    explicit TestCase(std::optional<WindowManager> shared = WindowManager::Openbox) : m_shared(shared) {}

protected:
    // Before the desktop starts: what the tests need besides it. A failed check here ends
    // the test case.
    virtual void checkRequirements()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("QUILLO_BINARY"), "QUILLO_BINARY names the program");
    }
    // Once the shared desktop is up: what these tests need on it besides the panel.
    virtual void prepareDesktop() {}

    // Types a time a few seconds ahead into the time picker, which has the focus at start.
    QTime setReminder(const QString &main, int secondsAhead) const
    {
        display->activate(main);
        const QTime at = QTime::currentTime().addSecs(secondsAhead);
        display->type(at.toString("HHmmss"));
        return at;
    }

    std::unique_ptr<Display> display; // the shared desktop

private slots:
    void initTestCase()
    {
        checkRequirements();
        if (QTest::currentTestFailed() || !m_shared)
            return;
        display = std::make_unique<Display>(*m_shared);
        QVERIFY2(display->isValid(), "no X server could be started");
        prepareDesktop();
    }
    void cleanupTestCase() { display.reset(); }

private:
    std::optional<WindowManager> m_shared;
};

} // namespace desktop
