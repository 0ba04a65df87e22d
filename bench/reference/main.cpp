// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reference for the benchmarks: the least any Qt tray reminder doing Quillo's
// per-second work can cost. One 438 x 104 window with a time edit and a text editor, the
// time in its title every 995 ms, a tray icon cycling four 16 x 16 frames every second,
// and F2 to hide the window (the tray icon stays).
// With --one-timer, one 1000 ms timer does both (what merging the two timers would save);
// with --skip-hidden, the title is not set while the window is hidden; with --bare, there is
// no window and no tray icon, only the two timers with nothing to do (what their wake-ups
// alone cost).
#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTime>
#include <QTimeEdit>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList options = app.arguments();
    const bool oneTimer = options.contains(QStringLiteral("--one-timer"));
    const bool skipHidden = options.contains(QStringLiteral("--skip-hidden"));
    app.setQuitOnLastWindowClosed(false);
    if (options.contains(QStringLiteral("--bare"))) {
        QTimer clock, animation;
        clock.setTimerType(Qt::PreciseTimer);
        animation.setTimerType(Qt::PreciseTimer);
        int ticks = 0;
        QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
        QObject::connect(&animation, &QTimer::timeout, [&ticks] { ++ticks; });
        clock.start(995);
        animation.start(1000);
        return app.exec();
    }

    QWidget window;
    window.setFixedSize(438, 104);
    auto *time = new QTimeEdit(&window);
    time->setGeometry(3, 3, 73, 22);
    time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto *editor = new QPlainTextEdit(QStringLiteral(" New message"), &window);
    editor->setGeometry(3, 27, 429, 73);
    new QShortcut(QKeySequence(Qt::Key_F2), &window, [&window] { window.hide(); });

    QList<QIcon> frames;
    for (int i = 0; i < 4; ++i) {
        QPixmap frame(16, 16);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.fillRect(2, 2, 12, 12, QColor(0, 0, 128));
        painter.fillRect(4, 4 + 2 * i, 8, 8 - 2 * i, QColor(255, 255, 0));
        frames.append(QIcon(frame));
    }
    QSystemTrayIcon tray(frames.at(0));
    tray.show();
    int current = 0;
    auto nextFrame = [&] {
        current = (current + 1) % 4;
        tray.setIcon(frames.at(current));
    };
    auto showTime = [&window, skipHidden] {
        if (!skipHidden || window.isVisible())
            window.setWindowTitle(QStringLiteral("Current time: ")
                                  + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    };
    QTimer animation;
    animation.setTimerType(Qt::PreciseTimer);
    QObject::connect(&animation, &QTimer::timeout, nextFrame);
    if (oneTimer)
        QObject::connect(&animation, &QTimer::timeout, showTime);
    animation.start(1000);

    QTimer clock;
    clock.setTimerType(Qt::PreciseTimer);
    QObject::connect(&clock, &QTimer::timeout, showTime);
    if (!oneTimer)
        clock.start(995);

    window.show();
    return app.exec();
}
