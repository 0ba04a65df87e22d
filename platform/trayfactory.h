// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The notification-area icon as the forms get it: the desktop's, or one a test puts in its
// place.
#include "trayicon.h"

#include <functional>
#include <memory>

namespace quillo::platform {

std::unique_ptr<TrayIcon> createTrayIcon(QObject *parent);
void setTrayIconFactory(std::function<std::unique_ptr<TrayIcon>(QObject *)> factory); // nullptr: the desktop's

} // namespace quillo::platform
