#include "controls.h"

#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionSpinBox>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace quillo::platform {

double contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {
// The first of the faces that is installed. Asking for a missing face by name sends the
// font matcher through its whole fallback search, which costs more than the rest of
// start-up together.
QString installedFamily(std::initializer_list<const char *> faces, QFontDatabase::SystemFont fallback)
{
    // Looked up in the list of installed families: hasFamily() first runs each name through
    // the font matcher's alias rules, a tenth of the start-up's instructions here.
    const QStringList installed = QFontDatabase::families();
    for (const char *face : faces) {
        QString family = QString::fromLatin1(face);
        if (installed.contains(family, Qt::CaseInsensitive))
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

QImage picture(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    // The quoted strings in order are the rows of the picture's array.
    QList<QByteArray> rows;
    for (qsizetype at = text.indexOf('"'); at >= 0;) {
        const qsizetype end = text.indexOf('"', at + 1);
        if (end < 0)
            break;
        rows.append(text.mid(at + 1, end - at - 1));
        at = text.indexOf('"', end + 1);
    }
    // The reader of arrays trusts the header's counts: they must match the rows there are.
    int width = 0, height = 0, colours = 0, perPixel = 0;
    if (rows.isEmpty()
        || std::sscanf(rows.first().constData(), "%d %d %d %d", &width, &height, &colours, &perPixel) != 4
        || width <= 0 || height <= 0 || colours <= 0 || perPixel <= 0
        || rows.size() != 1 + qsizetype(colours) + height)
        return {};
    for (qsizetype y = 1 + colours; y < rows.size(); ++y)
        if (rows.at(y).size() != qsizetype(width) * perPixel)
            return {};
    std::vector<const char *> lines;
    lines.reserve(size_t(rows.size()));
    for (const QByteArray &row : rows)
        lines.push_back(row.constData());
    return QImage(lines.data());
}

QPixmap glyph(const QString &resource)
{
    QImage image = picture(resource);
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

namespace {
class PixelIconEngine final : public QIconEngine {
public:
    PixelIconEngine(QPixmap normal, QPixmap doubled) : m_normal(std::move(normal)), m_doubled(std::move(doubled)) {}

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return fitted(m_normal.size(), size);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {m_normal.size()}; }

    // Ratio 1: what Qt's icon of this one pixmap gives, so that nothing changes there.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        return inMode(scaled(m_normal, fitted(m_normal.size(), size), Qt::SmoothTransformation), mode);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, ratio > 1 ? sharp(rect.size() * ratio, mode) : pixmap(rect.size(), mode, state));
    }

    void virtual_hook(int id, void *data) override
    {
        if (id != QIconEngine::ScaledPixmapHook) {
            QIconEngine::virtual_hook(id, data);
            return;
        }
        // A ratio above 1; the size asked is in device pixels.
        auto &request = *static_cast<QIconEngine::ScaledPixmapArgument *>(data);
        request.pixmap = sharp(request.size, request.mode);
    }

    QIconEngine *clone() const override { return new PixelIconEngine(m_normal, m_doubled); }
    QString key() const override { return QStringLiteral("quillo.pixel"); }

private:
    static QSize fitted(const QSize &drawn, const QSize &asked)
    {
        // Made smaller to fit, never larger, as Qt's own pixmap icons are.
        return drawn.width() > asked.width() || drawn.height() > asked.height()
                   ? drawn.scaled(asked, Qt::KeepAspectRatio)
                   : drawn;
    }
    static QPixmap scaled(const QPixmap &drawing, const QSize &size, Qt::TransformationMode how)
    {
        return drawing.size() == size ? drawing : drawing.scaled(size, Qt::IgnoreAspectRatio, how);
    }
    // The doubled drawing wherever more pixels than the normal one has are asked for;
    // between the two sizes it is scaled without smoothing, which keeps its colours.
    QPixmap sharp(const QSize &devicePixels, QIcon::Mode mode) const
    {
        const QPixmap &drawing = devicePixels.width() > m_normal.width() ? m_doubled : m_normal;
        return inMode(scaled(drawing, devicePixels, Qt::FastTransformation), mode);
    }
    // A disabled or selected picture as the style draws it for any icon.
    static QPixmap inMode(const QPixmap &pixmap, QIcon::Mode mode)
    {
        if (mode == QIcon::Normal)
            return pixmap;
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        return generated.isNull() ? pixmap : generated;
    }

    QPixmap m_normal;
    QPixmap m_doubled;
};

// The transparent pixels within `width` of a navy or black one take the rim colour.
QPixmap withRim(const QPixmap &drawing, const QColor &rim, int width)
{
    if (!rim.isValid())
        return drawing;
    const QImage source = drawing.toImage().convertToFormat(QImage::Format_ARGB32);
    auto isDark = [&source](int x, int y) {
        const QRgb p = source.pixel(x, y); // opaque, to match either
        return p == colors::navy.rgb() || p == qRgb(0, 0, 0);
    };
    QImage result = source;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            if (qAlpha(source.pixel(x, y)) != 0)
                continue;
            bool beside = false;
            for (int dy = -width; dy <= width && !beside; ++dy)
                for (int dx = -width; dx <= width && !beside; ++dx)
                    beside = source.rect().contains(x + dx, y + dy) && isDark(x + dx, y + dy);
            if (beside)
                result.setPixel(x, y, rim.rgb());
        }
    return QPixmap::fromImage(result);
}
} // namespace

QIcon pixelIcon(const QPixmap &normal, const QPixmap &doubled)
{
    return QIcon(new PixelIconEngine(normal, doubled));
}

QColor rimColour(const QPalette &palette)
{
    if (palette.color(QPalette::Window).lightness() >= 128)
        return {};
    return palette.color(QPalette::ButtonText);
}

QIcon buttonPicture(const QString &name, const QColor &rim)
{
    return pixelIcon(withRim(glyph(name + QLatin1String(".xpm")), rim, 1),
                     withRim(glyph(name + QLatin1String("@2x.xpm")), rim, 2));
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
    painter.setPen(palette().color(QPalette::Dark)); // the button shadow
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Light)); // the button highlight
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
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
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

