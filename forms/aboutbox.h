// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace Ui {
class AboutBox;
}

namespace quillo {

// Product name, version, the maker's notice and a contact link; clicking the picture
// and double-clicking it fades the whole box out and in, over and over.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget *owner = nullptr);
    ~AboutBox() override;

    // The window's own opacity settings; both outlive each showing.
    bool opacityEnabled() const { return m_opacityEnabled; }
    int opacityLevel() const { return m_opacityLevel; }
    void setOpacityEnabled(bool on);
    void setOpacityLevel(int value);

    void highlightContact();   // the pointer is on the e-mail line
    void unhighlightContact(); // the pointer left it
    void writeToMakers();      // a click on the e-mail line
    void showMockError();      // a click on the maker's notice
    void allowFading();        // a click on the picture
    void startFading();        // a double-click on the picture
    void nextFadeStep();       // the fade timer

    // The mail link the e-mail line opens.
    static QString mailLink();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void changeEvent(QEvent *event) override;

private:
    void stopFade();
    void applyOpacity();
    void setContactColour(const QColor &colour);

    // What the e-mail line stands on where the desktop's window colour is too dark for it.
    static inline const QColor linkGround{0xF0, 0xF0, 0xF0};

    std::unique_ptr<Ui::AboutBox> ui;
    bool m_opacityEnabled = false;
    int m_opacityLevel = 255;
    QTimer *m_fadeTimer = nullptr;
    // Where the fade stands: kept across showings of the box, for the whole run.
    bool m_fadeRising = true;
    std::int32_t m_fadeLevel = 255;
    QObject *m_pressed = nullptr; // the label a left click started on
};

} // namespace quillo
