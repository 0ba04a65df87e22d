// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xpmpictures.h"

#include "colours.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QList>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVersionNumber>

#include <utility>

namespace quillo::widgets {

namespace {

// The drawings, compiled in: an XPM file is a C array, which QImage reads as it stands,
// without looking through the image-format plugins first (which would cost start-up more
// than all the pictures together).
#include "about.xpm"
#include "about@2x.xpm"
#include "check.xpm"
#include "check@2x.xpm"
#include "exit.xpm"
#include "exit@2x.xpm"
#include "hide.xpm"
#include "hide@2x.xpm"
#include "hourglass0.xpm"
#include "hourglass1.xpm"
#include "hourglass2.xpm"
#include "hourglass3.xpm"
#include "programicon.xpm"
#include "quillo.xpm"
#include "quillo@2x.xpm"

struct Drawing {
    QLatin1StringView name;
    const char *const *xpm;
};

const Drawing drawings[] = {
    {QLatin1StringView("about"), about},
    {QLatin1StringView("about@2x"), about_2x},
    {QLatin1StringView("check"), check},
    {QLatin1StringView("check@2x"), check_2x},
    {QLatin1StringView("exit"), exit},
    {QLatin1StringView("exit@2x"), exit_2x},
    {QLatin1StringView("hide"), hide},
    {QLatin1StringView("hide@2x"), hide_2x},
    {QLatin1StringView("hourglass0"), hourglass0},
    {QLatin1StringView("hourglass1"), hourglass1},
    {QLatin1StringView("hourglass2"), hourglass2},
    {QLatin1StringView("hourglass3"), hourglass3},
    {QLatin1StringView("programicon"), programicon},
    {QLatin1StringView("quillo"), quillo},
    {QLatin1StringView("quillo@2x"), quillo_2x},
};

} // namespace

QImage picture(QStringView name)
{
    for (const Drawing &drawing : drawings)
        if (drawing.name == name)
            return QImage(drawing.xpm);
    return {};
}

QPixmap glyph(QStringView name)
{
    const QImage image = picture(name);
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(pixmap.createMaskFromColor(image.pixelColor(0, image.height() - 1), Qt::MaskInColor));
    return pixmap;
}

namespace {
class PixelIconEngine final : public QIconEngine {
public:
    PixelIconEngine(QPixmap normal, QPixmap doubled) : m_normal(std::move(normal)), m_doubled(std::move(doubled)) {}

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return fitted(m_normal.size(), size); }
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

    // Ratios above 1 (QIcon::pixmap with a ratio, as the styles draw buttons). Qt before
    // 6.8 passed the size in device pixels here, and from 6.8 on passes it in the
    // icon's own pixels beside the ratio; the Qt that runs decides, not the headers built
    // against.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (scale <= 1)
            return pixmap(size, mode, state);
        static const bool sizeIsLogical = QLibraryInfo::version() >= QVersionNumber(6, 8);
        QPixmap shown = sharp(sizeIsLogical ? size * scale : size, mode);
        shown.setDevicePixelRatio(scale);
        return shown;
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
    return pixelIcon(withRim(glyph(name), rim, 1), withRim(glyph(name + QLatin1String("@2x")), rim, 2));
}

} // namespace quillo::widgets
