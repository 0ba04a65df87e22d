#pragma once
// The outside world as the forms see it: clock, opener, message boxes, file dialog and
// notification-area icon. Each has a system implementation; tests put their own in place.
#include "messagecodec.h"
#include "trayicon.h"

#include <QList>
#include <QObject>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace quillo::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // The local wall clock: today's date and the time of day, as the user's clock shows
    // them (a change to or from daylight-saving time shows as a jump).
    virtual QDateTime currentDateTime() const = 0;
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

// Starts openings in the order they come, a few at once: a reminder with hundreds of
// chosen files must not start hundreds of programs in one go. An opening holds its place
// until its launcher reports that it has done its part, or for holdMs at most, since
// some launchers wait until the program they started ends.
class OpenQueue : public QObject {
    Q_OBJECT
public:
    // Starts one opening; calls done (once, at any time, or never) when it has finished.
    using Launcher = std::function<void(const QUrl &url, std::function<void()> done)>;

    OpenQueue(Launcher launcher, int places, int holdMs, QObject *parent = nullptr);
    void open(const QUrl &url);
    int running() const { return int(m_running.size()); }
    int waiting() const { return int(m_waiting.size()); }

private:
    void startNext();
    void release(quint64 id);

    Launcher m_launcher;
    int m_places;
    int m_holdMs;
    QList<QUrl> m_waiting;
    QList<quint64> m_running;
    quint64 m_nextId = 0;
    bool m_starting = false;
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

// The encoding the system writes its text files in: its 8-bit code page on Windows where
// the message file knows it, UTF-8 elsewhere.
TextEncoding systemTextEncoding();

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
