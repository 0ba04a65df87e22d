// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "application.h"
#include "buttonface.h"
#include "clock.h"
#include "endrequests.h"
#include "error.h"
#include "errorbox.h"
#include "filedialog.h"
#include "firstshow.h"
#include "fonts.h"
#include "geometry.h"
#include "hourglass.h"
#include "messagebox.h"
#include "messagelines.h"
#include "native.h"
#include "opener.h"
#include "placement.h"
#include "trayfactory.h"
#include "trayframes.h"
#include "wholetext.h"
#include "xpmpictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSessionManager>
#include <QTextDocument>
#include <QWindow>

#include <cstdio>
#include <utility>

using quillo::platform::Application;
namespace platform = quillo::platform;
namespace widgets = quillo::widgets;

namespace quillo {

namespace {
const QString messageFileName = QStringLiteral("default.msg");
const QString helpPage = QStringLiteral("help/index.html");
} // namespace

MainWindow::MainWindow(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::MainWindow>()), m_messageStore(messageFileName, platform::native::systemTextEncoding())
{
    setUpWindow();
    setUpControls();
    createTimer();
    createTrayIcon();
    createMenus();
    createActions();
    startTrayAnimation();
    ui->timePicker->setFocus();
    loadMessage();
}

MainWindow::~MainWindow() = default;

void MainWindow::setUpWindow()
{
    setFont(widgets::dialogFont());
    ui->setupUi(this);
    setFixedSize(438, 104);
    setAttribute(Qt::WA_QuitOnClose, false);
    quillo::centreOnFirstShow(this, quillo::Centring::FrameOnScreen);
}

void MainWindow::setUpControls()
{
    ui->helpButton->setToolTip(QStringLiteral("About"));
    ui->messageEdit->setFont(widgets::monospaceFont(QStringLiteral("Courier")));
    widgets::alignParagraphsByDirection(ui->messageEdit);
    // The editor's own menu carries the help menu's entries too (see createActions()).
    ui->messageEdit->installEventFilter(this);
    ui->messageEdit->viewport()->installEventFilter(this);
    ui->filesButton->setRightToLeftReading(true);
    applyPickerColours();
    applyButtonPictures();
    m_pickerPlace = ui->timePicker->geometry();
    m_widePlace = ui->filesButton->geometry();
    applyTimeSettings();
}

void MainWindow::applyPickerColours()
{
    quillo::putOnButtonFace(ui->timePicker);
}

void MainWindow::applyButtonPictures()
{
    // The door and the arrow are navy and black, which a dark desktop swallows: there
    // they get a light rim. The question mark is light enough as it is.
    const QColor rim = widgets::rimColour(palette());
    ui->exitButton->setIcon(widgets::buttonPicture(QStringLiteral("exit"), rim));
    ui->hideButton->setIcon(widgets::buttonPicture(QStringLiteral("hide"), rim));
    ui->helpButton->setIcon(widgets::buttonPicture(QStringLiteral("about")));
}

void MainWindow::createTimer()
{
    m_clock = new QTimer(this);
    m_clock->setObjectName(QStringLiteral("clock"));
    m_clock->setTimerType(Qt::PreciseTimer);
    m_clock->setInterval(995);
    connect(m_clock, &QTimer::timeout, this, &MainWindow::onClockTick);
    m_clock->start();
}

void MainWindow::createTrayIcon()
{
    // Frame 0 now; the others are drawn the first time the animation reaches them, so
    // that start-up draws one frame instead of four.
    m_trayFrames.resize(quillo::trayFrameCount);
    m_trayFrames[0] = quillo::hourglassFrame(0);

    m_trayIcon = platform::createTrayIcon(this);
    m_trayIcon->setObjectName(QStringLiteral("trayIcon"));
    // The program's own icon, read once at start-up before this window was created.
    m_trayIcon->setIcon(QApplication::windowIcon());
    try {
        m_trayIcon->show();
    } catch (const platform::Error &e) {
        // The box below names only the failure; whoever started the program from a terminal
        // also learns what is missing and what provides it.
        std::fputs("quillo: no notification area (system tray) was found, and Quillo lives in one.\n"
                   "quillo: KDE Plasma, Xfce, LXQt, LXDE, MATE, Cinnamon and Budgie have one, and so do"
                   " panels such as tint2 or polybar and sway's bars, waybar (with its tray module) and"
                   " swaybar; on GNOME, install the \"AppIndicator and KStatusNotifierItem Support\""
                   " extension.\n",
                   stderr);
        // The box names the step that failed: making the icon visible.
        throw platform::Error(
            QStringLiteral("Error reading %1%2%3: %4")
                .arg(QStringLiteral("TrayIcon1"), QStringLiteral("."), QStringLiteral("Visible"), e.message()));
    }
    connect(m_trayIcon.get(), &platform::TrayIcon::doubleClicked, this, &MainWindow::restoreFromTray);
    connect(m_trayIcon.get(), &platform::TrayIcon::rightButtonReleased, this, &MainWindow::openTrayMenu);
    m_trayMenuWait.setSingleShot(true);
    m_trayMenuWait.setInterval(300);
    connect(&m_trayMenuWait, &QTimer::timeout, this, &MainWindow::popUpTrayMenu);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (m_trayMenuWait.isActive()) {
            m_trayMenuWait.stop();
            popUpTrayMenu();
        }
    });
    // The session is ending: the icon goes, and so does the program, without saving; what
    // was typed since the last save stays in the journal for the next start.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
        m_trayIcon->hide();
        endWithoutSaving();
    });
}

