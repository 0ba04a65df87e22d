// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "aboutbox.h"
#include "ui_aboutbox.h"

#include "buildinfo.h"
#include "colours.h"
#include "errorbox.h"
#include "fade.h"
#include "firstshow.h"
#include "fonts.h"
#include "messagebox.h"
#include "opener.h"
#include "xpmpictures.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>

namespace platform = quillo::platform;
namespace widgets = quillo::widgets;

namespace quillo {

AboutBox::AboutBox(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::AboutBox>())
{
    setFont(widgets::dialogFont());
    ui->setupUi(this);
    setFixedSize(298, 213);
    setSizeGripEnabled(false);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Modal for the main window only: a reminder that fires meanwhile can be answered.
    setWindowModality(Qt::WindowModal);
    quillo::centreOnFirstShow(this, quillo::Centring::FrameOnScreen);

    ui->programIcon->setPixmap(QPixmap::fromImage(widgets::picture(u"programicon")));
    ui->versionLabel->setText(QStringLiteral("Version: " QUILLO_PRODUCT_VERSION));
    ui->copyrightLabel->setText(QStringLiteral(QUILLO_COPYRIGHT));
    ui->copyrightLabel->adjustSize();
    ui->contactLabel->setText(QStringLiteral("E-mail: ") + QStringLiteral(QUILLO_CONTACT_EMAIL));
    QFont link = widgets::dialogFont();
    link.setUnderline(true);
    ui->contactLabel->setFont(link);
    setContactColour(widgets::colors::navy);
    // Keeps its width and grows downward as its text wraps. A word wider than that (the
    // address, in a broad font) cannot wrap: the line widens to it, within the panel.
    const QFontMetrics metrics(link);
    int widestWord = 0;
    for (const QString &word : ui->contactLabel->text().split(u' '))
        widestWord = qMax(widestWord, metrics.horizontalAdvance(word));
    const int room = ui->panel->width() - 2 * ui->contactLabel->x();
    ui->contactLabel->setFixedWidth(qMin(room, qMax(ui->contactLabel->width(), widestWord)));
    ui->contactLabel->setFixedHeight(ui->contactLabel->heightForWidth(ui->contactLabel->width()));
    for (QLabel *label : {ui->productNameLabel, ui->versionLabel})
        label->adjustSize();

    for (QObject *watched : {static_cast<QObject *>(ui->programIcon), static_cast<QObject *>(ui->copyrightLabel),
                             static_cast<QObject *>(ui->contactLabel)})
        watched->installEventFilter(this);

    ui->okButton->setAutoDefault(true);
    connect(ui->okButton, &QPushButton::clicked, this, &QDialog::accept);

    m_fadeTimer = new QTimer(this);
    m_fadeTimer->setObjectName(QStringLiteral("fadeTimer"));
    m_fadeTimer->setTimerType(Qt::PreciseTimer);
    // As fast as can be seen: one step per display frame. A step per millisecond would be
    // a thousand opacity changes a second, which keep the window manager so busy that the
    // box stops answering.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal frameRate = screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60.0;
    m_fadeTimer->setInterval(qMax(1, qRound(1000.0 / frameRate)));
    connect(m_fadeTimer, &QTimer::timeout, this, &AboutBox::nextFadeStep);
}

AboutBox::~AboutBox() = default;

QString AboutBox::mailLink()
{
    return QStringLiteral("mailto:") + QStringLiteral(QUILLO_CONTACT_EMAIL)
           + QStringLiteral("?Subject=QuilloApplicationQuestion");
}

void AboutBox::setContactColour(const QColor &colour)
{
    QPalette palette = ui->contactLabel->palette();
    palette.setColor(QPalette::WindowText, colour);
    // The link keeps its fixed navy and blue. On a dark desktop, where they would vanish
    // into the panel, the line gets a light ground of its own to stand on.
    const QColor ground = QApplication::palette(this).color(QPalette::Window);
    const bool ownGround = widgets::contrast(widgets::colors::navy, ground) < 4.5
                           || widgets::contrast(widgets::colors::blue, ground) < 4.5;
    palette.setColor(QPalette::Window, ownGround ? linkGround : ground);
    ui->contactLabel->setAutoFillBackground(ownGround);
    ui->contactLabel->setPalette(palette);
}

void AboutBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        setContactColour(ui->contactLabel->palette().color(QPalette::WindowText));
    QDialog::changeEvent(event);
}

void AboutBox::highlightContact()
{
    setContactColour(widgets::colors::blue);
}

void AboutBox::unhighlightContact()
{
    setContactColour(widgets::colors::navy);
}

void AboutBox::writeToMakers()
{
    platform::opener().openUrl(QUrl(mailLink()), this);
}

void AboutBox::showMockError()
{
    // A deliberate mock error, the About box's joke: nothing failed. The typo and the
    // blank before the line break belong to the joke.
    quillo::showErrorBox(this, QStringLiteral("Runtime Error... \nRestart you system!"), platform::MessageIcon::Error);
}

void AboutBox::allowFading()
{
    setOpacityEnabled(true);
}

void AboutBox::startFading()
{
    m_fadeTimer->start();
}

void AboutBox::nextFadeStep()
{
    quillo::FadeState state{m_fadeRising, m_fadeLevel};
    const std::uint8_t value = quillo::fadeStep(state);
    m_fadeRising = state.rising;
    m_fadeLevel = state.level;
    setOpacityLevel(value);
}

void AboutBox::stopFade()
{
    m_fadeTimer->stop();
    setOpacityEnabled(false);
}

void AboutBox::setOpacityEnabled(bool on)
{
    m_opacityEnabled = on;
    applyOpacity();
}

void AboutBox::setOpacityLevel(int value)
{
    m_opacityLevel = value & 0xFF;
    applyOpacity();
}

void AboutBox::applyOpacity()
{
    setWindowOpacity(m_opacityEnabled ? m_opacityLevel / 255.0 : 1.0);
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (watched == ui->contactLabel)
            highlightContact();
        break;
    case QEvent::Leave:
        if (watched == ui->contactLabel)
            unhighlightContact();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_pressed = watched;
        break;
    case QEvent::MouseButtonDblClick:
        // The second press of a double-click is no click of its own.
        m_pressed = nullptr;
        if (watched == ui->programIcon && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            startFading();
        break;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool click = mouse->button() == Qt::LeftButton && m_pressed == watched
                           && static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton)
            m_pressed = nullptr;
        if (!click)
            break;
        if (watched == ui->programIcon)
            allowFading();
        else if (watched == ui->copyrightLabel)
            showMockError();
        else if (watched == ui->contactLabel)
            writeToMakers();
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui->okButton->setFocus();
}

void AboutBox::done(int result)
{
    stopFade();
    QDialog::done(result);
}

} // namespace quillo
