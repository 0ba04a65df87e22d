#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# make test-windows: the core and window tests built for Windows and run under Wine on
# Qt's offscreen platform, then the real quillo.exe of the bundle under Wine on a private
# X desktop with openbox and tint2 (tst_wine, a Linux test program), and the setup program:
# installed, Quillo started from its Start-menu entry, uninstalled (tst_winesetup).
#   BUILD_DIR  the Linux build that holds tst_wine (build)
#   WINDOWS_DIR  the Windows build (build-windows)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$here/common.sh"
host="$root/${BUILD_DIR:-build}"
out="$root/${WINDOWS_DIR:-build-windows}"

# fonts-wine: the fonts Wine draws Windows' own with (Tahoma for the boxes, Marlett for the
# title bar's buttons), as a Windows user sees them.
ensure_packages wine wine64 fonts-wine xvfb openbox tint2 xdotool x11-utils fonts-dejavu-core
"$here/build.sh" --tests
qt="$("$here/qt.sh")"

export WINEPREFIX="$out/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "making the Wine prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
# The window tests expect a 24-hour clock, as they have on Linux under LC_ALL=C.UTF-8; a new
# prefix's region (English, United States) has a 12-hour one. tst_wine sets its own.
international='HKCU\Control Panel\International'
wine reg add "$international" /v sTimeFormat /d HH:mm:ss /f >/dev/null 2>&1
wine reg add "$international" /v sShortTime /d HH:mm /f >/dev/null 2>&1
wineserver -w
# Offscreen Qt on Windows reads fonts from the system's folder only, which a new prefix
# leaves without the ones the windows use.
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
for font in /usr/share/fonts/truetype/dejavu/*.ttf; do
  ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
done

status=0
say "the core and window tests under Wine"
(cd "$out" && ctest --output-on-failure -j "$(nproc)") || status=1
wineserver -w

say "quillo.exe under Wine on a desktop"
cmake --build "$host" --target tst_wine -j "$(nproc)" >/dev/null
QUILLO_WINDOWS_BUNDLE="$out/quillo" QUILLO_WINDOWS_QT="$qt" "$host/tests/tst_wine" || status=1
wineserver -k 2>/dev/null || true

# In a new Wine prefix of its own, which it makes and takes away.
say "the setup program under Wine: installed, started from the Start menu, uninstalled"
cmake --build "$host" --target tst_winesetup -j "$(nproc)" >/dev/null
version="$(quillo_version)"
QUILLO_WINDOWS_BUNDLE="$out/quillo" QUILLO_WINDOWS_SETUP="$out/quillo-$version-windows-x64-setup.exe" \
  "$host/tests/tst_winesetup" || status=1
exit $status
