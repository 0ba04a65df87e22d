#pragma once
// The outside world as the forms see it: clock, opener, message boxes, file dialog and
// notification-area icon. Each has a system implementation; tests put their own in place.
#include "trayicon.h"

#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>

class QUrl;
class QWidget;

namespace quillo::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Local wall-clock time of day.
    virtual QTime currentTime() const = 0;
};

// Opens documents with the programs the desktop associates with them. Never runs a
// command line built from a name, so a file name cannot become a command.
class Opener {
public:
    virtual ~Opener() = default;
    // A relative path is resolved against the current working directory.
    virtual void openFile(const QString &path, QWidget *owner) = 0;
    virtual void openUrl(const QUrl &url, QWidget *owner) = 0;
};

enum class MessageIcon { None, Error };

struct MessageBoxRequest {
    QWidget *owner = nullptr;
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
};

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

Clock &clock();
void setClock(Clock *clock); // nullptr: the system clock

Opener &opener();
void setOpener(Opener *opener); // nullptr: the desktop's opener

// Shows a modal message box with only an OK button.
void showMessageBox(const MessageBoxRequest &request);
void setMessageBoxHandler(std::function<void(const MessageBoxRequest &)> handler);

FileDialogResult execFileDialog(const FileDialogRequest &request);
void setFileDialogHandler(std::function<FileDialogResult(const FileDialogRequest &)> handler);

std::unique_ptr<TrayIcon> createTrayIcon(QObject *parent);
void setTrayIconFactory(std::function<std::unique_ptr<TrayIcon>(QObject *)> factory);

} // namespace quillo::platform
