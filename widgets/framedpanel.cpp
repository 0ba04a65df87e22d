// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "framedpanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace quillo::widgets {

namespace {

// A panel that only holds controls is a panel to assistive tools, not a nameless frame
// inside the window.
QAccessibleInterface *framedPanelAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String(FramedPanel::staticMetaObject.className()))
        return nullptr;
    auto *panel = qobject_cast<FramedPanel *>(object);
    return panel ? new QAccessibleWidget(panel, QAccessible::Pane) : nullptr;
}

} // namespace

FramedPanel::FramedPanel(QWidget *parent) : QFrame(parent)
{
    // The static makes the first panel install the factory for all later ones.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(framedPanelAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled)
    setFrameShape(QFrame::NoFrame);
    // One pixel for each of the two bevels that paintEvent() draws; a thicker frame needs wider
    // margins.
    setContentsMargins(2, 2, 2, 2);
}

void FramedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    // The bottom and right lines come second, so the bottom-left and top-right corner pixels take
    // their colour.
    auto bevel = [&painter](QRect r, const QColor &topLeft, const QColor &bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    bevel(rect(), shadow, light);                        // lowered outer
    // One pixel further in: in a panel 100 wide the outer bevel spans 0 to 99, this one 1 to 98.
    bevel(rect().adjusted(1, 1, -1, -1), light, shadow); // raised inner
}

} // namespace quillo::widgets
