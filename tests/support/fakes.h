// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Stand-ins for the outside world, and a fixture that starts the program's windows the
// way the program does, in a folder of its own.
#include "aboutbox.h"
#include "application.h"
#include "clock.h"
#include "error.h"
#include "filedialog.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "messagewindow.h"
#include "opener.h"
#include "startup.h"
#include "trayfactory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

#include <deque>

// The tests name the program's windows as the program's own code does.
using quillo::AboutBox;
using quillo::MainWindow;
using quillo::MessageWindow;

namespace fakes {

// A wall clock that stands where it is put: a date and a time of day.
struct Clock : quillo::platform::Clock {
    QDate today{2024, 5, 6};
    QTime now{8, 0, 0};
    QDateTime currentDateTime() const override { return QDateTime(today, now, QTimeZone::utc()); }
};

struct Opened {
    QString what;
    QWidget *owner;
};

struct Opener : quillo::platform::Opener {
    QList<Opened> opened;
    void openFile(const QString &path, QWidget *owner) override { opened.append({path, owner}); }
    void openUrl(const QUrl &url, QWidget *owner) override { opened.append({url.toString(), owner}); }
    QStringList paths() const
    {
        QStringList out;
        for (const Opened &o : opened)
            out << o.what;
        return out;
    }
};

struct Tray : quillo::platform::TrayIcon {
    static inline bool available = true;
    static inline Tray *last = nullptr;
    QIcon icon;
    bool visible = false;
    int iconChanges = 0;
    explicit Tray(QObject *parent) : TrayIcon(parent) { last = this; }
    ~Tray() override
    {
        if (last == this)
            last = nullptr;
    }
    void setIcon(const QIcon &i) override
    {
        icon = i;
        ++iconChanges;
    }
    void show() override
    {
        if (!available)
            throw quillo::platform::Error("Cannot Create System Shell Notification Icon");
        visible = true;
    }
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
};

// Records every message box; answers at once.
struct Boxes {
    QList<quillo::platform::MessageBoxRequest> shown;
    std::function<void()> onShow;
};

// Answers the file dialog with the next queued result (a cancel when none is queued).
struct Dialogs {
    std::deque<quillo::platform::FileDialogResult> answers;
    QList<quillo::platform::FileDialogRequest> asked;
    std::function<void()> whileOpen;
};

// The offscreen platform cannot raise windows and says so at every firing.
inline QtMessageHandler previousHandler = nullptr;
inline void quietRaise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message != QLatin1String("This plugin does not support raise()"))
        previousHandler(type, context, message);
}

class Fixture {
public:
    Clock clock;
    Opener opener;
    Boxes boxes;
    Dialogs dialogs;
    QTemporaryDir dir;
    QTemporaryDir state; // recovery files and backups of in-place saves
    QString oldDir = QDir::currentPath();
    QByteArray oldState = qgetenv("XDG_STATE_HOME");
    quillo::Windows windows;

    Fixture()
    {
        namespace p = quillo::platform;
        if (!previousHandler) // installed over Qt Test's own, once it has put that in place
            previousHandler = qInstallMessageHandler(quietRaise);
        Tray::available = true;
        p::setClock(&clock);
        p::setOpener(&opener);
        p::setMessageBoxHandler([this](const p::MessageBoxRequest &r) {
            boxes.shown.append(r);
            if (boxes.onShow)
                boxes.onShow();
        });
        p::setFileDialogHandler([this](const p::FileDialogRequest &r) {
            dialogs.asked.append(r);
            if (dialogs.whileOpen)
                dialogs.whileOpen();
            if (dialogs.answers.empty())
                return p::FileDialogResult{};
            p::FileDialogResult answer = dialogs.answers.front();
            dialogs.answers.pop_front();
            return answer;
        });
        p::setTrayIconFactory([](QObject *parent) { return std::make_unique<Tray>(parent); });
        QDir::setCurrent(dir.path());
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    }

    ~Fixture()
    {
        closeAll();
        namespace p = quillo::platform;
        p::setClock(nullptr);
        p::setOpener(nullptr);
        p::setMessageBoxHandler(nullptr);
        p::setFileDialogHandler(nullptr);
        p::setTrayIconFactory(nullptr);
        QDir::setCurrent(oldDir);
        if (oldState.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", oldState);
    }

    // The program's windows; while start-up still runs (a box holds it), those created so
    // far. Null once destroyed.
    MainWindow *mainWindow() const { return windows.main ? windows.main.data() : created<MainWindow>(); }
    MessageWindow *messageWindow() const { return windows.message ? windows.message.data() : created<MessageWindow>(); }
    AboutBox *aboutBox() const { return windows.about ? windows.about.data() : created<AboutBox>(); }

    static quillo::platform::Application &app() { return *quillo::platform::Application::instance(); }

    // Starts the program's windows as the program does; with a message, default.msg
    // holds it first (without one there is no such file).
    void start() { windows = quillo::createWindows(app()); }
    void start(const QByteArray &message)
    {
        writeFile(QStringLiteral("default.msg"), message);
        start();
    }
    // Ends the program's windows and starts them again in the same folder.
    void restart()
    {
        closeAll();
        start();
    }

    static bool activate(QWidget *window)
    {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    // Destroys the windows without closing them, as the end of the program does.
    static void closeAll()
    {
        const auto windows = app().ownerWindow()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        qDeleteAll(windows);
        app().restore();
        app().ownerWindow()->hide();
    }

    template <typename Window>
    static Window *created()
    {
        return app().ownerWindow()->findChild<Window *>(QString(), Qt::FindDirectChildrenOnly);
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString &name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Lets the clock stand at a time (of today, or a reading of date and time) and the
    // main window tick once.
    void tickAt(QTime t)
    {
        clock.now = t;
        mainWindow()->onClockTick();
    }
    void tickAt(const QDateTime &reading)
    {
        clock.today = reading.date();
        tickAt(reading.time());
    }
};

} // namespace fakes
