#pragma once
#include <QWidget>

namespace quillo::platform {

class Application;

// The program's one taskbar entry. Taskbars list top-level windows, and the program's
// own windows carry captions of their own ("Current time: ..."), so the entry is a
// tiny window of its own, titled with the application title, kept out of sight; the
// program's windows are its transient children and get no entries themselves.
// Minimising the entry sends the program to the notification area, closing it closes
// the main window, and activating it activates the program's last active window.
class BarButton final : public QWidget {
    Q_OBJECT
public:
    explicit BarButton(Application *app);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Application *m_app;
};

} // namespace quillo::platform
