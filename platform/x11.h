#pragma once
#include <QMargins>
#include <QRect>
#include <QSet>

#include <optional>

class QWidget;

namespace quillo::platform::x11 {

// Asks the taskbar to leave this window out: the program's one entry stands for it.
// Must be called while the window is not mapped; does nothing outside X11.
void skipTaskbar(QWidget *window);

struct Frame {
    QRect client;     // the client area, in screen coordinates
    QMargins extents; // the window manager's frame around it
};
// The client area and frame of a top-level window as the X server and the window manager
// have them. Before the window is first mapped the frame is asked of the window manager
// (_NET_REQUEST_FRAME_EXTENTS), whose answer comes at once; Qt learns it only after the
// mapping, too late to place the window right. Nothing outside X11.
std::optional<Frame> frame(QWidget *window);

// Asks the window manager to keep a mapped window above others or to let it go back among
// the ordinary windows (_NET_WM_STATE_ABOVE). Does nothing outside X11.
void keepAbove(QWidget *window, bool above);
// Asks the window manager to put a mapped window below all others of its layer. Window
// managers differ in what they make of "just above that window" (openbox raises to the
// top); lowering is done the same by all. Does nothing outside X11.
void lower(QWidget *window);

// Sends the requests queued for the X server now rather than when the event loop next
// runs: a window shown before more start-up work is mapped while that work goes on.
void flush();

// Whether the window manager lays windows out whatever size they ask for: as tiles, or
// floating, but never smaller than a box of its own (i3; the X window manager of wlroots
// compositors, sway's among them). False outside X11.
bool tilesWindows();

// The keys the X server holds down at this moment, by key code (a key event's native
// scan code). Empty outside X11.
QSet<quint32> keysDown();

} // namespace quillo::platform::x11
