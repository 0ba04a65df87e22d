#include "services.h"

#include "application.h"
#include "systemtrayicon.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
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

// A box of the program's own: under its taskbar entry, modal for the window it belongs to
// (so the reminder window stays answerable), centred on the screen where that window is
// not on it yet.
class MessageBox final : public QMessageBox {
public:
    MessageBox(const MessageBoxRequest &request, QWidget *owner, bool centreOnScreen)
        : QMessageBox(request.icon == MessageIcon::Error ? QMessageBox::Critical
                                                         : QMessageBox::NoIcon,
                      request.caption, request.text, QMessageBox::Ok, owner),
          m_centreOnScreen(centreOnScreen)
    {
        setTextFormat(Qt::PlainText);
        setWindowModality(Qt::WindowModal);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // sizes the box and centres it on its owner
        if (m_centreOnScreen) {
            if (QScreen *screen = QGuiApplication::primaryScreen())
                setGeometry(QRect(screen->availableGeometry().center() - rect().center(), size()));
        }
    }

private:
    bool m_centreOnScreen;
};

void systemMessageBox(const MessageBoxRequest &request)
{
    // Before its window is on the screen (start-up) a box belongs to the taskbar entry,
    // never to nobody: a box of nobody's gets a taskbar entry of its own.
    QWidget *owner = request.owner && request.owner->isVisible() ? request.owner : nullptr;
    auto *app = qobject_cast<Application *>(QCoreApplication::instance());
    const bool centre = !owner || (app && owner == app->owner());
    if (!owner && app)
        owner = app->owner();
    MessageBox box(request, owner, centre);
    box.exec();
}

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

FileDialogResult systemFileDialog(const FileDialogRequest &request)
{
    QFileDialog dialog(request.owner);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog, so the patterns below are the ones it lists by.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(request.filterName + QStringLiteral(" (") + request.filterPattern
                         + u')');
    // The filter's text stays as given; the list goes by what the pattern means.
    if (auto *model = dialog.findChild<QFileSystemModel *>())
        model->setNameFilters(filePatterns(request.filterPattern));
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
