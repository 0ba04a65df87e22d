#pragma once
// Small controls the forms are made of that Qt has no exact match for.
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QFrame>
#include <QTimeEdit>
#include <QToolButton>
#include <QWidget>

namespace quillo::platform {

// The colours the forms name.
namespace colors {
inline const QColor navy{0, 0, 128};
inline const QColor blue{0, 0, 255};
inline const QColor buttonFace{0xF0, 0xF0, 0xF0};
inline const QColor windowText{0, 0, 0};
} // namespace colors

// The dialog font (8 point, 11 px) and a 16 px monospace font, bold when asked:
// "Courier" or "Lucida Console" where installed, else the closest faces that are.
QFont dialogFont();
QFont monospaceFont(const QString &preferredFamily, bool bold = false);

// A 16 x 16 button picture whose bottom-left pixel's colour is transparent.
QPixmap glyph(const QString &resource);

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

// An etched line (a dark line over a light one) along the top edge.
class Bevel : public QWidget {
    Q_OBJECT
public:
    explicit Bevel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A panel framed by a 1-pixel lowered outer bevel around a 1-pixel raised inner one.
class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A time picker whose fields are chosen with the arrow keys or by typing; Tab leaves
// it for the next control instead of walking through its fields.
class TimePicker : public QTimeEdit {
    Q_OBJECT
public:
    using QTimeEdit::QTimeEdit;

protected:
    bool event(QEvent *event) override;
};

} // namespace quillo::platform
