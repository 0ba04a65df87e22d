#include "services.h"

#include "application.h"
#include "native.h"
#include "systemtrayicon.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace quillo::platform {

namespace {

class SystemClock final : public Clock {
public:
    QDateTime currentDateTime() const override { return QDateTime::currentDateTime(); }
};

// At most this many openings at once, each holding its place for this long at most.
constexpr int openPlaces = 4;
constexpr int openHoldMs = 2000;

// The system's own way to open a URL, which tells when it has done its part; else Qt's,
// which does not: that opening keeps its place the longest.
void launchOnDesktop(const QUrl &url, const std::function<void()> &done)
{
    if (!native::launch(url, done))
        QDesktopServices::openUrl(url);
}

class DesktopOpener final : public Opener {
public:
    void openFile(const QString &path, QWidget *) override
    {
        // A file URL, never a command line: the name cannot turn into arguments or code.
        queue()->open(QUrl::fromLocalFile(QDir::current().absoluteFilePath(path)));
    }
    void openUrl(const QUrl &url, QWidget *) override { queue()->open(url); }

private:
    OpenQueue *queue()
    {
        if (!m_queue)
            m_queue = new OpenQueue(launchOnDesktop, openPlaces, openHoldMs, qApp);
        return m_queue.data();
    }
    QPointer<OpenQueue> m_queue;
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
        const bool anyMissing = std::any_of(typed.cbegin(), typed.cend(),
                                            [](const QString &path) { return !QFileInfo::exists(path); });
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
    dialog.setNameFilter(request.filterName + QStringLiteral(" (") + request.filterPattern
                         + u')');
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

OpenQueue::OpenQueue(Launcher launcher, int places, int holdMs, QObject *parent)
    : QObject(parent), m_launcher(std::move(launcher)), m_places(places), m_holdMs(holdMs)
{
}

void OpenQueue::open(const QUrl &url)
{
    m_waiting.append(url);
    startNext();
}

void OpenQueue::startNext()
{
    if (m_starting) // a launcher that finished at once; the loop below goes on
        return;
    m_starting = true;
    while (!m_waiting.isEmpty() && m_running.size() < m_places) {
        const quint64 id = m_nextId++;
        m_running.append(id);
        QTimer::singleShot(m_holdMs, this, [this, id] { release(id); });
        const QPointer<OpenQueue> self(this);
        m_launcher(m_waiting.takeFirst(), [self, id] {
            if (self)
                self->release(id);
        });
    }
    m_starting = false;
}

void OpenQueue::release(quint64 id)
{
    if (m_running.removeOne(id))
        startNext();
}

TextEncoding systemTextEncoding() { return native::systemTextEncoding(); }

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
