// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "endrequests.h"

#include <QPointer>

#include <cstdlib>
#include <utility>

namespace quillo::platform {

namespace {

// exit() takes no context, so the one thing it must do waits here.
struct AbruptExit {
    QPointer<QObject> context;
    std::function<void()> flush;
};

AbruptExit &abruptExit()
{
    static AbruptExit instance;
    return instance;
}

void runAbruptExit()
{
    AbruptExit &exit = abruptExit();
    if (exit.context && exit.flush)
        exit.flush();
}

} // namespace

void onAbruptExit(QObject *context, std::function<void()> flush)
{
    static const bool registered = std::atexit(runAbruptExit) == 0;
    Q_UNUSED(registered);
    abruptExit() = {context, std::move(flush)};
}

} // namespace quillo::platform
