// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktop.h"

#include <QStandardPaths>

#include <unistd.h>

#include <cstdlib>

namespace desktop {

// Polls the condition every 50 ms on the calling thread. It is tested before the clock is, so it
// runs at least once and gets a last try after the final sleep. Callers use it for its side
// effects too, such as storing the window they found. The limit is not enforced inside the
// condition: one that blocks can overrun it.
bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // Slow runs stretch the limits in one place, so callers pass plain times and must not scale
    // them a second time.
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

// ---- Display: the X server, our connection, input and looks

Display::Display()
{
    m_runtime.setAutoRemove(true);
    // Programs that use XDG_RUNTIME_DIR expect a folder that only its owner can enter, and some
    // refuse or complain about any other mode.
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

Display::~Display()
{
    // Our own connection closes while the server still runs. It is null if the server did not
    // start or killServer() has already closed it.
    if (m_x)
        xcb_disconnect(m_x);
    // The last started first: a panel before its window manager, everything before the server.
    std::for_each(m_processes.rbegin(), m_processes.rend(), [](const std::unique_ptr<QProcess> &process) {
        process->terminate();
        // Three seconds to end on its own, then it is killed and collected, so one stubborn
        // process cannot hang the teardown of a test.
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    });
}

// Starts Xvfb, learns its display number and opens the connection that the queries below use. On
// false no usable display is left, and constructors return at once.
bool Display::startServer(QSize screen)
{
    // The server picks a display no other server holds and writes its number to standard
    // output (-displayfd 1), so runs side by side never collide.
    auto xvfb = std::make_unique<QProcess>();
    xvfb->setStandardErrorFile(QProcess::nullDevice()); // one line per display it finds taken
    xvfb->start(QStringLiteral("Xvfb"),
                {"-displayfd", "1", "-screen", "0", QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                 "-nolisten", "tcp"});
    if (!xvfb->waitForStarted(3000))
        return false;
    QByteArray announced;
    waitFor(
        [&] {
            // No event loop runs here, so this call is what moves the output along. The number may
            // come in pieces, hence the appending; a line break marks it complete, and a server
            // that has died ends the wait early.
            xvfb->waitForReadyRead(100);
            announced += xvfb->readAllStandardOutput();
            return announced.contains('\n') || xvfb->state() != QProcess::Running;
        },
        20000);
    bool ok = false;
    const int number = announced.trimmed().toInt(&ok);
    // A number alone is not enough: the server may have announced it and then ended. Xvfb is not
    // in m_processes yet, so it has to be stopped here.
    if (!ok || xvfb->state() != QProcess::Running) {
        xvfb->kill();
        xvfb->waitForFinished(2000);
        return false;
    }
    m_number = number;
    // The server has to be the first entry: killServer() takes front() for it, and the destructor,
    // going backwards, ends it last.
    m_processes.push_back(std::move(xvfb));
    m_x = xcb_connect(name().toLatin1().constData(), nullptr);
    // xcb_connect() returns an object even when it fails, so the error has to be asked for. The
    // failed connection stays in m_x and is released by the destructor.
    if (xcb_connection_has_error(m_x)) {
        m_number = -1;
        return false;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
    return true;
}

// Takes the server away under running programs. With m_x null, atom(), propertyBytes() and walk()
// return empty results instead of using a closed connection. The process stays in the list, so
// front() keeps its meaning.
void Display::killServer()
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

// Built anew on every call, so a program sees the session variables set before it was started and
// none set later. Variables that could lead a program to the caller's own desktop are taken out.
QProcessEnvironment Display::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", name());
    env.insert("XDG_RUNTIME_DIR", m_runtime.path());
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.remove("SESSION_MANAGER");
    env.remove("XDG_CURRENT_DESKTOP"); // the desktop named here is this display's, if any
    env.insert("LC_ALL", "C.UTF-8");
    // Goes in last so that the session wins over the lines above: Plasma's XDG_CURRENT_DESKTOP
    // comes back after the removal, and Sway's WAYLAND_DISPLAY does too.
    env.insert(m_session);
    return env;
}

// Gives the command to start for the desktop's user. With m_user negative it is unchanged; with
// 65534, "sway -c x" becomes "setpriv --reuid=65534 --regid=65534 --clear-groups sway -c x".
// Changing the user this way needs the rights to do so.
std::pair<QString, QStringList> Display::command(const QString &program, const QStringList &args) const
{
    if (m_user < 0)
        return {program, args};
    const QString id = QString::number(m_user);
    return {"setpriv", QStringList{"--reuid=" + id, "--regid=" + id, "--clear-groups", program} + args};
}

std::pair<int, QString> Display::run(const QString &program, const QStringList &args) const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    const auto [asUser, asUserArgs] = command(program, args);
    p.start(asUser, asUserArgs);
    // Also false when the program could not be started. That, a crash and ten seconds without an
    // end all come back as -1, which no normal exit gives.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput())};
}

QStringList Display::windowsByClass(const QString &cls) const
{
    QStringList found;
    walk(m_root, [&](xcb_window_t w) {
        // WM_CLASS holds two names, instance and class, each closed by a zero byte. Splitting lets
        // either one match, whole and with the same case. The id is passed on as a decimal string,
        // the form the other methods take.
        const QList<QByteArray> parts = propertyBytes(w, XCB_ATOM_WM_CLASS).split('\0');
        if (parts.contains(cls.toUtf8()))
            found << QString::number(w);
    });
    return found;
}

QStringList Display::descendantsOfClass(const QString &ancestor, const QString &cls) const
{
    QStringList found;
    // walk() visits only what lies below its start, so the ancestor itself is not among the
    // results even if its class matches.
    walk(ancestor.toUInt(), [&](xcb_window_t w) {
        if (propertyBytes(w, XCB_ATOM_WM_CLASS).split('\0').contains(cls.toUtf8()))
            found << QString::number(w);
    });
    return found;
}

// Empty if the window is gone. The root window has no parent and gives "0".
QString Display::parentOf(const QString &id) const
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_x, xcb_query_tree(m_x, id.toUInt()), nullptr);
    QString parent = tree ? QString::number(tree->parent) : QString();
    std::free(tree);
    return parent;
}

