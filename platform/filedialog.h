// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The file dialog as the forms see it: the program's own dialog for choosing files, or a
// handler a test puts in its place.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace quillo::platform {

struct FileDialogRequest {
    QWidget *owner = nullptr;
    QString fileName;   // pre-filled name
    QString filterName; // one filter: name and pattern
    QString filterPattern;
    QString defaultSuffix;
};

struct FileDialogResult {
    bool accepted = false;
    QStringList files; // full paths, in the dialog's order
};

FileDialogResult execFileDialog(const FileDialogRequest &request);
void setFileDialogHandler(std::function<FileDialogResult(const FileDialogRequest &)> handler);

} // namespace quillo::platform
