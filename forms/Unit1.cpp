#include "Unit1.h"
#include "ui_Unit1.h"

#include "Unit2.h"
#include "mesg.h"

#include "application.h"
#include "controls.h"
#include "endrequests.h"
#include "error.h"
#include "geometry.h"
#include "hourglass.h"
#include "placement.h"
#include "messagelines.h"
#include "trayframes.h"
#include "services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSessionManager>
#include <QTextDocument>

#include <cstdio>

using quillo::platform::Application;
namespace platform = quillo::platform;

TForm1 *Form1 = nullptr;
int RunDone = 0;

namespace {
const QString messageFileName = QStringLiteral("default.msg");
const QString helpPage = QStringLiteral("help/index.html");
} // namespace

TForm1::TForm1(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TForm1>()), m_messageStore(messageFileName, platform::systemTextEncoding())
{
    Form1 = this;
    try {
        setUpWindow();
        setUpControls();
        createTimer();
        createTrayIcon();
        createMenus();
        createActions();
        startTrayAnimation();
        ui->DateTimePicker1->setFocus();
        FormCreate();
    } catch (...) {
        Form1 = nullptr;
        throw;
    }
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::setUpWindow()
{
    setFont(platform::dialogFont());
    ui->setupUi(this);
    setFixedSize(438, 104);
    setAttribute(Qt::WA_QuitOnClose, false);
}

void TForm1::setUpControls()
{
    ui->SpeedButton4->setToolTip(QStringLiteral("About"));
    ui->Memo1->setFont(platform::monospaceFont(QStringLiteral("Courier")));
    applyPickerColours();
    applyButtonPictures();
    m_pickerPlace = ui->DateTimePicker1->geometry();
    m_widePlace = ui->SpeedButton3->geometry();
    applyTimeSettings();
}

void TForm1::applyPickerColours()
{
    // The desktop's button face under its own text colour, light or dark alike.
    QPalette pickerPalette = QApplication::palette(ui->DateTimePicker1);
    pickerPalette.setColor(QPalette::Base, pickerPalette.color(QPalette::Button));
    ui->DateTimePicker1->setPalette(pickerPalette);
}

void TForm1::applyButtonPictures()
{
    // The door and the arrow are navy and black, which a dark desktop swallows: there
    // they get a light rim. The question mark is light enough as it is.
    const QColor rim = platform::rimColour(palette());
    ui->SpeedButton1->setIcon(platform::buttonPicture(QStringLiteral(":/pictures/exit"), rim));
    ui->SpeedButton2->setIcon(platform::buttonPicture(QStringLiteral(":/pictures/hide"), rim));
    ui->SpeedButton4->setIcon(platform::buttonPicture(QStringLiteral(":/pictures/about")));
}

void TForm1::createTimer()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(995);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();
}

void TForm1::createTrayIcon()
{
    // Frame 0 now; the others are drawn the first time the animation reaches them, so
    // that start-up draws one frame instead of four.
    ImageList1.resize(quillo::trayFrameCount);
    ImageList1[0] = quillo::hourglassFrame(0);

    TrayIcon1 = platform::createTrayIcon(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    // The program's own icon, read once at start-up before this window was created.
    TrayIcon1->setIcon(QApplication::windowIcon());
    try {
        TrayIcon1->show();
    } catch (const platform::Error &e) {
        // The box below names only the failure; whoever started the program from a terminal
        // also learns what is missing and what provides it.
        std::fputs("quillo: no notification area (system tray) was found, and Quillo lives in one.\n"
                   "quillo: KDE Plasma, Xfce, LXQt, LXDE, MATE, Cinnamon and Budgie have one, and so do"
                   " panels such as tint2 or polybar; on GNOME, install the \"AppIndicator and"
                   " KStatusNotifierItem Support\" extension.\n",
                   stderr);
        // Reported as the failure to set up the component, as the toolkit words it.
        throw platform::Error(QStringLiteral("Error reading %1%2%3: %4")
                                  .arg(QStringLiteral("TrayIcon1"), QStringLiteral("."),
                                       QStringLiteral("Visible"), e.message()));
    }
    connect(TrayIcon1.get(), &platform::TrayIcon::doubleClicked, this, &TForm1::Show1Click);
    connect(TrayIcon1.get(), &platform::TrayIcon::rightButtonReleased, this, [this](QPoint pos) {
        Application::instance()->bringToFront();
        const QScreen *screen = QGuiApplication::screenAt(pos);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        PopupMenu1->popup(quillo::trayMenuPoint(pos, TrayIcon1->iconGeometry(), PopupMenu1->sizeHint(),
                                                screen ? screen->geometry() : QRect()));
    });
    // The session is ending: the icon goes, and so does the program, without saving; what
    // was typed since the last save stays in the journal for the next start.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
        TrayIcon1->hide();
        endWithoutSaving();
    });
}

