// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accessible.h"

#include "ownerwindow.h"

#include <QAccessible>
#include <QAccessibleApplication>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace quillo::platform {

namespace {

bool isOwnerWindow(const QAccessibleInterface *iface)
{
    return iface && qobject_cast<OwnerWindow *>(iface->object());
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
            if (window && !isOwnerWindow(window))
                list.append(window);
        }
        return list;
    }
};

// Kept on an alert window: what it says, and the announcement at each showing.
class AlertWatch final : public QObject {
public:
    AlertWatch(QWidget *window, std::function<QString()> text) : QObject(window), m_text(std::move(text))
    {
        window->installEventFilter(this);
    }
    QString text() const { return m_text ? m_text() : QString(); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            QAccessibleEvent alert(watched, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
        return false;
    }

private:
    std::function<QString()> m_text;
};

// An alert window: its name is the window's own, its description what it says. What it
// says is its text as well: a screen reader that comes to the window from no focus at all
// takes the window for where it came from, and leaves the description out as said already
// (Orca 48), but still reads an alert's own text.
class AlertAccessible final : public QAccessibleWidget, public WholeText {
public:
    AlertAccessible(QWidget *window, const AlertWatch *watch)
        : QAccessibleWidget(window, QAccessible::AlertMessage), m_watch(watch)
    {
    }
    using WholeText::text;
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return wholeText();
        return QAccessibleWidget::text(t);
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

private:
    QString wholeText() const override { return m_watch ? m_watch->text() : QString(); }

    QPointer<const AlertWatch> m_watch;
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
    // A frame that only holds controls is a panel, not a nameless frame inside the window.
    if (className == QLatin1String("QFrame"))
        return new QAccessibleWidget(widget, QAccessible::Pane);
    if (dynamic_cast<Notice *>(widget))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    if (widget->isWindow()) {
        for (const QObject *child : widget->children())
            if (const auto *watch = dynamic_cast<const AlertWatch *>(child))
                return new AlertAccessible(widget, watch);
    }
    if (widget->isWindow() && !qobject_cast<QDialog *>(widget) && qobject_cast<OwnerWindow *>(widget->parentWidget()))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(factory);
}

Notice::Notice(const QString &text, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("notice"));
    setAccessibleName(text);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);
    hide();
}

QString WholeText::text(int startOffset, int endOffset) const
{
    return wholeText().mid(startOffset, endOffset - startOffset);
}

QString WholeText::textBeforeOffset(int, QAccessible::TextBoundaryType, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    return {};
}

QString WholeText::textAfterOffset(int, QAccessible::TextBoundaryType, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    return {};
}

QString WholeText::textAtOffset(int, QAccessible::TextBoundaryType, int *startOffset, int *endOffset) const
{
    QString whole = wholeText();
    *startOffset = 0;
    *endOffset = int(whole.size());
    return whole;
}

int WholeText::characterCount() const
{
    return int(wholeText().size());
}

void WholeText::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
}

QString WholeText::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void presentAsAlert(QWidget *window, std::function<QString()> text)
{
    new AlertWatch(window, std::move(text));
}

} // namespace quillo::platform