QStringList Display::visibleWindowsOf(qint64 pid) const
{
    QStringList found;
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    walk(m_root, [&](xcb_window_t w) {
        const QByteArray value = propertyBytes(w, pidAtom);
        // The property must be exactly one 32-bit value. A window without it gives no bytes and is
        // passed over before anything is read.
        if (value.size() != 4 || *reinterpret_cast<const quint32 *>(value.constData()) != quint32(pid))
            return;
        xcb_get_window_attributes_reply_t *attr =
            xcb_get_window_attributes_reply(m_x, xcb_get_window_attributes(m_x, w), nullptr);
        // Viewable means that the window and all its ancestors are mapped, so one inside a hidden
        // parent does not count. The reply is null if the window vanished during the walk.
        if (attr && attr->map_state == XCB_MAP_STATE_VIEWABLE)
            found << QString::number(w);
        std::free(attr);
    });
    return found;
}

QString Display::windowName(const QString &id) const
{
    const xcb_window_t w = id.toUInt();
    // The UTF-8 title comes first; the older WM_NAME serves windows that set nothing else.
    QByteArray name = propertyBytes(w, atom("_NET_WM_NAME"));
    if (name.isEmpty())
        name = propertyBytes(w, XCB_ATOM_WM_NAME);
    return QString::fromUtf8(name);
}

QRect Display::geometry(const QString &id) const
{
    const xcb_window_t w = id.toUInt();
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(m_x, xcb_get_geometry(m_x, w), nullptr);
    // The position in the geometry reply is relative to the parent, which may be a window
    // manager's frame. Translating the window's own corner (0, 0) to the root gives the place on
    // the screen, the one a click needs.
    xcb_translate_coordinates_reply_t *t =
        xcb_translate_coordinates_reply(m_x, xcb_translate_coordinates(m_x, w, m_root, 0, 0), nullptr);
    QRect r;
    if (g && t)
        r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    std::free(g);
    std::free(t);
    return r;
}

QString Display::pixel(int x, int y) const
{
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        m_x, xcb_get_image(m_x, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(x), qint16(y), 1, 1, ~0u), nullptr);
    QString rgb;
    if (image && xcb_get_image_data_length(image) >= 3) {
        const uint8_t *p = xcb_get_image_data(image); // a 24-bit screen: blue, green, red
        // Turned round to red, green, blue: the bytes 10, 20, 30 give "30,20,10". A failed read
        // gives an empty string, so it equals no colour.
        rgb = QStringLiteral("%1,%2,%3").arg(p[2]).arg(p[1]).arg(p[0]);
    }
    std::free(image);
    return rgb;
}

