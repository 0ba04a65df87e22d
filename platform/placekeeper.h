// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

namespace quillo::platform {

// A window of the program comes back where it was when it was hidden. Some window managers
// move a window they let go of: mutter puts it where its frame was, so each hide and show
// would lift it by its title bar's height. Where the window shows again before that move
// has reached the program, the window manager takes the window up where it left it: the
// first move it reports in the moment after the showing is put right too. A move the
// program makes itself while the window is hidden stands.
class PlaceKeeper final : public QObject {
    Q_OBJECT
public:
    explicit PlaceKeeper(QObject *parent = nullptr) : QObject(parent) {}

    // Watches the program's windows as they hide, move and show; takes no event.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Hidden {
        QPointer<QWidget> window;
        QRect place;          // its client area when it was hidden
        bool movedBy = false; // the window system moved it since
        QElapsedTimer shown;  // since it showed again
    };
    Hidden *find(const QWidget *window);

    std::vector<Hidden> m_hidden;
};

} // namespace quillo::platform
