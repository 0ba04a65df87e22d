// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trayfactory.h"

#include "systemtrayicon.h"

#include <utility>

namespace quillo::platform {

namespace {

std::unique_ptr<TrayIcon> systemTrayIcon(QObject *parent)
{
    return std::make_unique<SystemTrayIcon>(parent);
}

// Holds a callable function from initialisation on, since setTrayIconFactory never stores an empty
// one; createTrayIcon therefore calls it without a check.
std::function<std::unique_ptr<TrayIcon>(QObject *)> trayFactory = systemTrayIcon;

} // namespace

std::unique_ptr<TrayIcon> createTrayIcon(QObject *parent)
{
    return trayFactory(parent);
}
void setTrayIconFactory(std::function<std::unique_ptr<TrayIcon>(QObject *)> factory)
{
    // nullptr arrives here as an empty function, which tests false and selects systemTrayIcon
    // again.
    trayFactory = factory ? std::move(factory) : systemTrayIcon;
}

} // namespace quillo::platform
