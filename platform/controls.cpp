#include "controls.h"

#include <QBitmap>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace quillo::platform {

namespace {
// The first of the faces that is installed. Asking for a missing face by name sends the
// font matcher through its whole fallback search, which costs more than the rest of
// start-up together.
QString installedFamily(std::initializer_list<const char *> faces, QFontDatabase::SystemFont fallback)
{
    for (const char *face : faces) {
        QString family = QString::fromLatin1(face);
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return QFontDatabase::systemFont(fallback).family();
}
} // namespace

QFont dialogFont()
{
    static const QString family =
        installedFamily({"MS Sans Serif", "DejaVu Sans"}, QFontDatabase::GeneralFont);
    QFont font(family);
    font.setPixelSize(11);
    return font;
}

QFont monospaceFont(const QString &preferredFamily, bool bold)
{
    static const QString courier = installedFamily({"Courier", "DejaVu Sans Mono"}, QFontDatabase::FixedFont);
    static const QString lucida = installedFamily({"Lucida Console", "DejaVu Sans Mono"}, QFontDatabase::FixedFont);
    QFont font(preferredFamily == QLatin1String("Lucida Console") ? lucida : courier);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(16);
    font.setBold(bold);
    return font;
}

QPixmap glyph(const QString &resource)
{
    QImage image(resource);
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(image);
}

SpeedButton::SpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(16, 16));
}

void SpeedButton::paintEvent(QPaintEvent *event)
{
    if (text().isEmpty() || !icon().isNull()) {
        QToolButton::paintEvent(event);
        return;
    }
    // Frame from the style, caption placed by hand at the right end.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const QRect area = rect().adjusted(m_margin, 0, -m_margin, 0);
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    QRect textRect(0, 0, textWidth, height());
    if (mirrored)
        textRect.moveLeft(area.left());
    else
        textRect.moveRight(area.right());
    if (option.state & QStyle::State_Sunken)
        textRect.translate(1, 1);
    painter.setClipRect(rect());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

Bevel::Bevel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(Qt::white);
    painter.drawLine(0, 1, width() - 1, 1);
}

Panel::Panel(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(2, 2, 2, 2);
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor shadow(0x80, 0x80, 0x80);
    const QColor light(Qt::white);
    auto bevel = [&painter](QRect r, const QColor &topLeft, const QColor &bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    bevel(rect(), shadow, light);                        // lowered outer
    bevel(rect().adjusted(1, 1, -1, -1), light, shadow); // raised inner
}

bool TimePicker::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            // Past the time edit's own override, which walks through the fields.
            QWidget::focusNextPrevChild(forward); // NOLINT(bugprone-parent-virtual-call)
            return true;
        }
    }
    return QTimeEdit::event(event);
}

} // namespace quillo::platform
