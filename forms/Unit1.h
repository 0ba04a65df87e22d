#pragma once
#include "catchup.h"
#include "messagestore.h"
#include "timetext.h"

#include <QAction>
#include <QIcon>
#include <QList>
#include <QMenu>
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

    // Handlers: what triggers each, and what it does.
    void Timer1Timer();          // Timer1, every 995 ms: shows the time; at the set time, fires
    void HideExecute();          // F2, Hide button: the program goes into the notification area
    void Show1Click();           // tray menu Show, tray double-click: the program comes back
    void ExitExecute();          // F4, Exit button: closes the window (saves, then ends)
    void Exit1Click();           // tray menu Exit: ends the program without saving
    void HelpExecute();          // F1, help menu Help: opens the help page
    void SpeedButton4Click();    // About button: pops up the help menu beside it
    void About1Click();          // help menu About: shows the About box
    void FormCreate();           // construction: loads the message file into the editor
    bool FormClose();            // closing: saves the editor into the message file; false if not
    void PrepareForRunExecute(); // F3, file button: chooses the files a reminder opens
    void RunExecute();           // a firing: opens the chosen files, once per choice

    // Start-up: another window of the program takes the keys F1 to F4 too.
    void shareKeysWith(QWidget *window);
    // Start-up: the message window exists from here on; a reminder that came before it
    // fires now.
    void messageWindowReady();
    // The editor's text as stored, lines separated by '\n', nothing altered: what a
    // firing shows and the close handler saves.
    QString messageText() const;

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setUpWindow();
    void setUpControls();
    void createTimer();
    void createTrayIcon();
    void createMenus();
    void createActions();
    void startTrayAnimation();

    void applyTimeSettings();
    void applyPickerColours();
    void applyButtonPictures();
    void centreOnScreen();
    void showCaption();
    void fire();
    void nextTrayFrame();
    void keepTypedText();
    void endWithoutSaving();
    QList<QAction *> ActionList1() const { return {Hide, Run, PrepareForRun, Exit, Help}; }
    // The file-open dialog's FileName: the first of the chosen files, empty until the
    // first confirmed choice (a cancel keeps the earlier choice, list and all).
    QString OpenDialog1FileName() const { return OpenDialog1Files.value(0); }

    std::unique_ptr<Ui::TForm1> ui;

    // Components.
    QTimer *Timer1 = nullptr;
    QList<QIcon> ImageList1; // the hourglass frames, made once: the animation only switches
    std::unique_ptr<quillo::platform::TrayIcon> TrayIcon1;
    QMenu *PopupMenu1 = nullptr; // the tray icon's menu
    QAction *Show1 = nullptr;
    QAction *Exit1 = nullptr;
    QMenu *PopupMenu2 = nullptr; // the help menu
    QAction *About1 = nullptr;

    // The action list.
    QAction *Hide = nullptr;
    QAction *Run = nullptr;
    QAction *PrepareForRun = nullptr;
    QAction *Exit = nullptr;
    QAction *Help = nullptr;

    QStringList OpenDialog1Files; // the files chosen last, in the dialog's order

    QTimer m_trayAnimation;
    int m_trayFrame = 0;
    quillo::TimeSettings m_timeSettings;
    QRect m_pickerPlace; // the picker's and the wide button's places as designed
    QRect m_widePlace;
    quillo::MessageStore m_messageStore;
    QTimer m_journalPause; // typing paused: the text goes to the journal
    quillo::WallClock m_previousTick; // none before the first tick
    QString m_caption; // the last tick's caption; on the window whenever it is shown
    bool m_firingPending = false;
    bool m_centred = false;
};

// The main window, once created.
extern TForm1 *Form1;
// Set when the current choice of files has been opened.
extern int RunDone;
