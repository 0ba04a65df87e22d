// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The session, the regional settings and the faces on Linux.
#include "native.h"

#include "desktoprules.h"

#include <functional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillo::platform::native {

QByteArray preferredPlatform()
{
    return preferredQtPlatform(
        {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE")});
}

// Nothing: the locale comes from the environment the program started with, which no one
// changes while it runs.
void watchRegionalSettings(const std::function<void()> &)
{
}

// The desktop's face, the windows' own sans where the desktop has no other.
bool boxesTakeTheWindowsFace()
{
    return false;
}

void tuneAllocator()
{
#if defined(__GLIBC__)
    // glibc takes blocks of 128 KiB and more straight from the system until the first of
    // them is freed; then it raises that bound to the freed block's size and keeps the next
    // ones in its heap, where a growing text is copied at every step and what is freed stays
    // with the program. A large message's text and its pieces stay out of the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    // glibc keeps freed small blocks in its heap for the next allocation; a large message's
    // lines are 100,000 of them.
    malloc_trim(0);
#endif
}

TextEncoding systemTextEncoding()
{
    return TextEncoding::Utf8;
}

} // namespace quillo::platform::native
