// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messagewindow.h"
#include "ui_messagewindow.h"

#include "accessible.h"
#include "buttonface.h"
#include "colours.h"
#include "firstshow.h"
#include "fonts.h"
#include "native.h"
#include "wholetext.h"
#include "xpmpictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include <algorithm>

namespace platform = quillo::platform;
namespace widgets = quillo::widgets;

namespace quillo {

namespace {

// What a screen reader says of a message as its window comes up: the whole of a short one,
// the first lines of a long one (the rest is there to read in the view).
QString firstLines(const QString &message)
{
    constexpr qsizetype maxLines = 8;
    constexpr qsizetype maxChars = 600;
    QStringList lines;
    qsizetype from = 0;
    qsizetype taken = 0;
    while (from < message.size() && lines.size() < maxLines && taken < maxChars) {
        // Looked for no further than what is said: a text of megabytes in one line is not read through.
        const QStringView rest =
            QStringView(message).sliced(from, std::min(message.size() - from, maxChars - taken + 1));
        qsizetype length = rest.indexOf(u'\n');
        if (length < 0)
            length = rest.size();
        QString line = rest.first(std::min(length, maxChars - taken)).toString();
        if (line.endsWith(u'\r'))
            line.chop(1);
        taken += line.size();
        if (!line.trimmed().isEmpty())
            lines << line;
        from += length + 1;
    }
    return lines.join(u'\n');
}

} // namespace

MessageWindow::MessageWindow(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::MessageWindow>())
{
    // Before the form is built: its accessible names already ask for the window's interface.
    platform::presentAsAlert(this, [this] { return m_spoken; });
    setFont(widgets::dialogFont());
    ui->setupUi(this);
    setFixedSize(527, 223);
    setAttribute(Qt::WA_QuitOnClose, false);
    quillo::centreOnFirstShow(this, quillo::Centring::OnDesktop);

    QPalette navy = palette();
    navy.setColor(QPalette::Window, widgets::colors::navy);
    setPalette(navy);
    setAutoFillBackground(true);

    applyMessageColours();
    ui->messageView->setFont(widgets::monospaceFont(QStringLiteral("Lucida Console"), true));
    ui->messageView->document()->setDocumentMargin(1);
    // Shown, never edited: nothing to undo, and a large text is not kept twice for it.
    ui->messageView->setUndoRedoEnabled(false);
    widgets::alignParagraphsByDirection(ui->messageView);
    ui->messageView->installEventFilter(this);
    ui->messageView->viewport()->installEventFilter(this);

    ui->okButton->setIcon(widgets::buttonPicture(QStringLiteral("check")));
    connect(ui->okButton, &QPushButton::clicked, this, &MessageWindow::dismiss);
    // The screen reader follows the message view, not the button: OK's coming is said.
    m_okNotice = new platform::Notice(
        QStringLiteral("%1 button: %2").arg(ui->okButton->text(), ui->okButton->accessibleDescription()), this);

    m_okDelay = new QTimer(this);
    m_okDelay->setObjectName(QStringLiteral("okDelay"));
    m_okDelay->setInterval(5000);
    connect(m_okDelay, &QTimer::timeout, this, &MessageWindow::showOkButton);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MessageWindow::onApplicationStateChanged);
}

void MessageWindow::stayJustAbove(QWidget *window)
{
    m_lowerTo = window;
}

void MessageWindow::onApplicationStateChanged(Qt::ApplicationState state)
{
    // On top of every window while the program is active; while another program is, only
    // above the program's own windows, and back on top when the program is active again.
    if (!isVisible())
        return;
    const bool active = state == Qt::ApplicationActive;
    platform::native::keepAbove(this, active);
    if (!active) {
        // Below the other programs' windows, but still above the program's own window:
        // both go to the bottom, that one first.
        platform::native::lower(this);
        if (m_lowerTo)
            platform::native::lower(m_lowerTo);
    }
}

MessageWindow::~MessageWindow() = default;

void MessageWindow::applyMessageColours()
{
    // The text panel has the button face and the window text of the desktop's colours
    // (light or dark alike); only the rim is a fixed navy.
    quillo::putOnButtonFace(ui->messageView);
}

void MessageWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyMessageColours();
    QWidget::changeEvent(event);
}

void MessageWindow::showMessage(const QString &message)
{
    m_spoken = firstLines(message);
    m_fill.start(ui->messageView, message);
    // A screen reader reads the message from the view that has the keyboard, line by line;
    // Tab still passes it by.
    hideCaretUntilUsed();
    ui->messageView->setFocus(Qt::OtherFocusReason);
    show();
    raise();
    activateWindow();
}

void MessageWindow::startOkDelay()
{
    // The timer is started once and then left running: later showings find the button up.
    if (!m_okDelay->isActive())
        m_okDelay->start();
}

void MessageWindow::showOkButton()
{
    if (!ui->okButton->isHidden())
        return; // the timer goes on ticking; OK came once
    ui->okButton->setVisible(true);
    m_okNotice->show();
}

void MessageWindow::hideCaretUntilUsed()
{
    // The view has the keyboard for assistive tools, but looks as it did before it had:
    // no caret until the user clicks into it or presses a key there. A caret of no width
    // would not do: beside text of both directions the editor still draws its little
    // direction arrow.
    ui->messageView->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

bool MessageWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Before the view handles the key or the click, so that it already moves the caret.
    if ((watched == ui->messageView && event->type() == QEvent::KeyPress)
        || (watched == ui->messageView->viewport() && event->type() == QEvent::MouseButtonPress))
        ui->messageView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return QWidget::eventFilter(watched, event);
}

void MessageWindow::dismiss()
{
    close();
}

void MessageWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The text comes anew with every firing: a large one is not kept until then.
    if (event->isAccepted()) {
        m_okNotice->hide(); // said once, as OK comes
        m_fill.stop();
        widgets::dropWholeText(ui->messageView);
    }
}

void MessageWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    startOkDelay();
}

void MessageWindow::keyPressEvent(QKeyEvent *event)
{
    // The OK button is the default button, once it is there; Escape does nothing.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && ui->okButton->isVisible()) {
        ui->okButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quillo
