// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "endrequests.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace quillo::platform {

namespace {

// A signal handler may do next to nothing: it writes a byte, and the event loop reads it.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // The write never blocks. When the pipe is full the byte is dropped, but those already in it
    // still wake the notifier.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

struct EndRequest {
    // Becomes null when the context is destroyed, so its handler is no longer called.
    QPointer<QObject> context;
    std::function<void()> handler;
};

EndRequest &endRequest()
{
    static EndRequest instance;
    return instance;
}

bool watchSignals()
{
    // O_NONBLOCK also ends the draining loop below: read returns -1 once the pipe is empty.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        // Signals that arrive together make one call: SIGTERM and SIGHUP leave two bytes, one read
        // takes both, and the handler runs once.
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        const EndRequest &request = endRequest();
        if (request.context && request.handler)
            request.handler();
    });
    // Installed last, when the pipe that onSignal writes to exists.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    return true;
}

} // namespace

void onEndRequested(QObject *context, std::function<void()> handler)
{
    // Runs on the first call only; later calls just replace the context and handler.
    static const bool watching = watchSignals();
    Q_UNUSED(watching);
    endRequest() = {context, std::move(handler)};
}

} // namespace quillo::platform
