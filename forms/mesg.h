#pragma once
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui { class TForm2; }

// The message window: the reminder's text on top of everything, with an OK button
// that appears only after the first five seconds of a run.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget *owner = nullptr);
    ~TForm2() override;

    Ui::TForm2 *form() const { return ui.get(); }

    QTimer *Timer1 = nullptr;

    // Replaces the text with these lines and shows the window on top, without waiting.
    void showMessage(const QStringList &lines);
    // While another program is active, the window stands just above this one of ours
    // instead of above everything.
    void stayJustAbove(QWidget *window);

    void FormShow();
    void Timer1Timer();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyMemoColours();

    void onApplicationStateChanged(Qt::ApplicationState state);

    std::unique_ptr<Ui::TForm2> ui;
    QPointer<QWidget> m_lowerTo;
    bool m_placed = false;
};

extern TForm2 *Form2;
