// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

/* Prints a line for every window that becomes mapped on the X display, timed from the X
 * server's MapNotify events as they arrive (CLOCK_MONOTONIC), with the client window's size
 * and name; optionally starts a program first and stops at the first window that matches.
 *
 *   mapwatch [-w WxH] [-n NAME] [-t SECONDS] [-q] [-- COMMAND ARGS...]
 *
 * With a command, times are milliseconds since just before its fork and exec, and the line
 * "pid P" comes first; without one, since mapwatch started, and each line also carries the
 * wall clock (CLOCK_REALTIME, ms since the epoch), for events timed against the clock.
 * -w and -n (a part of the name) pick the window waited for; with either, mapwatch exits at
 * the first match after printing "match MS REALTIME_MS", or with status 1 after -t seconds
 * (default 30). -q prints only the pid and match lines. The started program keeps running,
 * its standard output going to /dev/null.
 *
 * A window manager reparents each client window into a frame of its own: the client's map
 * (selected on every new top-level window) is reported as "client", the frame's map on the
 * root window, the moment the window becomes viewable, as "frame" with the client inside it.
 * Windows mapped inside another program's window (a docked tray icon) are not top-level
 * and are not seen.
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now_ms(clockid_t clock)
{
    struct timespec ts;
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int ignore_errors(Display *display, XErrorEvent *error)
{
    (void)display;
    (void)error; /* windows may go away while we look at them */
    return 0;
}

static Atom wm_state, net_wm_name, utf8_string;

static int has_wm_state(Display *display, Window window)
{
    Atom type = None;
    int format;
    unsigned long items, after;
    unsigned char *data = NULL;
    if (XGetWindowProperty(display, window, wm_state, 0, 0, False, AnyPropertyType, &type,
                           &format, &items, &after, &data) == Success && data)
        XFree(data);
    return type != None;
}

/* The client window in a frame: the first descendant with WM_STATE, else the window itself. */
static Window client_of(Display *display, Window window, int depth)
{
    if (has_wm_state(display, window))
        return window;
    if (depth > 4)
        return 0;
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = client_of(display, children[i], depth + 1);
        if (children)
            XFree(children);
    }
    return found;
}

static void window_name(Display *display, Window window, char *out, size_t size)
{
    out[0] = '\0';
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = NULL;
    if (XGetWindowProperty(display, window, net_wm_name, 0, 256, False, utf8_string, &type,
                           &format, &items, &after, &data) == Success && data && items) {
        snprintf(out, size, "%s", (char *)data);
    } else {
        char *name = NULL;
        if (XFetchName(display, window, &name) && name) {
            snprintf(out, size, "%s", name);
            XFree(name);
        }
    }
    if (data)
        XFree(data);
    for (char *c = out; *c; ++c)
        if (*c == '"' || *c == '\n')
            *c = '\'';
}

int main(int argc, char **argv)
{
    int want_w = 0, want_h = 0, quiet = 0;
    const char *want_name = NULL;
    double timeout_s = 30;
    int opt;
    while ((opt = getopt(argc, argv, "w:n:t:q")) != -1) {
        if (opt == 'w' && sscanf(optarg, "%dx%d", &want_w, &want_h) == 2)
            continue;
        if (opt == 'n') { want_name = optarg; continue; }
        if (opt == 't') { timeout_s = atof(optarg); continue; }
        if (opt == 'q') { quiet = 1; continue; }
        fprintf(stderr, "usage: %s [-w WxH] [-n NAME] [-t SECONDS] [-q] [-- COMMAND ARGS...]\n", argv[0]);
        return 2;
    }
    const int waiting = want_w > 0 || want_name;

    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "mapwatch: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    wm_state = XInternAtom(display, "WM_STATE", False);
    net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    utf8_string = XInternAtom(display, "UTF8_STRING", False);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False); /* selected before the program can create anything */

    setvbuf(stdout, NULL, _IOLBF, 0);
    signal(SIGCHLD, SIG_IGN); /* the program is left running; no zombie if it ends */
    const double start = now_ms(CLOCK_MONOTONIC);
    if (optind < argc) {
        const pid_t pid = fork();
        if (pid == 0) {
            signal(SIGCHLD, SIG_DFL);
            close(ConnectionNumber(display));
            /* Its output would hold a pipe reading ours open for as long as it runs. */
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                close(null);
            }
            execvp(argv[optind], argv + optind);
            _exit(127);
        }
        printf("pid %d\n", (int)pid);
    }

    const double deadline = start + timeout_s * 1e3;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            /* Taken when the event is read: the earliest this process can know of it. */
            const double t = now_ms(CLOCK_MONOTONIC) - start;
            const double wall = now_ms(CLOCK_REALTIME);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                /* Its own map is reported to it wherever the window manager puts it. */
                XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask);
                continue;
            }
            if (event.type != MapNotify)
                continue;
            const Window mapped = event.xmap.window;
            const int frame = event.xmap.event == root;
            if (frame && event.xmap.override_redirect)
                continue; /* menus, tooltips, drag images: not windows of their own */
            Window client = frame ? client_of(display, mapped, 0) : mapped;
            if (!client)
                client = mapped; /* no window manager: the window is its own frame */
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, client, &attributes))
                continue;
            char name[512];
            window_name(display, client, name, sizeof name);
            if (!quiet)
                printf("map %.2f %s %dx%d 0x%lx \"%s\" %.0f\n", t, frame ? "frame" : "client",
                       attributes.width, attributes.height, (unsigned long)client, name, wall);
            const int size_ok = want_w <= 0 || (attributes.width == want_w && attributes.height == want_h);
            const int name_ok = !want_name || strstr(name, want_name);
            /* The user sees it once its frame is mapped. */
            if (waiting && frame && size_ok && name_ok) {
                printf("match %.2f %.0f\n", t, wall);
                XCloseDisplay(display);
                return 0;
            }
        }
        const double left = deadline - now_ms(CLOCK_MONOTONIC);
        if (waiting && left <= 0) {
            printf("timeout\n");
            XCloseDisplay(display);
            return 1;
        }
        poll(&fd, 1, waiting ? (int)(left + 1) : -1);
    }
}
