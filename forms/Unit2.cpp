#include "Unit2.h"
#include "ui_Unit2.h"

#include "buildinfo.h"
#include "controls.h"
#include "geometry.h"
#include "placement.h"
#include "services.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace platform = quillo::platform;

TAboutBox *AboutBox = nullptr;
bool FadeRising = true;
std::int32_t FadeLevel = 255;

TAboutBox::TAboutBox(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TAboutBox>())
{
    AboutBox = this;
    setFont(platform::dialogFont());
    ui->setupUi(this);
    setFixedSize(298, 213);
    setSizeGripEnabled(false);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Modal for the main window only: a reminder that fires meanwhile can be answered.
    setWindowModality(Qt::WindowModal);

    ui->ProgramIcon->setPixmap(QPixmap::fromImage(platform::picture(QStringLiteral(":/pictures/programicon.xpm"))));
    ui->Copyright->setText(QStringLiteral(QUILLO_COPYRIGHT));
    ui->Copyright->adjustSize();
    ui->Comments->setText(QStringLiteral("E-mail: ") + QStringLiteral(QUILLO_CONTACT_EMAIL));
    QFont link = platform::dialogFont();
    link.setUnderline(true);
    ui->Comments->setFont(link);
    setCommentsColour(platform::colors::navy);
    // Keeps its width and grows downward as its text wraps.
    ui->Comments->setFixedHeight(ui->Comments->heightForWidth(ui->Comments->width()));
    for (QLabel *label : {ui->ProductName, ui->Version})
        label->adjustSize();

    for (QObject *watched : {static_cast<QObject *>(ui->ProgramIcon),
                             static_cast<QObject *>(ui->Copyright),
                             static_cast<QObject *>(ui->Comments)})
        watched->installEventFilter(this);

    ui->OKButton->setAutoDefault(true);
    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setTimerType(Qt::PreciseTimer);
    // As fast as can be seen: one step per display frame. The fade has no pace of its own;
    // where it was designed the system's shortest timer period (about 16 ms) set it. A 1 ms
    // timer really runs at 1 ms here, and a thousand opacity changes a second keep the window
    // manager so busy that the box stops answering.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal frameRate = screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60.0;
    Timer->setInterval(qMax(1, qRound(1000.0 / frameRate)));
    connect(Timer, &QTimer::timeout, this, &TAboutBox::TimerTimer);
}

TAboutBox::~TAboutBox()
{
    if (AboutBox == this)
        AboutBox = nullptr;
}

QString TAboutBox::mailLink()
{
    return QStringLiteral("mailto:") + QStringLiteral(QUILLO_CONTACT_EMAIL)
           + QStringLiteral("?Subject=QuilloApplicationQuestion");
}


void TAboutBox::setCommentsColour(const QColor &colour)
{
    QPalette palette = ui->Comments->palette();
    palette.setColor(QPalette::WindowText, colour);
    // The link keeps its fixed navy and blue. On a dark desktop, where they would vanish
    // into the panel, the line gets a light ground of its own to stand on.
    const QColor ground = QApplication::palette(this).color(QPalette::Window);
    const bool ownGround = platform::contrast(platform::colors::navy, ground) < 4.5
                           || platform::contrast(platform::colors::blue, ground) < 4.5;
    palette.setColor(QPalette::Window, ownGround ? linkGround : ground);
    ui->Comments->setAutoFillBackground(ownGround);
    ui->Comments->setPalette(palette);
}

void TAboutBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        setCommentsColour(ui->Comments->palette().color(QPalette::WindowText));
    QDialog::changeEvent(event);
}

void TAboutBox::CommentsMouseEnter()
{
    setCommentsColour(platform::colors::blue);
}

void TAboutBox::CommentsMouseLeave()
{
    setCommentsColour(platform::colors::navy);
}

void TAboutBox::CommentsClick()
{
    platform::opener().openUrl(QUrl(mailLink()), this);
}

void TAboutBox::CopyrightClick()
{
    // A deliberate mock error, a joke of the About box: nothing failed, and the wording,
    // typo and blank before the line break included, stays as it is.
    platform::showMessageBox({this, QStringLiteral("Runtime Error... \nRestart you system!"),
                              QStringLiteral("Error!"), platform::MessageIcon::Error});
}

void TAboutBox::ProgramIconClick()
{
    setAlphaBlend(true);
}

void TAboutBox::ProgramIconDblClick()
{
    Timer->start();
}

void TAboutBox::TimerTimer()
{
    quillo::FadeState state{FadeRising, FadeLevel};
    const std::uint8_t value = quillo::fadeStep(state);
    FadeRising = state.rising;
    FadeLevel = state.level;
    setAlphaBlendValue(value);
}

void TAboutBox::FormClose()
{
    Timer->stop();
    setAlphaBlend(false);
}

void TAboutBox::setAlphaBlend(bool on)
{
    m_alphaBlend = on;
    applyOpacity();
}

void TAboutBox::setAlphaBlendValue(int value)
{
    m_alphaBlendValue = value & 0xFF;
    applyOpacity();
}

void TAboutBox::applyOpacity()
{
    setWindowOpacity(m_alphaBlend ? m_alphaBlendValue / 255.0 : 1.0);
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (watched == ui->Comments)
            CommentsMouseEnter();
        break;
    case QEvent::Leave:
        if (watched == ui->Comments)
            CommentsMouseLeave();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_pressed = watched;
        break;
    case QEvent::MouseButtonDblClick:
        // The second press of a double-click is no click of its own.
        m_pressed = nullptr;
        if (watched == ui->ProgramIcon
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            ProgramIconDblClick();
        break;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool click = mouse->button() == Qt::LeftButton && m_pressed == watched
                           && static_cast<QWidget *>(watched)->rect().contains(
                               mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton)
            m_pressed = nullptr;
        if (!click)
            break;
        if (watched == ui->ProgramIcon)
            ProgramIconClick();
        else if (watched == ui->Copyright)
            CopyrightClick();
        else if (watched == ui->Comments)
            CommentsClick();
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        m_placed = true;
        if (QScreen *screen = QGuiApplication::primaryScreen())
            platform::moveFrameTo(this, quillo::screenCentre(screen->geometry(),
                                                             platform::frameGeometry(this).size()));
    }
    QDialog::showEvent(event);
    ui->OKButton->setFocus();
}

void TAboutBox::done(int result)
{
    FormClose();
    QDialog::done(result);
}