// The raw bytes of an area, meant for comparing two moments. The server refuses an area that
// reaches beyond the root window, and the result is then empty.
QByteArray Display::image(const QRect &area) const
{
    xcb_get_image_reply_t *image =
        xcb_get_image_reply(m_x,
                            xcb_get_image(m_x, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(area.x()), qint16(area.y()),
                                          uint16_t(area.width()), uint16_t(area.height()), ~0u),
                            nullptr);
    QByteArray bytes;
    if (image)
        bytes = QByteArray(reinterpret_cast<const char *>(xcb_get_image_data(image)), xcb_get_image_data_length(image));
    std::free(image);
    return bytes;
}

// Returns the smallest rectangle, in screen coordinates, around the pixels whose three channels
// each lie within the tolerance: at 10, a red of 200 accepts 190 to 210. Other colours may lie
// inside it. It is null if nothing matches or the image could not be read.
QRect Display::areaOfColour(const QRect &area, int red, int green, int blue, int tolerance) const
{
    xcb_get_image_reply_t *image =
        xcb_get_image_reply(m_x,
                            xcb_get_image(m_x, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(area.x()), qint16(area.y()),
                                          quint16(area.width()), quint16(area.height()), ~0u),
                            nullptr);
    QRect found;
    if (image && xcb_get_image_data_length(image) >= area.width() * area.height() * 4) {
        const uint8_t *p = xcb_get_image_data(image); // 32 bits a pixel: blue, green, red, unused
        auto near = [tolerance](int a, int b) { return qAbs(a - b) <= tolerance; };
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                // Rows follow each other without a gap: in an area 10 wide, the pixel at x 3, y 2
                // is number 23 and starts at byte 92.
                const uint8_t *px = p + qsizetype(4) * (y * area.width() + x);
                if (near(px[2], red) && near(px[1], green) && near(px[0], blue))
                    found |= QRect(area.x() + x, area.y() + y, 1, 1);
            }
    }
    std::free(image);
    return found;
}

// Goes by the window manager's list, not by the window tree, and leaves out windows that ask not
// to be in the taskbar. The result holds titles, not ids.
QStringList Display::taskbarEntriesOf(qint64 pid) const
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

QStringList Display::windowList(const char *property) const
{
    const QByteArray value = propertyBytes(m_root, atom(property));
    QStringList ids;
    // The value is an array of 32-bit ids. The bound keeps the last read inside it, and an unset
    // property gives an empty list.
    for (qsizetype i = 0; i + 4 <= value.size(); i += 4)
        ids << QString::number(*reinterpret_cast<const quint32 *>(value.constData() + i));
    return ids;
}

QString Display::windowManagerName() const
{
    // A window manager puts the id of a window of its own on the root, and that window carries its
    // name. Until both are set the result is empty, so Plasma and Gnome can poll it to learn that
    // their manager is up.
    const QByteArray check = propertyBytes(m_root, atom("_NET_SUPPORTING_WM_CHECK"));
    if (check.size() != 4)
        return {};
    return QString::fromUtf8(
        propertyBytes(*reinterpret_cast<const quint32 *>(check.constData()), atom("_NET_WM_NAME")));
}

void Display::click(QPoint at, int button, int count) const
{
    run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
                    QString::number(count), "--delay", "80", QString::number(button)});
}

void Display::clickOnce(QPoint at, int button) const
{
    run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", QString::number(button)});
}

// The process joins m_processes even if it failed to start, and nothing is reported. Callers wait
// for an effect instead, such as a file, a window or a bus name.
void Display::start(const QString &program, const QStringList &args,
                    const std::function<void(QProcessEnvironment &)> &adjust)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = environment();
    // Runs on the finished environment, session variables included, so it can take out what
    // environment() put in.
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

QString Display::startFailureBox(qint64 pid, int timeoutMs) const
{
    QString box;
    waitFor(
        [&] {
            for (const QString &id : visibleWindowsOf(pid))
                if (windowName(id) == QLatin1String("Quillo") && geometry(id).width() > 1)
                    box = id;
            return !box.isEmpty();
        },
        timeoutMs);
    return box;
}

