// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "flatbutton.h"

#include "flatbuttonaccessible.h"

#include <QAccessible>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace quillo::widgets {

// Draws the caption by hand where the button has text but no icon, and leaves other painting to
// QToolButton. The constructor also registers, once per process, the factory that describes these
// buttons to assistive tools. isMirrored() is worked out afresh at each paint, so a change of
// locale needs no more than a repaint.
FlatButton::FlatButton(QWidget *parent) : QToolButton(parent)
{
    // Assistive tools learn the button's key (see flatbuttonaccessible.h).
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(flatButtonAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled)
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(16, 16));
}

bool FlatButton::isMirrored() const
{
    return m_rightToLeftReading && locale().textDirection() == Qt::RightToLeft;
}

void FlatButton::changeEvent(QEvent *event)
{
    // The locale's direction can move the caption to the other end.
    if (event->type() == QEvent::LocaleChange)
        update();
    QToolButton::changeEvent(event);
}

void FlatButton::paintEvent(QPaintEvent *event)
{
    if (text().isEmpty() || !icon().isNull()) {
        QToolButton::paintEvent(event);
        return;
    }
    // Frame from the style, caption placed by hand at the right end.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // With the text left in, the style would draw the caption as well.
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const QRect area = rect().adjusted(m_margin, 0, -m_margin, 0);
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const bool mirrored = isMirrored();
    // As wide as the whole caption, so it may begin left of the button: at width 50 and margin 3,
    // a caption of 60 pixels spans -13 to 46.
    QRect textRect(0, 0, textWidth, height());
    if (mirrored)
        textRect.moveLeft(area.left());
    else
        textRect.moveRight(area.right());
    if (option.state & QStyle::State_Sunken)
        textRect.translate(1, 1);
    painter.setClipRect(rect());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

} // namespace quillo::widgets
