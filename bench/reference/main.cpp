// The reference for the benchmarks: the least any Qt tray reminder doing Quillo's
// per-second work can cost. One 438 x 104 window with a time edit and a text editor, the
// time in its title every 995 ms, a tray icon cycling four 16 x 16 frames every second,
// and F2 to hide the window (the tray icon stays).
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
    app.setQuitOnLastWindowClosed(false);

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
    QTimer animation;
    animation.setTimerType(Qt::PreciseTimer);
    QObject::connect(&animation, &QTimer::timeout, [&] {
        current = (current + 1) % 4;
        tray.setIcon(frames.at(current));
    });
    animation.start(1000);

    QTimer clock;
    clock.setTimerType(Qt::PreciseTimer);
    QObject::connect(&clock, &QTimer::timeout, [&window] {
        window.setWindowTitle(QStringLiteral("Current time: ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    });
    clock.start(995);

    window.show();
    return app.exec();
}
