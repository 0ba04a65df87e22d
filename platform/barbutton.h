#pragma once
#include <QWidget>

namespace quillo::platform {

// The program's one taskbar entry. Taskbars list top-level windows, and the program's
// own windows carry captions of their own ("Current time: ..."), so the entry is a
// tiny window of its own, titled with the application title, kept out of sight; the
// program's windows are its transient children and get no entries themselves.
// The entry only reports what happened to it (minimised, closed, activated); the
// application decides what that means.
class BarButton final : public QWidget {
    Q_OBJECT
public:
    BarButton();

signals:
    void minimiseRequested();
    void closeRequested();
    void activated();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace quillo::platform
