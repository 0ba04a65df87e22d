#include "mesg.h"
#include "ui_mesg.h"

#include "controls.h"
#include "geometry.h"
#include "x11.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

namespace platform = quillo::platform;

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TForm2>())
{
    Form2 = this;
    setFont(platform::dialogFont());
    ui->setupUi(this);
    setFixedSize(527, 223);
    setAttribute(Qt::WA_QuitOnClose, false);

    QPalette navy = palette();
    navy.setColor(QPalette::Window, platform::colors::navy);
    setPalette(navy);
    setAutoFillBackground(true);

    applyMemoColours();
    ui->Memo1->setFont(platform::monospaceFont(QStringLiteral("Lucida Console"), true));
    ui->Memo1->document()->setDocumentMargin(1);

    ui->BitBtn1->setIcon(platform::buttonPicture(QStringLiteral(":/pictures/check")));
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TForm2::onApplicationStateChanged);
}

void TForm2::stayJustAbove(QWidget *window)
{
    m_lowerTo = window;
}

void TForm2::onApplicationStateChanged(Qt::ApplicationState state)
{
    // On top of every window while the program is active; while another program is, only
    // above the program's own windows, and back on top when the program is active again.
    if (!isVisible())
        return;
    const bool active = state == Qt::ApplicationActive;
    platform::x11::keepAbove(this, active);
    if (!active) {
        // Below the other programs' windows, but still above the program's own window:
        // both go to the bottom, that one first.
        platform::x11::lower(this);
        if (m_lowerTo)
            platform::x11::lower(m_lowerTo);
    }
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::applyMemoColours()
{
    // The text panel has the button face and the window text of the desktop's colours
    // (light or dark alike); only the rim is a fixed navy.
    QPalette memo = QApplication::palette(ui->Memo1);
    memo.setColor(QPalette::Base, memo.color(QPalette::Button));
    ui->Memo1->setPalette(memo);
}

void TForm2::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyMemoColours();
    QWidget::changeEvent(event);
}

void TForm2::showMessage(const QStringList &lines)
{
    ui->Memo1->clear();
    ui->Memo1->setPlainText(lines.join(u'\n'));
    show();
    raise();
    activateWindow();
}

void TForm2::FormShow()
{
    // The timer is started once and then left running: later showings find the button up.
    if (!Timer1->isActive())
        Timer1->start();
}

void TForm2::Timer1Timer()
{
    ui->BitBtn1->setVisible(true);
}

void TForm2::BitBtn1Click()
{
    close();
}

void TForm2::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        m_placed = true;
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(quillo::desktopCentre(screen->virtualGeometry().size(), size(),
                                       screen->geometry().topLeft()));
    }
    QWidget::showEvent(event);
    FormShow();
}

void TForm2::keyPressEvent(QKeyEvent *event)
{
    // The OK button is the default button, once it is there; Escape does nothing.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && ui->BitBtn1->isVisible()) {
        ui->BitBtn1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
