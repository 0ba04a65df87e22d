// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "wholetext.h"

#include <memory>

namespace Ui {
class MessageWindow;
}

namespace quillo {

// The message window: the reminder's text on top of everything, with an OK button
// that appears only after the first five seconds of a run.
class MessageWindow : public QWidget {
    Q_OBJECT
public:
    explicit MessageWindow(QWidget *owner = nullptr);
    ~MessageWindow() override;

    // Replaces the text with this one and shows the window on top, without waiting.
    void showMessage(const QString &message);
    // While another program is active, the window stands just above this one of ours
    // instead of above everything.
    void stayJustAbove(QWidget *window);

    void showOkButton(); // five seconds after the first showing
    void dismiss();      // OK, or Return once OK is there

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startOkDelay();
    void applyMessageColours();
    void hideCaretUntilUsed();

    void onApplicationStateChanged(Qt::ApplicationState state);

    std::unique_ptr<Ui::MessageWindow> ui;
    QPointer<QWidget> m_lowerTo;
    QTimer *m_okDelay = nullptr;
    quillo::widgets::BackgroundFill m_fill; // the text comes in behind the first screenful
    QString m_spoken;                       // the message's first lines, what a screen reader announces
    QWidget *m_okNotice = nullptr;          // tells a screen reader that OK has come
};

} // namespace quillo