// A tray announces itself by owning this selection, whose last digit is the X screen. Icons can
// dock only once there is an owner.
bool Display::waitForNotificationArea(int ms) const
{
    return waitFor([&] { return selectionOwner("_NET_SYSTEM_TRAY_S0") != XCB_NONE; }, ms);
}

// Returns the printed reply, or an empty string if the call failed. Callers look for "boolean
// true" in it, so a service that is not there yet reads the same as a plain no and the polling
// goes on.
QString Display::busCall(const QStringList &call) const
{
    const auto [code, reply] = run("dbus-send", QStringList{"--session", "--print-reply"} + call);
    return code == 0 ? reply : QString();
}

bool Display::hasStatusNotifierHost() const
{
    return busCall({"--dest=org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                    "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierWatcher",
                    "string:IsStatusNotifierHostRegistered"})
        .contains("boolean true");
}

// Sets up a home folder and a session bus of the display's own. The variables go in before the bus
// starts, because the daemon hands its environment to the services it launches.
bool Display::startSession(const QString &sessionType)
{
    m_home.setAutoRemove(true);
    const QString bus = m_runtime.filePath(QStringLiteral("bus"));
    m_session.insert("HOME", m_home.path());
    m_session.insert("XDG_SESSION_TYPE", sessionType);
    m_session.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus);
    return startBus(bus);
}

bool Display::startBus(const QString &path)
{
    // With --nofork the daemon stays our child, so the destructor can end it. The socket file
    // shows that it has started listening.
    start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + path});
    return waitFor([&] { return QFile::exists(path); }, 10000);
}

// The window manager's own start-up command creates the file, so its presence means that the
// manager has got as far as running commands.
bool Display::waitForReady() const
{
    return waitFor([&] { return QFile::exists(readyFile()); }, 20000);
}

void Display::writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
}

