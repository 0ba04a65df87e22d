// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>

#include <algorithm>
#include <utility>

namespace quillo::platform {

namespace {

// Patterns as the Windows dialog reads them: "*.*" stands for every file, with a dot in
// its name or without one; Qt's dialog would take the dot literally.
QStringList filePatterns(const QString &pattern)
{
    QStringList patterns = pattern.split(u';', Qt::SkipEmptyParts);
    for (QString &p : patterns) {
        p = p.trimmed();
        if (p == QLatin1String("*.*"))
            p = QStringLiteral("*");
    }
    return patterns;
}

// Qt's dialog lets a name be typed as well as picked, but in its mode for several files it
// takes only names of files that exist. The chosen files need not exist until the reminder
// opens them, so names typed in that box are taken as typed.
class ChooseFilesDialog : public QFileDialog {
public:
    explicit ChooseFilesDialog(QWidget *owner) : QFileDialog(owner) {}
    QStringList chosenFiles() const { return m_typed.isEmpty() ? selectedFiles() : m_typed; }

protected:
    void accept() override
    {
        const QStringList typed = typedFiles();
        const bool anyMissing =
            std::any_of(typed.cbegin(), typed.cend(), [](const QString &path) { return !QFileInfo::exists(path); });
        if (!anyMissing) {
            QFileDialog::accept(); // existing files, or a folder to go into
            return;
        }
        m_typed = typed;
        // Past QFileDialog's own accept(), which refuses names of files that do not exist.
        QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
    }

private:
    // The names in the name box, each "in quotes" when there are several, as full paths.
    QStringList typedFiles() const
    {
        const auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString text = edit ? edit->text().trimmed() : QString();
        QStringList names;
        if (text.startsWith(u'"')) {
            const QStringList parts = text.split(u'"');
            for (qsizetype i = 1; i < parts.size(); i += 2) // the quoted ones
                names << parts.at(i);
        } else if (!text.isEmpty()) {
            names << text;
        }
        QStringList paths;
        for (const QString &name : std::as_const(names)) {
            if (!name.isEmpty())
                paths << QDir::cleanPath(directory().absoluteFilePath(name));
        }
        return paths;
    }

    QStringList m_typed;
};

FileDialogResult systemFileDialog(const FileDialogRequest &request)
{
    ChooseFilesDialog dialog(request.owner);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog, so the patterns below are the ones it lists by.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(request.filterName + QStringLiteral(" (") + request.filterPattern + u')');
    // The filter's text stays as given; the list goes by what the pattern means.
    if (auto *model = dialog.findChild<QFileSystemModel *>())
        model->setNameFilters(filePatterns(request.filterPattern));
    // A wildcard suffix stands for any: it is never added to a typed name ("Makefile.*").
    if (!request.defaultSuffix.contains(u'*'))
        dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setSizeGripEnabled(true);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    FileDialogResult result;
    result.accepted = dialog.exec() == QDialog::Accepted;
    if (result.accepted)
        result.files = dialog.chosenFiles();
    return result;
}

std::function<FileDialogResult(const FileDialogRequest &)> fileDialogHandler = systemFileDialog;

} // namespace

FileDialogResult execFileDialog(const FileDialogRequest &request)
{
    return fileDialogHandler(request);
}
void setFileDialogHandler(std::function<FileDialogResult(const FileDialogRequest &)> handler)
{
    fileDialogHandler = handler ? std::move(handler) : systemFileDialog;
}

} // namespace quillo::platform
