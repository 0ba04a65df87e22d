// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messagebox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <utility>

namespace quillo::platform {

namespace {

// A box of the program's own: under its taskbar entry, modal for the window it belongs to
// (so the reminder window stays answerable), centred on the screen where that window is
// not on it yet.
class MessageBox final : public QMessageBox {
public:
    MessageBox(const MessageBoxRequest &request, QWidget *owner, bool centreOnScreen)
        : QMessageBox(request.icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, request.caption,
                      request.text, QMessageBox::Ok, owner),
          m_centreOnScreen(centreOnScreen)
    {
        setTextFormat(Qt::PlainText);
        if (!request.detail.isEmpty())
            setInformativeText(request.detail.toHtmlEscaped());
        setWindowModality(Qt::WindowModal);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // sizes the box and centres it on its owner
        if (m_centreOnScreen) {
            if (QScreen *screen = QGuiApplication::primaryScreen())
                setGeometry(QRect(screen->availableGeometry().center() - rect().center(), size()));
        }
    }

private:
    bool m_centreOnScreen;
};

QPointer<QWidget> defaultOwner;

void systemMessageBox(const MessageBoxRequest &request)
{
    // Before its window is on the screen (start-up) a box belongs to the taskbar entry,
    // never to nobody: a box of nobody's gets a taskbar entry of its own.
    QWidget *owner = request.owner && request.owner->isVisible() ? request.owner : nullptr;
    const bool centre = !owner || owner == defaultOwner;
    if (!owner)
        owner = defaultOwner;
    MessageBox box(request, owner, centre);
    box.exec();
}

std::function<void(const MessageBoxRequest &)> messageBoxHandler = systemMessageBox;

} // namespace

void showMessageBox(const MessageBoxRequest &request)
{
    messageBoxHandler(request);
}
void setMessageBoxHandler(std::function<void(const MessageBoxRequest &)> handler)
{
    messageBoxHandler = handler ? std::move(handler) : systemMessageBox;
}

void setDefaultBoxOwner(QWidget *owner)
{
    defaultOwner = owner;
}

} // namespace quillo::platform
