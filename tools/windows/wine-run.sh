#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program of the Windows build under Wine, with the cross Qt's and MinGW's
# DLLs on its path: wine-run.sh QT_FOLDER PROGRAM [ARGUMENTS...]. CMake runs the tests
# through it.
#   WINEPREFIX  the Wine folder (build-windows/wine)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
qt="$1"
shift
export WINEPREFIX="${WINEPREFIX:-$root/${WINDOWS_DIR:-build-windows}/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No offer to download Mono or Gecko into a new prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
runtime="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
pthread="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")"
export WINEPATH="Z:${qt//\//\\}\\bin;Z:${runtime//\//\\};Z:${pthread//\//\\}"
case "$(basename "$1")" in
  tst_*.exe)
    # What Qt Test writes to a pipe does not come through Wine here: it writes to a file,
    # shown once the test has ended.
    log="$(mktemp)"
    trap 'rm -f "$log"' EXIT
    status=0
    wine "$@" -o "Z:${log//\//\\},txt" || status=$?
    cat "$log"
    exit $status
    ;;
esac
exec wine "$@"
