#pragma once
#include <QFrame>

namespace quillo::widgets {

// A panel framed by a 1-pixel lowered outer bevel around a 1-pixel raised inner one.
class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillo::widgets
