#pragma once
#include "messagefile.h"
#include "timetext.h"

#include <QAction>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui { class TForm1; }
namespace quillo::platform { class TrayIcon; }

// The main window: the set time, the message, the files to run, the clock and the
// notification-area icon.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *owner = nullptr);
    ~TForm1() override;

    Ui::TForm1 *form() const { return ui.get(); }

    // Components.
    QTimer *Timer1 = nullptr;
    QList<QPixmap> ImageList1;
    quillo::platform::TrayIcon *TrayIcon1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Show1 = nullptr;
    QAction *Exit1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *About1 = nullptr;

    // The action list.
    QAction *Hide = nullptr;
    QAction *Run = nullptr;
    QAction *PrepareForRun = nullptr;
    QAction *Exit = nullptr;
    QAction *Help = nullptr;
    QList<QAction *> ActionList1() const { return {Hide, Run, PrepareForRun, Exit, Help}; }

    // The file-open dialog's state: the chosen files and the first of them.
    QString OpenDialog1FileName;
    QStringList OpenDialog1Files;

    // Handlers.
    void Timer1Timer();
    void HideExecute();
    void Show1Click();
    void ExitExecute();
    void Exit1Click();
    void HelpExecute();
    void SpeedButton4Click();
    void About1Click();
    void FormCreate();
    void FormClose();
    void PrepareForRunExecute();
    void RunExecute();

    // Lets another window of the program take the keys F1 to F4.
    void shareKeysWith(QWidget *window);

    // The message window exists from here on; a reminder that came before it fires now.
    void messageWindowReady();

    // The long time format of the regional settings in force.
    const quillo::TimeSettings &timeSettings() const { return m_timeSettings; }
    // The editor's text as stored: lines separated by '\n', nothing altered.
    QString messageText() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createTrayIcon();
    void applyTimeSettings();
    void centreOnScreen();
    void fire();
    void nextTrayFrame();

    std::unique_ptr<Ui::TForm1> ui;
    std::unique_ptr<quillo::platform::TrayIcon> m_tray;
    QTimer m_trayAnimation;
    QList<QIcon> m_trayFrames; // made once: the animation only switches between them
    int m_trayFrame = 0;
    quillo::TimeSettings m_timeSettings;
    quillo::TextEncoding m_messageEncoding = quillo::TextEncoding::Utf8;
    bool m_firingPending = false;
    bool m_centred = false;
};

// The main window, once created.
extern TForm1 *Form1;
// Set when the current choice of files has been opened.
extern int RunDone;