xcb_atom_t Display::atom(const char *name) const
{
    if (!m_x)
        return XCB_ATOM_NONE;
    // The 0 asks the server to create a name it does not know, so asking before any program has
    // used it still gives a valid atom, and the property is then simply not set.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(m_x, xcb_intern_atom(m_x, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

xcb_window_t Display::selectionOwner(const char *selection) const
{
    xcb_get_selection_owner_reply_t *reply =
        xcb_get_selection_owner_reply(m_x, xcb_get_selection_owner(m_x, atom(selection)), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_NONE);
    std::free(reply);
    return owner;
}

QByteArray Display::propertyBytes(xcb_window_t w, xcb_atom_t property) const
{
    if (!m_x)
        return {};
    // The length counts units of 32 bits, so at most 16,384 bytes come back and a longer value is
    // cut. A missing property or a window that is gone gives no bytes.
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(m_x, xcb_get_property(m_x, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    QByteArray value;
    if (reply)
        value =
            QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// Visits the windows below the given one, parents before their children. A branch whose window
// vanishes meanwhile is left out without an error.
void Display::walk(xcb_window_t parent, const std::function<void(xcb_window_t)> &visit) const
{
    if (!m_x)
        return;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_x, xcb_query_tree(m_x, parent), nullptr);
    if (!tree)
        return;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    // The children lie inside the reply, so they are copied before it is freed. The reply is then
    // not held through the recursion.
    const std::vector<xcb_window_t> list(children, children + count);
    std::free(tree);
    for (xcb_window_t child : list) {
        visit(child);
        walk(child, visit);
    }
}

// ---- The desktops

Openbox::Openbox(bool withPanel, QSize screen)
{
    if (!startServer(screen))
        return;
    // Openbox runs the command once it is up, which is what waitForReady() looks for. The panel
    // has to come after that, as it needs a window manager to place it.
    start("openbox", {"--startup", "touch " + readyFile()});
    waitForReady();
    if (withPanel) {
        start("tint2", {});
        // The panel, and a moment later its notification area's claim on the selection.
        waitFor([&] { return !windowsByClass("tint2").isEmpty(); }, 10000);
        waitForNotificationArea();
    }
}

I3::I3(bool withPanel)
{
    if (!startServer())
        return;
    // A configuration of our own: no bar unless asked, no first-start wizard.
    const QString config = m_runtime.filePath(QStringLiteral("i3.conf"));
    // The first line marks the syntax as version 4. Both places are filled in one pass of arg(),
    // so a percent sign in the path is not taken for another place.
    writeFile(config, QStringLiteral("# i3 config file (v4)\nfont pango:DejaVu Sans 8\nexec touch %1\n%2")
                          .arg(readyFile(), withPanel ? "bar {\n    workspace_buttons no\n}\n" : ""));
    start("i3", {"-c", config});
    waitForReady();
    if (withPanel) // the bar's notification area is there once it owns the tray's selection
        waitForNotificationArea();
}

// A failed call or a reply that is not JSON gives an empty object.
QJsonObject I3::windowTree() const
{
    return QJsonDocument::fromJson(output("i3-msg", {"-t", "get_tree"}).toUtf8()).object();
}

// Without a screen, with the pixel renderer (no graphics card here), in folders of the
// user's own; sway tells its environment, XWayland's display among it, to a file from its
// start-up command.
Sway::Sway(bool withPanel)
{
    // Set before anything starts: from then on command() runs each program as this user.
    m_user = 65534;
    m_home.setAutoRemove(true);
    for (const QTemporaryDir *dir : {&m_runtime, &m_home}) {
        // The user's programs must be able to write here, the bus its socket and sway its
        // environment. Giving folders away needs the rights for it; without them the constructor
        // stops with no desktop.
        if (chown(QFile::encodeName(dir->path()).constData(), uid_t(m_user), gid_t(m_user)) != 0)
            return;
    }
    if (!startSession("wayland"))
        return;

    const QString told = m_runtime.filePath(QStringLiteral("session.env"));
    const QString config = m_runtime.filePath(QStringLiteral("sway.conf"));
    // The environment goes to a second name first and is then moved. The move is one step, so once
    // the file exists it is complete and a half-written one is not read.
    writeFile(config, QStringLiteral("output HEADLESS-1 resolution 1280x800\nexec env > %1.new && mv %1.new %1\n%2")
                          .arg(told, withPanel ? "bar {\n    position bottom\n}\n" : ""));
    // This process wrote the file and sway runs as another user, so others need to be able to read
    // it.
    QFile::setPermissions(config, QFile::ReadOwner | QFile::ReadOther);
    start("sway", {"-c", config}, [](QProcessEnvironment &env) {
        // Sway is to bring up an X display of its own through XWayland, so it must not be pointed
        // at one.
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
        // "DISPLAY=:1" splits at the first equals sign into the name and ":1". Anything after a
        // second one still belongs to the value.
        const QString entry = QString::fromLocal8Bit(line);
        const QString variable = entry.section('=', 0, 0);
        if (variable == "DISPLAY" || variable == "WAYLAND_DISPLAY" || variable == "SWAYSOCK")
            m_session.insert(variable, entry.section('=', 1));
    }
    if (!m_session.contains("WAYLAND_DISPLAY") || !m_session.contains("SWAYSOCK"))
        return;
    bool ok = false;
    // ":1" without its colon gives 1. If sway named no X display, the conversion fails and the
    // constructor stops.
    const int number = m_session.value("DISPLAY").mid(1).toInt(&ok);
    if (!ok)
        return;
    m_session.remove("DISPLAY"); // environment() names it
    // A screenless seat has no keyboard, and a client gets none until one comes: a virtual
    // keyboard that came for one key alone would be gone again before XWayland had set it
    // up. One stays for good (wtype asleep), and each key press joins it.
    start("wtype", {"-s", "1000000000"});
    waitFor([&] {
        const QJsonArray seats = QJsonDocument::fromJson(output("swaymsg", {"-t", "get_seats"}).toUtf8()).array();
        return std::any_of(seats.begin(), seats.end(), [](const QJsonValue &seat) {
            return seat["capabilities"].toInt() & 2; // a keyboard
        });
    });
    if (withPanel) {
        // The bar's notification area is there once it watches for items.
        waitFor(
            [&] {
                return output("dbus-send",
                              {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus.NameHasOwner", "string:org.kde.StatusNotifierWatcher"})
                    .contains("boolean true");
            },
            10000);
    }
    // Comes last, so each early return above leaves the display without a number.
    m_number = number;
}

// Sway's constructor opens no X connection of ours, so windows are looked up in this tree and not
// through walk().
QJsonObject Sway::windowTree() const
{
    return QJsonDocument::fromJson(output("swaymsg", {"-t", "get_tree"}).toUtf8()).object();
}

// Presses the modifiers in order, types the last part, then lets go in reverse: "ctrl+shift+a"
// becomes -M ctrl -M shift -k a -m shift -m ctrl. A key alone, such as "F2", needs only -k.
void Sway::key(const QString &keys) const
{
    QStringList modifiers = keys.split('+');
    const QString last = modifiers.takeLast();
    QStringList args;
    for (const QString &modifier : std::as_const(modifiers))
        args << "-M" << modifier;
    args << "-k" << last;
    std::for_each(modifiers.crbegin(), modifiers.crend(), [&](const QString &modifier) { args << "-m" << modifier; });
    run("wtype", args);
}

// Plasma starts the tray's watcher in its KDE daemon (kded5 with Plasma 5, kded6 with
// Plasma 6), which may wait to be asked for it. The release is the one whose daemon is
// installed: Plasma 6 comes with kded6, and Debian 12's Plasma 5 has none.
Plasma::Plasma(bool withTray)
{
    const QString version = QStandardPaths::findExecutable("kded6").isEmpty() ? "5" : "6";
    const QString daemon = "org.kde.kded" + version;
    if (!startServer())
        return;
    if (!startSession("x11")) {
        // The X server runs by now, so a later failure has to mark the display unusable itself;
        // when startServer() fails, there is nothing left to mark.
        invalidate();
        return;
    }
    // These have to be set before the first start(), which copies the environment at that moment.
    m_session.insert("XDG_CURRENT_DESKTOP", "KDE");
    m_session.insert("KDE_FULL_SESSION", "true");
    m_session.insert("KDE_SESSION_VERSION", version);
    start("kwin_x11", {"--replace"});
    if (!waitFor([&] { return windowManagerName() == "KWin"; }, 30000)) {
        invalidate();
        return;
    }
    if (!withTray)
        return;
    start("plasmashell", {"--no-respawn"});
    QElapsedTimer asked;
    asked.start();
    const bool tray = waitFor(
        [&] {
            if (hasStatusNotifierHost())
                return true;
            // The watcher gets ten seconds to come by itself. After that the daemon is asked to
            // load it, and asked again every ten seconds, since an early request may find no
            // daemon on the bus.
            if (asked.elapsed() > 10000) {
                busCall({"--dest=" + daemon, "/kded", daemon + ".loadModule", "string:statusnotifierwatcher"});
                asked.restart();
            }
            return false;
        },
        40000);
    if (!tray)
        invalidate();
}

Gnome::Gnome(bool withTray)
{
    if (!startServer())
        return;
    const QString system = m_runtime.filePath(QStringLiteral("system-bus"));
    // The shell talks to a system bus as well, so a second daemon of our own stands in for it at
    // another path, and the machine's is left alone.
    if (!startSession("x11") || !startBus(system)) {
        invalidate();
        return;
    }
    m_session.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + system);
    m_session.insert("XDG_CURRENT_DESKTOP", "GNOME");
    start("gnome-shell", {"--x11", "--replace"});
    if (!waitFor([&] { return windowManagerName() == "GNOME Shell"; }, 40000)) {
        invalidate();
        return;
    }
    // The shell opens its overview a moment after it starts; the user leaves it for the
    // desktop, with Escape again if the shell missed it.
    const auto overviewActive = [&] {
        return busCall({"--dest=org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties.Get",
                        "string:org.gnome.Shell", "string:OverviewActive"})
            .contains("boolean true");
    };
    // The result is not used: if no overview shows up in this time, the next wait finds it
    // inactive and ends at once.
    waitFor(overviewActive, 10000);
    waitFor(
        [&] {
            if (!overviewActive())
                return true;
            key("Escape");
            // Gives the shell a second to react. If the overview is still open, false makes the
            // outer wait press Escape again; if it has closed, no further key is sent that could
            // reach another window.
            return waitFor([&] { return !overviewActive(); }, 1000);
        },
        10000);
    if (withTray && !enableAppIndicators())
        invalidate();
}

// Two steps, each with its own limit. The shell may turn the request down until it knows the
// extension, so it is repeated; after that the tray is usable only once a host has registered with
// the watcher. If the first step times out, the second is not tried.
bool Gnome::enableAppIndicators() const
{
    return waitFor(
               [&] {
                   return busCall({"--dest=org.gnome.Shell", "/org/gnome/Shell",
                                   "org.gnome.Shell.Extensions.EnableExtension",
                                   "string:ubuntu-appindicators@ubuntu.com"})
                       .contains("boolean true");
               },
               20000)
           && waitFor([&] { return hasStatusNotifierHost(); }, 20000);
}

// Does nothing unless QUILLO_SCREENSHOTS names a folder, so ordinary runs lose no time. An area
// 300 wide and 200 high at (10, 20) is cut out as "300x200+10+20".
void documentationShot(const Display &display, int settleMs, const QString &name, QRect area)
{
    const QString folder = qEnvironmentVariable("QUILLO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QThread::msleep(settleMs); // time alone, nothing to wait for: the clock's next tick, say
    display.run("import",
                {"-window", "root", "-crop",
                 QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
                 QDir(folder).filePath(name)});
}

// ---- The program

Program::Program(const Display &display, const QByteArray &message, bool writeMessage,
                 const std::function<void(QProcessEnvironment &)> &adjust, const QString &program,
                 const QStringList &arguments)
    : m_display(display)
{
    // Written before the program starts, so it is there from the first moment. Without
    // writeMessage the folder begins empty.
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
            if (QFile::exists(path)
                && chown(QFile::encodeName(path).constData(), uid_t(display.user()), gid_t(display.user())) != 0)
                qWarning("cannot give %s to the desktop's user", qPrintable(path));
    }
    // Names a file of suppressions and by that switches valgrind on. An error or a definite leak
    // then makes the exit code 1. Neither setpriv nor valgrind puts the program in a child
    // process, so its windows still carry the id of m_process.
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

Program::~Program()
{
    // Killed outright, with no chance to react, and before the members go, the working folder
    // among them.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QByteArray Program::file(const QString &name) const
{
    QFile f(m_dir.filePath(name));
    // The marker keeps a file that cannot be opened apart from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString Program::mainWindow(int timeoutMs) const
{
    QString found;
    waitFor(
        [&] {
            for (const QString &id : m_display.visibleWindowsOf(pid()))
                if (m_display.windowName(id).startsWith("Current time: ")) {
                    found = id;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

QString Program::windowNamed(const QString &name, int timeoutMs) const
{
    QString found;
    waitFor(
        [&] {
            for (const QString &id : m_display.visibleWindowsOf(pid()))
                if (m_display.windowName(id) == name)
                    found = id;
            return !found.isEmpty();
        },
        timeoutMs);
    return found;
}

// A docked icon is a window of the program inside the panel's own, so the search starts from the
// panels and takes the first match. It is empty while nothing is docked, and also when neither of
// these two panels runs.
QString Program::trayIcon() const
{
    for (const char *panelClass : {"tint2", "i3bar"})
        for (const QString &panel : m_display.windowsByClass(panelClass))
            for (const QString &id : m_display.descendantsOfClass(panel, "quillo"))
                return id;
    return {};
}

QString Program::dockedTrayIcon(int timeoutMs) const
{
    QString found;
    // The condition stores each try in found, so the id that ended the wait is returned without a
    // second search that might differ.
    waitFor([&] { return !(found = trayIcon()).isEmpty(); }, timeoutMs);
    return found;
}

bool Program::hideWithF2(const QString &main, const QString &tray) const
{
    m_display.activate(main);
    m_display.key("F2");
    // The list must hold the tray icon and nothing else, so the wait fails if the main window
    // stays, if another window is open or if the icon is gone.
    return waitFor([&] { return m_display.visibleWindowsOf(pid()) == QStringList{tray}; });
}

bool Program::openTrayMenu() const
{
    // Taken before the click: a window of the program that was not visible then counts as the
    // menu. Taken later, it could already contain the menu.
    const QStringList before = m_display.visibleWindowsOf(pid());
    m_display.clickOnce(m_display.geometry(trayIcon()).center(), 3);
    return waitFor(
        [&] {
            for (const QString &id : m_display.visibleWindowsOf(pid()))
                if (!before.contains(id))
                    return true;
            return false;
        },
        10000);
}

// ---- The active window's log

namespace {
// The line ends in a hexadecimal id after a "#". It becomes decimal to match the ids of Display:
// "# 0x1e00007" gives "31457287". No active window, 0x0, gives "0".
QString idOf(const QByteArray &line)
{
    return QString::number(QString::fromLatin1(line).section('#', 1).trimmed().toULongLong(nullptr, 16));
}
} // namespace

// ---- Wine

namespace wine {

std::pair<int, QByteArray> run(const QProcessEnvironment &env, const QString &program, const QStringList &args,
                               int timeoutMs)
{
    // Returns the exit code, or -1 for a crash, a timeout or a program that did not start.
    // Standard error goes through to the test's own output.
    auto runOne = [&](const QString &command, const QStringList &arguments, QByteArray *out) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(command, arguments);
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished(2000);
            return -1;
        }
        if (out)
            *out = p.readAllStandardOutput();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QByteArray out;
    const int status = runOne(program, args, &out);
    // With -w this waits for the Wine server to end, so nothing of the run is left for the next
    // one. Its status is not used, and it has the same limit again, so a call can take twice
    // timeoutMs.
    runOne("wineserver", {"-w"}, nullptr);
    return {status, out};
}

QStringList windowsNamed(const Display &display, const QString &prefix)
{
    QStringList found;
    for (const QString &id : display.clientList())
        if (display.windowName(id).startsWith(prefix))
            found << id;
    return found;
}

QString windowNamed(const Display &display, const QString &prefix, int timeoutMs)
{
    QString found;
    waitFor(
        [&] {
            // value(0) gives an empty string for an empty list, where at(0) would be out of range.
            found = windowsNamed(display, prefix).value(0);
            return !found.isEmpty();
        },
        timeoutMs);
    return found;
}

} // namespace wine

AnotherProgram::AnotherProgram(const Display &display)
{
    m_process.setProcessEnvironment(display.environment());
    m_process.start("xmessage", {"-title", "Another program", "-buttons", "", "-geometry", "300x40+20+20", "x"});
    waitFor([&] {
        // The window counts only once it is in the stacking order too, which means that the window
        // manager has taken it in. Tests can then compare its place with others.
        for (const QString &id : display.windowsByClass("xmessage"))
            if (display.windowName(id) == "Another program" && display.stackingOrder().contains(id))
                m_window = id;
        return !m_window.isEmpty();
    });
}

AnotherProgram::~AnotherProgram()
{
    m_process.kill();
    m_process.waitForFinished(3000);
}

ActiveWindowLog::ActiveWindowLog(const Display &display)
{
    m_spy.setProcessEnvironment(display.environment());
    m_spy.start("xprop", {"-root", "-spy", "_NET_ACTIVE_WINDOW"});
    // Its first line is the window active now: the log starts once it is there.
    waitFor([&] {
        m_spy.waitForReadyRead(50);
        return m_spy.canReadLine();
    });
    // The window active at the start is kept apart and does not appear in windows(), which tells
    // only of changes.
    m_active = idOf(m_spy.readLine());
}

ActiveWindowLog::~ActiveWindowLog()
{
    m_spy.kill();
    m_spy.waitForFinished(3000);
}

// Adds what has arrived since the last call and returns the whole list so far. Moments with no
// active window are left out, and so are repeats in a row: A, 0, A, B gives A, B.
QStringList ActiveWindowLog::windows()
{
    m_spy.waitForReadyRead(50);
    while (m_spy.canReadLine()) {
        const QString id = idOf(m_spy.readLine());
        if (id != "0" && (m_windows.isEmpty() || m_windows.constLast() != id))
            m_windows << id;
    }
    return m_windows;
}

// ---- The test case

void TestCase::checkRequirements()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("QUILLO_BINARY"), "QUILLO_BINARY names the program");
}

// Types the time into the main window, which must have the focus first, and returns it. QTime
// wraps at midnight: 20 seconds after 23:59:50 it types "000010", so the result can be smaller
// than the current time.
QTime TestCase::setReminder(const QString &main, int secondsAhead) const
{
    display->activate(main);
    const QTime at = QTime::currentTime().addSecs(secondsAhead);
    display->type(at.toString("HHmmss"));
    return at;
}

void TestCase::initTestCase()
{
    checkRequirements();
    // QVERIFY2 leaves only the function it stands in, so a failed requirement has to be asked for
    // here. Without m_shared no common display is made and display stays unset.
    if (QTest::currentTestFailed() || !m_shared)
        return;
    display = std::make_unique<Openbox>();
    QVERIFY2(display->isValid(), "no X server could be started");
    prepareDesktop();
}

} // namespace desktop