TimePicker::TimePicker(QWidget *parent) : QTimeEdit(parent)
{
    setCalendarPopup(false);
    // All editing goes through the fields. The line edit's menu, drops and middle-button
    // paste would edit its text behind their back, so they are off.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    lineEdit()->setAcceptDrops(false);
    lineEdit()->installEventFilter(this);
    // A time set from outside keeps the current field selected, whatever its new width.
    connect(this, &QDateTimeEdit::timeChanged, this, [this] {
        if (hasFocus())
            showField();
    });
    setTimeSettings(m_entry.settings(), locale());
}

void TimePicker::setTimeSettings(const quillo::TimeSettings &settings, const QLocale &locale)
{
    m_entry.setSettings(settings);
    setLocale(locale);
    setDisplayFormat(quillo::timeEditFormat(settings));
    if (hasFocus())
        showField();
}

int TimePicker::widthForText() const
{
    const quillo::TimeSettings &settings = m_entry.settings();
    const QFontMetrics metrics(lineEdit()->font());
    // The widest two digits a minute or second can show, then every hour (and with it
    // each designator) beside them.
    int pair = 0, widestPair = -1;
    for (int value = 0; value < 60; ++value) {
        const int w = metrics.horizontalAdvance(QString::number(value).rightJustified(2, u'0'));
        if (w > widestPair) {
            widestPair = w;
            pair = value;
        }
    }
    int text = 0;
    for (int hour = 0; hour < 24; ++hour) {
        const double value = quillo::toDateTimeValue(QTime(hour, pair, pair));
        text = qMax(text, metrics.horizontalAdvance(quillo::timeToStr(value, settings)));
    }
    // A line edit keeps 2 pixels free on either side of its text and one for the caret.
    const QMargins margins = lineEdit()->textMargins();
    const int field = text + 2 * 2 + 1 + margins.left() + margins.right();

    QStyleOptionSpinBox option;
    initStyleOption(&option);
    for (int width = field; width < field + 200; ++width) {
        option.rect = QRect(0, 0, width, height());
        if (style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this).width() >= field)
            return width;
    }
    return field + 200;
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

bool TimePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lineEdit())
        return QTimeEdit::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A click selects the whole field under it, ready to be typed over.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        if (mouse->button() == Qt::LeftButton) {
            const int position = lineEdit()->cursorPositionAt(mouse->position().toPoint());
            selectField(quillo::timeFieldAt(time(), m_entry.settings(), position));
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        // No dragged selections and no middle-button paste.
        return true;
    default:
        return QTimeEdit::eventFilter(watched, event);
    }
}

void TimePicker::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        QGuiApplication::clipboard()->setText(text());
        return;
    }
    if (event == QKeySequence::Paste) {
        accept(m_entry.paste(QGuiApplication::clipboard()->text(), time()));
        return;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        selectField(m_entry.field() - 1);
        return;
    case Qt::Key_Right:
        selectField(m_entry.field() + 1);
        return;
    case Qt::Key_Home:
        selectField(0);
        return;
    case Qt::Key_End:
        selectField(int(m_entry.fields().size()) - 1);
        return;
    case Qt::Key_Up:
        stepBy(1);
        return;
    case Qt::Key_Down:
        stepBy(-1);
        return;
    case Qt::Key_PageUp:
        stepBy(10);
        return;
    case Qt::Key_PageDown:
        stepBy(-10);
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // Takes back a digit still waiting for its second; otherwise there is nothing to undo.
        if (const std::optional<QTime> before = m_entry.erase())
            accept(before);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
        accept(m_entry.typeText(typed, time()));
        return;
    }
    // Return, Escape and the like are not the picker's: they go to the window.
    event->ignore();
}

void TimePicker::focusInEvent(QFocusEvent *event)
{
    QTimeEdit::focusInEvent(event);
    // Coming in by Tab or Shift+Tab starts at the first field; a click picks its own
    // field, and a window that comes back keeps the one it had.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        m_entry.selectField(0);
    else
        m_entry.selectField(m_entry.field());
    showField();
}

void TimePicker::inputMethodEvent(QInputMethodEvent *event)
{
    // Only finished text counts; what an input method is still composing is not shown.
    if (!event->commitString().isEmpty())
        accept(m_entry.typeText(event->commitString(), time()));
    event->accept();
}

QAbstractSpinBox::StepEnabled TimePicker::stepEnabled() const
{
    // Every field wraps at its ends, so both ways are always open.
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void TimePicker::stepBy(int steps)
{
    // Stepping ends a digit waiting for its second.
    m_entry.selectField(m_entry.field());
    accept(m_entry.stepped(time(), steps));
}

void TimePicker::selectField(int index)
{
    m_entry.selectField(index);
    showField();
}

void TimePicker::showField()
{
    const int index = m_entry.field();
    setCurrentSectionIndex(index);
    setSelectedSection(sectionAt(index));
}

void TimePicker::accept(std::optional<QTime> time)
{
    if (!time)
        QApplication::beep();
    else if (*time != this->time())
        setTime(*time);
    showField();
}

} // namespace quillo::platform
