#pragma once
// Small controls the forms are made of that Qt has no exact match for.
#include <QColor>
#include <QLocale>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QFrame>
#include <QTimeEdit>
#include <QToolButton>
#include <QWidget>

#include "timeentry.h"

#include <optional>

namespace quillo::platform {

// The fixed colours the forms name. System colours (button face, window text, ...)
// come from the palette, so they follow a dark desktop.
namespace colors {
inline const QColor navy{0, 0, 128};
inline const QColor blue{0, 0, 255};
} // namespace colors

// How far apart two colours are for the eye: 1 (the same) to 21 (black on white); text
// wants 4.5 or more against its ground.
double contrast(const QColor &a, const QColor &b);

// The dialog font (8 point, 11 px) and a 16 px monospace font, bold when asked:
// "Courier" or "Lucida Console" where installed, else the closest faces that are.
QFont dialogFont();
QFont monospaceFont(const QString &preferredFamily, bool bold = false);

// A button picture whose bottom-left pixel's colour is transparent.
QPixmap glyph(const QString &resource);

// A picture drawn pixel by pixel at two sizes: `normal` for a device pixel ratio of 1 and
// `doubled`, twice as large, for sharper screens. An icon of one small pixmap is blown up
// with smoothing there, which blurs such drawings; this icon gives ratio 1 the normal
// drawing as Qt would, and a higher ratio the doubled one, fitted (at 1.5, say) without
// smoothing, so that its edges stay hard. Its one size is the normal drawing's.
QIcon pixelIcon(const QPixmap &normal, const QPixmap &doubled);

// The colour of a rim that keeps navy and black parts of a picture in sight on this
// palette: the button text colour where the window colour is dark, none (invalid) where
// navy and black already stand out.
QColor rimColour(const QPalette &palette);

// A button picture drawn at 1x (`name`.xpm, 16 x 16) and at 2x (`name`@2x.xpm), each with
// its bottom-left pixel's colour transparent. With a valid rim colour, the transparent
// pixels beside its navy and black parts take that colour (two pixels wide at 2x).
QIcon buttonPicture(const QString &name, const QColor &rim = QColor());

// One of the program's own XPM pictures, read straight from its text: the image reader
// would first look through every image-format plugin, which costs start-up more than
// all the pictures together. Null when the text is not a whole XPM picture.
QImage picture(const QString &resource);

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

// A time picker that takes a time the way people type one. Its fields are chosen by a
// click, Left/Right, Home/End or typing (see quillo::TimeEntry); Up/Down, the wheel and
// the spinner buttons step the current field, wrapping at its ends. Every accepted key
// sets the time at once; a refused one beeps and changes nothing. Tab leaves it for the
// next control instead of walking through its fields; coming in by Tab or Shift+Tab
// selects the first field.
class TimePicker : public QTimeEdit {
    Q_OBJECT
public:
    explicit TimePicker(QWidget *parent = nullptr);

    // Shows the time as the settings lay it out, with the locale's designator texts.
    void setTimeSettings(const quillo::TimeSettings &settings, const QLocale &locale);
    // The narrowest width at which every time of the day shows whole at the current font.
    int widthForText() const;
    // The field with the caret, in the order the settings show the fields.
    int currentField() const { return m_entry.field(); }

    void stepBy(int steps) override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    StepEnabled stepEnabled() const override;

private:
    void selectField(int index);
    void showField();
    void accept(std::optional<QTime> time);

    quillo::TimeEntry m_entry;
};

} // namespace quillo::platform