void TForm1::startTrayAnimation()
{
    // All components exist: the icon turns from the application icon to the hourglass.
    TrayIcon1->setIcon(ImageList1.at(0));
    m_trayAnimation.setTimerType(Qt::PreciseTimer);
    m_trayAnimation.setInterval(1000);
    connect(&m_trayAnimation, &QTimer::timeout, this, &TForm1::nextTrayFrame);
    m_trayAnimation.start();
}

void TForm1::createMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Show1 = PopupMenu1->addAction(QStringLiteral("Show"), this, &TForm1::Show1Click);
    Show1->setObjectName(QStringLiteral("Show1"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    // The text after the tab is only shown: the menu never dispatches Alt+F4 itself.
    Exit1 = PopupMenu1->addAction(QStringLiteral("Exit\tAlt+F4"), this, &TForm1::Exit1Click);
    Exit1->setObjectName(QStringLiteral("Exit1"));
    TrayIcon1->setContextMenu(PopupMenu1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
}

void TForm1::createActions()
{
    auto make = [this](const char *name, const QString &text, const QString &hint,
                       const QKeySequence &key, void (TForm1::*handler)()) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        // A held key is one command: its repeats would hide the windows again the moment
        // they come back, for as long as the key stays down.
        action->setAutoRepeat(false);
        connect(action, &QAction::triggered, this, [this, action, handler] {
            // Under a modal window the message window still takes keys, but the keyed
            // commands wait until the modal window is closed. Run has no key: a firing
            // under a modal window runs it.
            if (!action->shortcut().isEmpty() && QApplication::activeModalWidget())
                return;
            (this->*handler)();
        });
        addAction(action);
        return action;
    };
    Hide = make("Hide", QString(), QStringLiteral("Hide"), QKeySequence(Qt::Key_F2),
                &TForm1::HideExecute);
    Run = make("Run", QStringLiteral("Run"), QString(), QKeySequence(), &TForm1::RunExecute);
    PrepareForRun = make("PrepareForRun", QStringLiteral("File For Run"), QString(),
                         QKeySequence(Qt::Key_F3), &TForm1::PrepareForRunExecute);
    Exit = make("Exit", QString(), QStringLiteral("Exit "), QKeySequence(Qt::Key_F4),
                &TForm1::ExitExecute);
    Help = make("Help", QStringLiteral("Help"), QStringLiteral("Help"), QKeySequence(Qt::Key_F1),
                &TForm1::HelpExecute);

    // Buttons show their action's hint; the wide button keeps its own caption.
    ui->SpeedButton1->setToolTip(Exit->toolTip());
    connect(ui->SpeedButton1, &QToolButton::clicked, Exit, &QAction::trigger);
    ui->SpeedButton2->setToolTip(Hide->toolTip());
    connect(ui->SpeedButton2, &QToolButton::clicked, Hide, &QAction::trigger);
    connect(ui->SpeedButton3, &QToolButton::clicked, PrepareForRun, &QAction::trigger);
    connect(ui->SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
    connect(ui->SpeedButton4, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        PopupMenu2->popup(ui->SpeedButton4->mapToGlobal(pos));
    });

    PopupMenu2->addAction(Help);
    PopupMenu2->addSeparator()->setObjectName(QStringLiteral("N2"));
    About1 = PopupMenu2->addAction(QStringLiteral("About"), this, &TForm1::About1Click);
    About1->setObjectName(QStringLiteral("About1"));
}

void TForm1::shareKeysWith(QWidget *window)
{
    window->addActions(ActionList1());
}

void TForm1::applyTimeSettings()
{
    // The default locale is the system's; tests choose another through QLocale::setDefault.
    const QLocale locale;
    m_timeSettings = quillo::timeSettingsFromLocale(locale);
    ui->DateTimePicker1->setTimeSettings(m_timeSettings, locale);

    // Where the picker's place is too narrow for the whole time at the window's font (a
    // 12-hour clock's designator), the picker grows to fit its text and the wide button
    // beside it starts that much later, keeping its right end; nothing else moves.
    const int width = qMax(m_pickerPlace.width(), ui->DateTimePicker1->widthForText());
    QRect picker = m_pickerPlace;
    picker.setWidth(width);
    ui->DateTimePicker1->setGeometry(picker);
    QRect wide = m_widePlace;
    wide.setLeft(qMax(wide.left(), picker.right() + 1 + (m_widePlace.left() - m_pickerPlace.right() - 1)));
    ui->SpeedButton3->setGeometry(wide);
}

void TForm1::nextTrayFrame()
{
    m_trayFrame = quillo::nextTrayFrame(m_trayFrame);
    if (ImageList1.at(m_trayFrame).isNull())
        ImageList1[m_trayFrame] = quillo::hourglassFrame(m_trayFrame);
    TrayIcon1->setIcon(ImageList1.at(m_trayFrame));
}

QString TForm1::messageText() const
{
    // Raw text keeps every character as typed (plain text would turn no-break spaces
    // into blanks); only the paragraph marks become line breaks.
    QString text = ui->Memo1->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void TForm1::Timer1Timer()
{
    const QDateTime reading = platform::clock().currentDateTime();
    const quillo::WallClock tick{reading.date(), reading.time()};
    const double now = quillo::toDateTimeValue(tick.time);
    const QString nowText = quillo::timeToStr(now, m_timeSettings);
    m_caption = QStringLiteral("Current time: ") + nowText;
    // Hidden in the notification area the caption is seen by no one: it is kept and put
    // on the window as it is shown again, instead of going to the X server every second.
    if (isVisible())
        showCaption();
    const double set = quillo::toDateTimeValue(ui->DateTimePicker1->time());
    const QString setText = quillo::timeToStr(set, m_timeSettings);
    // A set second that passed between two ticks (a stall, a suspend, the clock going
    // forward) would otherwise be lost for the day: it fires now, once.
    const bool passedOver = quillo::setSecondSkipped(
        m_previousTick, tick, int(quillo::timeOfDayMsecs(set) / 1000));
    m_previousTick = tick;
    // Compared as texts, to the second, on purpose: the 995 ms ticks now and then put two
    // ticks into the set second, and then the reminder fires twice.
    if (setText == nowText || passedOver)
        fire();
}

void TForm1::showCaption()
{
    // Two ticks now and then fall into one second: an unchanged caption is not sent again.
    if (!m_caption.isEmpty() && m_caption != windowTitle())
        setWindowTitle(m_caption);
}

void TForm1::fire()
{
    if (!Form2) {
        // Start-up is still held by a message box: fire as soon as the window exists.
        m_firingPending = true;
        return;
    }
    m_firingPending = false;
    Application::instance()->restore();
    Form2->showMessage(quillo::messageLines(messageText()));
    Run->trigger();
}

void TForm1::messageWindowReady()
{
    if (m_firingPending)
        fire();
}

void TForm1::HideExecute()
{
    Application::instance()->minimize();
}

void TForm1::Show1Click()
{
    Application::instance()->restore();
}

void TForm1::ExitExecute()
{
    close();
}

void TForm1::Exit1Click()
{
    // The tray's Exit gives up the text typed since the last save, on purpose.
    m_journalPause.stop();
    m_messageStore.dropJournal();
    Application::instance()->terminate();
}

void TForm1::HelpExecute()
{
    platform::opener().openFile(helpPage, this);
}

void TForm1::SpeedButton4Click()
{
    PopupMenu2->popup(quillo::helpMenuPoint(platform::frameGeometry(this).topLeft(), ui->SpeedButton1->x(),
                                            ui->SpeedButton4->y()));
}

void TForm1::About1Click()
{
    if (AboutBox)
        AboutBox->exec();
}

void TForm1::FormCreate()
{
    quillo::LoadedMessage message = m_messageStore.load(messageText());
    if (message.source != quillo::MessageSource::Placeholder)
        ui->Memo1->setPlainText(std::exchange(message.text, QString()));
    // Typed text is kept a moment after typing pauses, so that an end without a save (a
    // crash, a kill, the X server gone) loses at most those last keys.
    m_journalPause.setSingleShot(true);
    m_journalPause.setInterval(2000);
    connect(&m_journalPause, &QTimer::timeout, this, &TForm1::keepTypedText);
    connect(ui->Memo1->document(), &QTextDocument::contentsChanged, &m_journalPause,
            qOverload<>(&QTimer::start));
    platform::onEndRequested(this, [this] { endWithoutSaving(); });
    platform::onAbruptExit(this, [this] {
        if (m_journalPause.isActive())
            keepTypedText();
    });
    if (message.fileStatus != quillo::ReadStatus::Read) {
        platform::showMessageBox({this, QStringLiteral("Cannot open/read config file..."),
                                  QStringLiteral("Error!"), platform::MessageIcon::None});
    }
}

void TForm1::keepTypedText()
{
    m_journalPause.stop();
    m_messageStore.writeJournal(messageText());
}

void TForm1::endWithoutSaving()
{
    // Typing that had not paused yet is kept too.
    if (m_journalPause.isActive())
        keepTypedText();
    Application::instance()->terminate();
}

bool TForm1::FormClose()
{
    // The text being saved is in the journal first, so that a crash in the save loses
    // nothing of it.
    if (m_journalPause.isActive())
        keepTypedText();
    const bool saved = m_messageStore.save(messageText());
    if (!saved) {
        platform::showMessageBox({this, QStringLiteral("Cannot save config file..."),
                                  QStringLiteral("Error!"), platform::MessageIcon::None});
    }
    return saved;
}

void TForm1::PrepareForRunExecute()
{
    const platform::FileDialogResult result = platform::execFileDialog(
        {this, OpenDialog1FileName(), QStringLiteral("All files"), QStringLiteral("*.*"),
         QStringLiteral("*")});
    // A cancelled dialog leaves the earlier choice in effect, armed or not, so the
    // button always names what the next reminder will open.
    if (result.accepted && !result.files.isEmpty()) {
        OpenDialog1Files = result.files;
        RunDone = 0;
    }
    const QString fileName = OpenDialog1FileName();
    if (fileName.isEmpty())
        ui->SpeedButton3->setText(QStringLiteral("File for Run"));
    else if (OpenDialog1Files.size() <= 1)
        ui->SpeedButton3->setText(QDir::toNativeSeparators(fileName)); // C:\... on Windows
    else
        ui->SpeedButton3->setText(QStringLiteral("Multiselect files "));
}

void TForm1::RunExecute()
{
    if (RunDone == 0 && !OpenDialog1FileName().isEmpty()) {
        // By index, the count read afresh each pass: safe even if the list changed on the way.
        for (qsizetype i = 0; i < OpenDialog1Files.size(); ++i) // NOLINT(modernize-loop-convert)
            platform::opener().openFile(OpenDialog1Files.at(i), this);
    }
    RunDone = 1;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!FormClose()) {
        // Ending now would lose the text: the program stays, so that the user can make
        // room and close again, or copy the text out. The tray's Exit still ends it.
        event->ignore();
        return;
    }
    event->accept();
    // The main window's close ends the program.
    Application::instance()->terminate();
}

void TForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        applyTimeSettings();
    if (event->type() == QEvent::PaletteChange) {
        applyPickerColours();
        applyButtonPictures();
    }
    // Where the window manager gives the window a minimise button of its own, it sends
    // the program to the notification area like the taskbar entry's minimise.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        QTimer::singleShot(0, Application::instance(), &Application::minimize);
    QWidget::changeEvent(event);
}

void TForm1::centreOnScreen()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        platform::moveFrameTo(this, quillo::screenCentre(screen->geometry(),
                                                         platform::frameGeometry(this).size()));
}

void TForm1::setVisible(bool visible)
{
    // The last tick's caption is on the window before anything of it is shown.
    if (visible)
        showCaption();
    QWidget::setVisible(visible);
}

bool TForm1::event(QEvent *event)
{
    // Sent before the window is mapped: placed once, frame and all, before anyone sees it.
    if (event->type() == QEvent::Show && !m_centred) {
        m_centred = true;
        centreOnScreen();
    }
    return QWidget::event(event);
}
