// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Opening documents and links as the forms see it: the desktop's opener, or one a test puts
// in its place.
#include <QString>
#include <QUrl>

class QWidget;

namespace quillo::platform {

// Opens documents with the programs the desktop associates with them. Never runs a
// command line built from a name, so a file name cannot become a command.
class Opener {
public:
    virtual ~Opener() = default;
    // A relative path is resolved against the current working directory.
    virtual void openFile(const QString &path, QWidget *owner) = 0;
    virtual void openUrl(const QUrl &url, QWidget *owner) = 0;
};

Opener &opener();
void setOpener(Opener *opener); // nullptr: the desktop's opener

} // namespace quillo::platform