void MainWindow::startTrayAnimation()
{
    // Once the windows are made, the icon turns from the application icon to the hourglass.
    m_trayIcon->setIcon(m_trayFrames.at(0));
    m_trayAnimation.setTimerType(Qt::PreciseTimer);
    m_trayAnimation.setInterval(1000);
    connect(&m_trayAnimation, &QTimer::timeout, this, &MainWindow::nextTrayFrame);
    m_trayAnimation.start();
}

void MainWindow::createMenus()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    m_showAction = m_trayMenu->addAction(QStringLiteral("Show"), this, &MainWindow::restoreFromTray);
    m_showAction->setObjectName(QStringLiteral("showAction"));
    m_trayMenu->addSeparator()->setObjectName(QStringLiteral("traySeparator"));
    // The text after the tab is only shown: the menu never dispatches Alt+F4 itself. (A
    // panel that draws the menu itself gets it as the item's shortcut.)
    m_trayExitAction = m_trayMenu->addAction(QStringLiteral("Exit\tAlt+F4"), this, &MainWindow::quitWithoutSaving);
    m_trayExitAction->setObjectName(QStringLiteral("trayExitAction"));
    m_trayIcon->setContextMenu(m_trayMenu);

    m_helpMenu = new QMenu(this);
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
}

void MainWindow::createActions()
{
    auto make = [this](const char *name, const QString &text, const QString &hint, const QKeySequence &key,
                       void (MainWindow::*handler)()) {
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
    m_hideAction =
        make("hideAction", QString(), QStringLiteral("Hide"), QKeySequence(Qt::Key_F2), &MainWindow::hideToTray);
    m_openFilesAction =
        make("openFilesAction", QStringLiteral("Run"), QString(), QKeySequence(), &MainWindow::openChosenFiles);
    m_chooseFilesAction = make("chooseFilesAction", QStringLiteral("File For Run"), QString(), QKeySequence(Qt::Key_F3),
                               &MainWindow::chooseFiles);
    m_exitAction =
        make("exitAction", QString(), QStringLiteral("Exit "), QKeySequence(Qt::Key_F4), &MainWindow::saveAndQuit);
    m_helpAction = make("helpAction", QStringLiteral("Help"), QStringLiteral("Help"), QKeySequence(Qt::Key_F1),
                        &MainWindow::openHelp);

    // Buttons show their action's hint; the wide button keeps its own caption.
    ui->exitButton->setToolTip(m_exitAction->toolTip());
    connect(ui->exitButton, &QToolButton::clicked, m_exitAction, &QAction::trigger);
    ui->hideButton->setToolTip(m_hideAction->toolTip());
    connect(ui->hideButton, &QToolButton::clicked, m_hideAction, &QAction::trigger);
    connect(ui->filesButton, &QToolButton::clicked, m_chooseFilesAction, &QAction::trigger);
    connect(ui->helpButton, &QToolButton::clicked, this, &MainWindow::showHelpMenu);
    // The keys stay the window's: assistive tools learn them from the buttons.
    ui->exitButton->setKeyBinding(m_exitAction->shortcut());
    ui->hideButton->setKeyBinding(m_hideAction->shortcut());
    ui->filesButton->setKeyBinding(m_chooseFilesAction->shortcut());
    ui->helpButton->setKeyBinding(m_helpAction->shortcut());
    connect(ui->helpButton, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { m_helpMenu->popup(ui->helpButton->mapToGlobal(pos)); });

    m_helpMenu->addAction(m_helpAction);
    m_helpMenu->addSeparator()->setObjectName(QStringLiteral("helpSeparator"));
    m_aboutAction = m_helpMenu->addAction(QStringLiteral("About"), this, &MainWindow::showAbout);
    m_aboutAction->setObjectName(QStringLiteral("aboutAction"));

    // Shift+F10 opens the focused control's menu, as the Menu key does; Qt does that for
    // the Menu key alone.
    m_menuKeyAction = new QAction(this);
    m_menuKeyAction->setObjectName(QStringLiteral("menuKeyAction"));
    m_menuKeyAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    m_menuKeyAction->setShortcutContext(Qt::WindowShortcut);
    m_menuKeyAction->setAutoRepeat(false);
    connect(m_menuKeyAction, &QAction::triggered, this, &MainWindow::openMenuFromKeyboard);
    addAction(m_menuKeyAction);
}

void MainWindow::openMenuFromKeyboard()
{
    // Handed to the window as the platform hands it the Menu key, so that Qt finds the
    // focused control and the caret's place the same way.
    QWindow *window = windowHandle();
    if (!window)
        return;
    const QPoint cursor = QCursor::pos();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, window->mapFromGlobal(cursor), cursor);
    QCoreApplication::sendEvent(window, &event);
}

void MainWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // The Menu key (or Shift+F10) on a control without a menu of its own, the time picker:
    // the window's menu is the help menu, where the About button opens it.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        showHelpMenu();
        m_helpMenu->setActiveAction(m_helpAction);
        event->accept();
        return;
    }
    QWidget::contextMenuEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu
        && (watched == ui->messageEdit || watched == ui->messageEdit->viewport())) {
        auto *request = static_cast<QContextMenuEvent *>(event);
        showEditorMenu(request->globalPos(), request->reason() == QContextMenuEvent::Keyboard);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::showEditorMenu(QPoint globalPos, bool byKeyboard)
{
    // The editor's own menu, then the help menu's entries: from the editor too the
    // keyboard reaches the help page and the About box.
    QPlainTextEdit *editor = ui->messageEdit;
    QMenu *menu = editor->createStandardContextMenu(editor->viewport()->mapFromGlobal(globalPos));
    menu->setObjectName(QStringLiteral("editorMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addAction(m_helpAction);
    menu->addAction(m_aboutAction);
    menu->popup(globalPos);
    if (byKeyboard && !menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().constFirst());
}

void MainWindow::shareKeysWith(QWidget *window)
{
    window->addActions(keyedActions());
}

void MainWindow::applyTimeSettings()
{
    // The default locale is the system's; tests choose another through QLocale::setDefault.
    const QLocale locale;
    m_timeSettings = quillo::timeSettingsFromLocale(locale);
    ui->timePicker->setTimeSettings(m_timeSettings, locale);

    // Where the picker's place is too narrow for the whole time at the window's font (a
    // 12-hour clock's designator), the picker grows to fit its text and the wide button
    // beside it starts that much later, keeping its right end; nothing else moves.
    const int width = qMax(m_pickerPlace.width(), ui->timePicker->widthForText());
    QRect picker = m_pickerPlace;
    picker.setWidth(width);
    ui->timePicker->setGeometry(picker);
    QRect wide = m_widePlace;
    wide.setLeft(qMax(wide.left(), picker.right() + 1 + (m_widePlace.left() - m_pickerPlace.right() - 1)));
    ui->filesButton->setGeometry(wide);
}

void MainWindow::nextTrayFrame()
{
    m_trayFrame = quillo::nextTrayFrame(m_trayFrame);
    if (m_trayFrames.at(m_trayFrame).isNull())
        m_trayFrames[m_trayFrame] = quillo::hourglassFrame(m_trayFrame);
    m_trayIcon->setIcon(m_trayFrames.at(m_trayFrame));
}

QString MainWindow::messageText() const
{
    // Raw text keeps every character as typed (plain text would turn no-break spaces
    // into blanks); only the paragraph marks become line breaks.
    QString text = ui->messageEdit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void MainWindow::onClockTick()
{
    const QDateTime reading = platform::clock().currentDateTime();
    const quillo::ReminderTrigger::Tick tick =
        m_trigger.tick({reading.date(), reading.time()}, ui->timePicker->time(), m_timeSettings);
    m_caption = QStringLiteral("Current time: ") + tick.clockText;
    // Hidden in the notification area the caption is seen by no one: it is kept and put
    // on the window as it is shown again, instead of going to the X server every second.
    if (isVisible())
        showCaption();
    if (tick.fires)
        fire();
}

void MainWindow::showCaption()
{
    // Two ticks now and then fall into one second: an unchanged caption is not sent again.
    if (!m_caption.isEmpty() && m_caption != windowTitle())
        setWindowTitle(m_caption);
}

void MainWindow::fire()
{
    if (!m_messageWindowReady) {
        // Start-up is still held by a message box: fire as soon as the window exists.
        m_firingPending = true;
        return;
    }
    m_firingPending = false;
    // The message window takes the activation as it shows.
    Application::instance()->restoreWithoutActivating();
    emit fired(quillo::shownMessage(messageText()));
    m_openFilesAction->trigger();
}

void MainWindow::messageWindowReady()
{
    m_messageWindowReady = true;
    if (m_firingPending)
        fire();
}

void MainWindow::hideToTray()
{
    Application::instance()->minimize();
}

void MainWindow::openTrayMenu(QPoint pos)
{
    m_trayMenuPoint = pos;
    // Right after a hide the program may still count itself active in the window it hid:
    // the deactivation on its way would close a menu opened now. The menu opens once the
    // focus has moved, or after a moment at most.
    const QWindow *focus = QGuiApplication::focusWindow();
    if (focus && !focus->isVisible()) {
        m_trayMenuWait.start();
        return;
    }
    popUpTrayMenu();
}

void MainWindow::popUpTrayMenu()
{
    Application::instance()->bringToFront();
    const QScreen *screen = QGuiApplication::screenAt(m_trayMenuPoint);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_trayMenu->popup(quillo::trayMenuPoint(m_trayMenuPoint, m_trayIcon->iconGeometry(), m_trayMenu->sizeHint(),
                                            screen ? screen->geometry() : QRect()));
}

void MainWindow::restoreFromTray()
{
    // A menu still waiting to open is not wanted once the window is back.
    m_trayMenuWait.stop();
    Application::instance()->restore();
}

void MainWindow::saveAndQuit()
{
    close();
}

void MainWindow::quitWithoutSaving()
{
    // The tray's Exit gives up the text typed since the last save, on purpose.
    m_journalPause.stop();
    m_messageStore.dropJournal();
    Application::instance()->quitWithoutClosing();
}

void MainWindow::openHelp()
{
    platform::opener().openFile(helpPage, this);
}

void MainWindow::showHelpMenu()
{
    m_helpMenu->popup(
        quillo::helpMenuPoint(platform::frameGeometry(this).topLeft(), ui->exitButton->x(), ui->helpButton->y()));
}

void MainWindow::showAbout()
{
    emit aboutRequested();
}

void MainWindow::loadMessage()
{
    quillo::LoadedMessage message = m_messageStore.load(messageText());
    if (message.source != quillo::MessageSource::Placeholder)
        widgets::setWholeText(ui->messageEdit, std::exchange(message.text, QString()));
    if (message.source == quillo::MessageSource::File)
        m_messageStore.confirmShown(messageText());
    // Typed text is kept a moment after typing pauses, so that an end without a save (a
    // crash, a kill, the X server gone) loses at most those last keys.
    m_journalPause.setSingleShot(true);
    m_journalPause.setInterval(2000);
    connect(&m_journalPause, &QTimer::timeout, this, &MainWindow::keepTypedText);
    connect(ui->messageEdit->document(), &QTextDocument::contentsChanged, &m_journalPause, qOverload<>(&QTimer::start));
    platform::onEndRequested(this, [this] { endWithoutSaving(); });
    platform::onAbruptExit(this, [this] {
        if (m_journalPause.isActive())
            keepTypedText();
    });
    if (message.fileStatus != quillo::ReadStatus::Read) {
        quillo::showErrorBox(this, QStringLiteral("Cannot open/read config file..."));
    }
}

void MainWindow::keepTypedText()
{
    m_journalPause.stop();
    m_messageStore.writeJournal(messageText());
}

void MainWindow::endWithoutSaving()
{
    // Typing that had not paused yet is kept too.
    if (m_journalPause.isActive())
        keepTypedText();
    Application::instance()->quitWithoutClosing();
}

bool MainWindow::saveMessage()
{
    // The text being saved is in the journal first, so that a crash in the save loses
    // nothing of it.
    if (m_journalPause.isActive())
        keepTypedText();
    const bool saved = m_messageStore.save(messageText());
    if (!saved) {
        const QString why = m_messageStore.lastSaveWaitedInVain() ? QStringLiteral(
                                "Another copy of Quillo is saving this message. Your text is still here:"
                                " press F4 again in a moment.")
                                                                  : QString();
        quillo::showErrorBox(this, QStringLiteral("Cannot save config file..."), platform::MessageIcon::None, why);
    }
    return saved;
}

void MainWindow::chooseFiles()
{
    const platform::FileDialogResult result = platform::execFileDialog(
        {this, firstChosenFile(), QStringLiteral("All files"), QStringLiteral("*.*"), QStringLiteral("*")});
    // A cancelled dialog leaves the earlier choice in effect, armed or not, so the
    // button always names what the next reminder will open.
    if (result.accepted && !result.files.isEmpty()) {
        m_chosenFiles = result.files;
        m_chosenFilesOpened = false;
    }
    const QString fileName = firstChosenFile();
    if (fileName.isEmpty())
        ui->filesButton->setText(QStringLiteral("File for Run"));
    else if (m_chosenFiles.size() <= 1)
        ui->filesButton->setText(QDir::toNativeSeparators(fileName)); // C:\... on Windows
    else
        ui->filesButton->setText(QStringLiteral("Multiselect files "));
}

void MainWindow::openChosenFiles()
{
    if (!m_chosenFilesOpened && !firstChosenFile().isEmpty()) {
        // By index, the count read afresh each pass: safe even if the list changed on the way.
        for (qsizetype i = 0; i < m_chosenFiles.size(); ++i) // NOLINT(modernize-loop-convert)
            platform::opener().openFile(m_chosenFiles.at(i), this);
    }
    m_chosenFilesOpened = true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!saveMessage()) {
        // Ending now would lose the text: the program stays, so that the user can make
        // room and close again, or copy the text out. The tray's Exit still ends it.
        event->ignore();
        return;
    }
    event->accept();
    // The main window's close ends the program.
    Application::instance()->quitWithoutClosing();
}

void MainWindow::changeEvent(QEvent *event)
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

void MainWindow::setVisible(bool visible)
{
    // The last tick's caption is on the window before anything of it is shown.
    if (visible)
        showCaption();
    QWidget::setVisible(visible);
}

} // namespace quillo
