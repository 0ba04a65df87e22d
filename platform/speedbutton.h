#pragma once
#include <QToolButton>

namespace quillo::platform {

// A flat button that never takes the focus and shows its frame only under the mouse.
// With a caption it draws the text at the right end, a margin from the edge; a caption
// too wide for the button loses its beginning at the left edge.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget *parent = nullptr);

    void setCaptionMargin(int margin) { m_margin = margin; update(); }
    int captionMargin() const { return m_margin; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_margin = 3;
};

} // namespace quillo::platform
