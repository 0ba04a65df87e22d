#include "services.h"

#include "systemtrayicon.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QMessageBox>
#include <QUrl>

namespace quillo::platform {

namespace {

class SystemClock final : public Clock {
public:
    QTime currentTime() const override { return QTime::currentTime(); }
};

class DesktopOpener final : public Opener {
public:
    void openFile(const QString &path, QWidget *) override
    {
        // A file URL, never a command line: the name cannot turn into arguments or code.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(path)));
    }
    void openUrl(const QUrl &url, QWidget *) override { QDesktopServices::openUrl(url); }
};

void systemMessageBox(const MessageBoxRequest &request)
{
    // An owner that is not on the screen (start-up) would place the box at its corner.
    QWidget *owner = request.owner && request.owner->isVisible() ? request.owner : nullptr;
    QMessageBox box(request.icon == MessageIcon::Error ? QMessageBox::Critical
                                                       : QMessageBox::NoIcon,
                    request.caption, request.text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

FileDialogResult systemFileDialog(const FileDialogRequest &request)
{
    QFileDialog dialog(request.owner);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(request.filterName + QStringLiteral(" (") + request.filterPattern
                         + u')');
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setSizeGripEnabled(true);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    FileDialogResult result;
    result.accepted = dialog.exec() == QDialog::Accepted;
    if (result.accepted)
        result.files = dialog.selectedFiles();
    return result;
}

SystemClock systemClock;
DesktopOpener desktopOpener;
Clock *currentClock = &systemClock;
Opener *currentOpener = &desktopOpener;
std::function<void(const MessageBoxRequest &)> messageBoxHandler = systemMessageBox;
std::function<FileDialogResult(const FileDialogRequest &)> fileDialogHandler = systemFileDialog;
std::unique_ptr<TrayIcon> systemTrayIcon(QObject *parent)
{
    return std::make_unique<SystemTrayIcon>(parent);
}

std::function<std::unique_ptr<TrayIcon>(QObject *)> trayFactory = systemTrayIcon;

} // namespace

Clock &clock() { return *currentClock; }
void setClock(Clock *clock) { currentClock = clock ? clock : &systemClock; }

Opener &opener() { return *currentOpener; }
void setOpener(Opener *opener) { currentOpener = opener ? opener : &desktopOpener; }

void showMessageBox(const MessageBoxRequest &request) { messageBoxHandler(request); }
void setMessageBoxHandler(std::function<void(const MessageBoxRequest &)> handler)
{
    messageBoxHandler = handler ? std::move(handler) : systemMessageBox;
}

FileDialogResult execFileDialog(const FileDialogRequest &request)
{
    return fileDialogHandler(request);
}
void setFileDialogHandler(std::function<FileDialogResult(const FileDialogRequest &)> handler)
{
    fileDialogHandler = handler ? std::move(handler) : systemFileDialog;
}

std::unique_ptr<TrayIcon> createTrayIcon(QObject *parent) { return trayFactory(parent); }
void setTrayIconFactory(std::function<std::unique_ptr<TrayIcon>(QObject *)> factory)
{
    trayFactory = factory ? std::move(factory) : systemTrayIcon;
}

} // namespace quillo::platform
