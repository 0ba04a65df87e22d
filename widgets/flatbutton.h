// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QKeySequence>
#include <QToolButton>

namespace quillo::widgets {

// A flat button that never takes the focus and shows its frame only under the mouse.
// With a caption it draws the text at the right end, a margin from the edge; a caption
// too wide for the button loses its beginning at the left edge. A button that reads
// right to left does all that mirrored where the locale is written right to left: the
// caption at the left end, losing its end at the right edge.
class FlatButton : public QToolButton {
    Q_OBJECT
public:
    explicit FlatButton(QWidget *parent = nullptr);

    void setCaptionMargin(int margin)
    {
        m_margin = margin;
        update();
    }
    int captionMargin() const { return m_margin; }

    void setRightToLeftReading(bool on)
    {
        m_rightToLeftReading = on;
        update();
    }
    bool readsRightToLeft() const { return m_rightToLeftReading; }
    // Whether the caption is placed mirrored now.
    bool isMirrored() const;

    // The window's key for what the button does, told to assistive tools; the button
    // itself does not take it.
    void setKeyBinding(const QKeySequence &key) { m_keyBinding = key; }
    QKeySequence keyBinding() const { return m_keyBinding; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int m_margin = 3;
    bool m_rightToLeftReading = false;
    QKeySequence m_keyBinding;
};

} // namespace quillo::widgets
