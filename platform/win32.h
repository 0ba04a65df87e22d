#pragma once
// What Windows does its own way. Each call does nothing (or reports that it did nothing)
// elsewhere, and on Windows with a platform other than Windows' own (the tests' offscreen
// one), whose window ids are no Windows windows.
#include "messagecodec.h"

#include <QSet>
#include <QString>

#include <functional>

class QWidget;

namespace quillo::platform::win32 {

// Gives a window that has an owner its own taskbar button: owned windows have none.
// Must be called before the window is first shown.
void showOnTaskbar(QWidget *window);

// Keeps a window without an owner off the taskbar (a tool window to Windows). For windows
// without a caption: a tool window's caption is a narrow one.
void keepOffTaskbar(QWidget *window);

// The keys Windows holds down at this moment, by scan code as Qt reports it in a key
// event (bit 8 set for the extended keys).
QSet<quint32> keysDown();

// Opens a file with the program Windows associates with it, by the shell's default verb:
// the path is handed over as a path, never as part of a command line. False when the
// shell refused or there is no shell here.
bool shellOpen(const QString &path, QWidget *owner);

// Calls `changed` after the system announced a change of the regional settings, once Qt's
// system locale has read them again.
void watchRegionalSettings(const std::function<void()> &changed);

// The encoding of text files in the system's 8-bit code page, where it is one the message
// file knows; UTF-8 elsewhere.
TextEncoding systemTextEncoding();

} // namespace quillo::platform::win32
