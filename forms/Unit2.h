#pragma once
#include "fade.h"

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui { class TAboutBox; }

// Product name, version, the maker's notice and a contact link; clicking the picture
// and double-clicking it fades the whole box out and in, over and over.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *owner = nullptr);
    ~TAboutBox() override;

    Ui::TAboutBox *form() const { return ui.get(); }

    QTimer *Timer = nullptr;

    // The window's own opacity settings; both outlive each showing.
    bool alphaBlend() const { return m_alphaBlend; }
    int alphaBlendValue() const { return m_alphaBlendValue; }
    void setAlphaBlend(bool on);
    void setAlphaBlendValue(int value);

    void CommentsMouseEnter();
    void CommentsMouseLeave();
    void CommentsClick();
    void CopyrightClick();
    void ProgramIconClick();
    void ProgramIconDblClick();
    void TimerTimer();
    void FormClose();

    // The mail link the e-mail line opens.
    static QString mailLink();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void changeEvent(QEvent *event) override;

private:
    void applyOpacity();
    void setCommentsColour(const QColor &colour);

    // What the e-mail line stands on where the desktop's window colour is too dark for it.
    static inline const QColor linkGround{0xF0, 0xF0, 0xF0};

    std::unique_ptr<Ui::TAboutBox> ui;
    bool m_alphaBlend = false;
    int m_alphaBlendValue = 255;
    bool m_placed = false;
    QObject *m_pressed = nullptr; // the label a left click started on
};

extern TAboutBox *AboutBox;
// Where the fade stands; kept for the whole run, across showings of the box.
extern bool FadeRising;
extern std::int32_t FadeLevel;
