// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include "messagestore.h"
#include "remindertrigger.h"
#include "timetext.h"

#include <QAction>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class MainWindow;
}
namespace quillo::platform {
class TrayIcon;
}

namespace quillo {

// The main window: the set time, the message, the files to run, the clock and the
// notification-area icon.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *owner = nullptr);
    ~MainWindow() override;

    // What each command does; the keys, buttons and menus trigger them.
    void onClockTick();       // every 995 ms: shows the time; at the set time, fires
    void hideToTray();        // F2, Hide button: the program goes into the notification area
    void restoreFromTray();   // tray menu Show, tray double-click: the program comes back
    void saveAndQuit();       // F4, Exit button: closes the window (saves, then ends)
    void quitWithoutSaving(); // tray menu Exit: ends the program without saving
    void openHelp();          // F1, help menu Help: opens the help page
    void showHelpMenu();      // About button, Menu key, Shift+F10: pops up the help menu beside it
    void showAbout();         // help menu About: asks for the About box
    void loadMessage();       // construction: loads the message file into the editor
    bool saveMessage();       // closing: saves the editor into the message file; false if not
    void chooseFiles();       // F3, file button: chooses the files a reminder opens
    void openChosenFiles();   // a firing: opens the chosen files, once per choice

    // Start-up: another window of the program takes the keys F1 to F4 too.
    void shareKeysWith(QWidget *window);
    // Start-up: the message window exists from here on; a reminder that came before it
    // fires now.
    void messageWindowReady();
    // The editor's text as stored, lines separated by '\n', nothing altered: what a
    // firing shows and the close handler saves.
    QString messageText() const;
    // The current choice of files was opened at a firing; a new choice clears it.
    bool chosenFilesOpened() const { return m_chosenFilesOpened; }

    void setVisible(bool visible) override;

signals:
    // The set time came: the message window shows this text on top.
    void fired(const QString &message);
    // The help menu's About was chosen.
    void aboutRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setUpWindow();
    void setUpControls();
    void createTimer();
    void createTrayIcon();
    void createMenus();
    void createActions();
    void startTrayAnimation();
    void openMenuFromKeyboard();
    void showEditorMenu(QPoint globalPos, bool byKeyboard);

    void applyTimeSettings();
    void applyPickerColours();
    void applyButtonPictures();
    void showCaption();
    void fire();
    void nextTrayFrame();
    void openTrayMenu(QPoint pos);
    void popUpTrayMenu();
    void keepTypedText();
    void endWithoutSaving();
    QList<QAction *> keyedActions() const
    {
        return {m_hideAction, m_openFilesAction, m_chooseFilesAction, m_exitAction, m_helpAction};
    }
    // The first of the chosen files, empty until the first confirmed choice (a cancel
    // keeps the earlier choice, list and all).
    QString firstChosenFile() const { return m_chosenFiles.value(0); }

    std::unique_ptr<Ui::MainWindow> ui;

    QTimer *m_clock = nullptr;
    QList<QIcon> m_trayFrames; // the hourglass frames, made once: the animation only switches
    std::unique_ptr<quillo::platform::TrayIcon> m_trayIcon;
    QMenu *m_trayMenu = nullptr; // the tray icon's menu
    QAction *m_showAction = nullptr;
    QAction *m_trayExitAction = nullptr;
    QMenu *m_helpMenu = nullptr; // the help menu
    QAction *m_aboutAction = nullptr;
    QAction *m_menuKeyAction = nullptr; // Shift+F10: the focused control's menu

    // The commands with keys, shared with the message window.
    QAction *m_hideAction = nullptr;
    QAction *m_openFilesAction = nullptr;
    QAction *m_chooseFilesAction = nullptr;
    QAction *m_exitAction = nullptr;
    QAction *m_helpAction = nullptr;

    QStringList m_chosenFiles;        // the files chosen last, in the dialog's order
    bool m_chosenFilesOpened = false; // the current choice was opened at a firing

    QTimer m_trayAnimation;
    int m_trayFrame = 0;
    QTimer m_trayMenuWait; // the tray menu waits for a deactivation still to come
    QPoint m_trayMenuPoint;
    quillo::TimeSettings m_timeSettings;
    QRect m_pickerPlace; // the picker's and the wide button's places as designed
    QRect m_widePlace;
    quillo::MessageStore m_messageStore;
    QTimer m_journalPause; // typing paused: the text goes to the journal
    quillo::ReminderTrigger m_trigger;
    QString m_caption; // the last tick's caption; on the window whenever it is shown
    bool m_messageWindowReady = false;
    bool m_firingPending = false;
};

} // namespace quillo
