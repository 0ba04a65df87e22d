// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "flatbuttonaccessible.h"

#include "flatbutton.h"

#include <QAccessibleWidget>
#include <QKeySequence>

namespace quillo::widgets {

namespace {

// Presents a flat button to assistive tools through Qt's accessibility interface.
// flatButtonAccessible() creates one only for a FlatButton, which is why button() can cast without
// a check. Caption, pressed state and key are read from the button at each request, so no copy
// here can go stale.
class FlatButtonAccessible final : public QAccessibleWidget {
public:
    explicit FlatButtonAccessible(FlatButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // An accessible name set on the button wins over its caption.
            if (widget()->accessibleName().isEmpty())
                return button()->text();
            break;
        case QAccessible::Accelerator:
            return key();
        default:
            break;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && widget()->isEnabled())
            button()->click();
    }
    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        // Without a key the list is empty, rather than holding an empty string.
        if (actionName == pressAction() && !key().isEmpty())
            return {key()};
        return {};
    }

private:
    FlatButton *button() const { return static_cast<FlatButton *>(widget()); }
    QString key() const { return button()->keyBinding().toString(QKeySequence::PortableText); }
};

} // namespace

QAccessibleInterface *flatButtonAccessible(const QString &className, QObject *object)
{
    // Qt tries the names of an object's base classes too, so a subclass can also match here; null
    // leaves the object to other factories.
    if (className != QLatin1String(FlatButton::staticMetaObject.className()))
        return nullptr;
    auto *button = qobject_cast<FlatButton *>(object);
    return button ? new FlatButtonAccessible(button) : nullptr;
}

} // namespace quillo::widgets
