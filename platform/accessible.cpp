#include "accessible.h"

#include "barbutton.h"
#include "buttonaccessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace quillo::platform {

namespace {

bool isBarButton(const QAccessibleInterface *iface)
{
    return iface && qobject_cast<BarButton *>(iface->object());
}

// The application with the taskbar entry's window left out of its children: that
// window is a stand-in for the taskbar, with nothing to read or press.
class ProgramAccessible final : public QAccessibleApplication {
public:
    int childCount() const override { return int(windows().size()); }
    QAccessibleInterface *child(int index) const override { return windows().value(index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(windows().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

private:
    QList<QAccessibleInterface *> windows() const
    {
        QList<QAccessibleInterface *> list;
        for (int i = 0, n = QAccessibleApplication::childCount(); i < n; ++i) {
            QAccessibleInterface *window = QAccessibleApplication::child(i);
            if (window && !isBarButton(window))
                list.append(window);
        }
        return list;
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (object == qApp && className == QLatin1String(object->metaObject()->className()))
        return new ProgramAccessible;
    // The program's own plain windows (main window, message window) are windows, not
    // the anonymous "client" Qt makes of a plain widget. Dialogs keep Qt's own roles.
    if (!object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // A panel that only holds controls is a panel, not a nameless frame inside the window.
    if (className == QLatin1String("QFrame") || className == QLatin1String("quillo::platform::Panel"))
        return new QAccessibleWidget(widget, QAccessible::Pane);
    if (widget->isWindow() && !qobject_cast<QDialog *>(widget)
        && qobject_cast<BarButton *>(widget->parentWidget()))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(factory);
    QAccessible::installFactory(speedButtonAccessible);
}

} // namespace quillo::platform
