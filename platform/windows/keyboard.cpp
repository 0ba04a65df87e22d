#include "native.h"

#include <qt_windows.h>

namespace quillo::platform::native {

// As Windows holds them, by scan code as Qt reports it in a key event (bit 8 set for the
// extended keys).
QSet<quint32> keysDown()
{
    QSet<quint32> down;
    for (UINT key = 1; key < 255; ++key) {
        if (!(GetAsyncKeyState(int(key)) & 0x8000))
            continue;
        const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC_EX);
        if (scan == 0)
            continue;
        // An extended key comes as E0 xx; Qt reports it with bit 8 set.
        down.insert((scan & 0xFF00) == 0xE000 ? (scan & 0xFF) | 0x100 : scan & 0x1FF);
    }
    return down;
}

} // namespace quillo::platform::native
