#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Quillo for 64-bit Windows on Debian: the cross Qt (tools/windows/qt.sh, cached),
# the icons from the Linux build, then quillo.exe and, with --tests, the core and window
# tests; bundles the program with its DLLs and help page in build-windows/quillo, zips it and
# makes its per-user setup program (tools/windows/installer.nsi, with Debian's makensis).
#   BUILD_DIR  the Linux build whose rendered icons the Windows build takes (build)
#   WINDOWS_DIR  the Windows build (build-windows)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$here/common.sh"
tests=OFF
[ "${1:-}" = --tests ] && tests=ON
host="$root/${BUILD_DIR:-build}"
out="$root/${WINDOWS_DIR:-build-windows}"

qt="$("$here/qt.sh")"
ensure_packages zip ninja-build nsis
triplet=x86_64-w64-mingw32

say "rendering the icons in the Linux build"
[ -f "$host/CMakeCache.txt" ] || cmake -S "$root" -B "$host" >/dev/null
cmake --build "$host" --target icons -j "$(nproc)" >/dev/null

say "building quillo.exe against $qt"
(cd "$root" && cmake --preset windows -B "$out" -Wno-dev \
  -DCMAKE_PREFIX_PATH="$qt" -DCMAKE_FIND_ROOT_PATH="$qt" \
  -DQUILLO_ICONS_DIR="$host/icons" -DBUILD_TESTING="$tests" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine-run.sh;$qt" \
  ${CI:+-DQUILLO_WERROR=ON} >/dev/null)
cmake --build "$out" -j "$(nproc)"

# The bundle: the program, every DLL it loads that is not Windows' own (followed through
# the DLLs and plugins it takes along), the platform and style plugins, the help page.
bundle="$out/quillo"
rm -rf "$bundle"
mkdir -p "$bundle/platforms" "$bundle/styles" "$bundle/help"
cp "$out/quillo.exe" "$bundle/"
cp "$qt/plugins/platforms/qwindows.dll" "$bundle/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$bundle/styles/"
cp "$root/help/index.html" "$bundle/help/"
search=("$qt/bin")
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  search+=("$(dirname "$("$triplet-g++-posix" -print-file-name="$dll")")")
done
cmake -DBUNDLE="$bundle" -DSEARCH="$(IFS=';'; echo "${search[*]}")" -DOBJDUMP="$(command -v "$triplet-objdump")" \
  -P "$here/bundle.cmake"
"$triplet-strip" --strip-unneeded "$bundle"/*.exe "$bundle"/*.dll "$bundle"/*/*.dll

version="$(quillo_version)"
zipfile="$out/quillo-$version-windows-x64.zip"
rm -f "$zipfile"
(cd "$out" && zip -qr "$zipfile" quillo)

# The setup program installs the bundle as it is, file by file, and its uninstaller takes
# away those files alone: the list of both, from the bundle, for the script to include.
files="$out/installer-files.nsh"
# A bundle path (./help/index.html) as the installed one ($INSTDIR\help\index.html).
installed() { local p="${1#.}"; echo "\$INSTDIR${p//\//\\}"; }
{
  echo '!macro QUILLO_INSTALL_FILES'
  (cd "$bundle" && find . -type f | LC_ALL=C sort) | while read -r f; do
    # makensis reads $ and " in a quoted name as its own.
    case "$f" in *'$'* | *'"'*) die "a bundle file makensis would misread: $f" ;; esac
    echo "  SetOutPath \"$(installed "$(dirname "$f")")\""
    echo "  File \"$bundle/${f#./}\""
  done
  echo '!macroend'
  echo '!macro QUILLO_REMOVE_FILES'
  (cd "$bundle" && find . -type f | LC_ALL=C sort) | while read -r f; do
    echo "  Delete \"$(installed "$f")\""
  done
  # The folders deepest first, each only once it is empty.
  (cd "$bundle" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r d; do
    echo "  RMDir \"$(installed "$d")\""
  done
  echo '!macroend'
} >"$files"
# The version data takes four numbers.
version4="$version"
while [ "$(echo "$version4" | tr -cd . | wc -c)" -lt 3 ]; do version4="$version4.0"; done
setup="$out/quillo-$version-windows-x64-setup.exe"
icon=()
[ -f "$host/icons/quillo.ico" ] && icon=(-DICON="$host/icons/quillo.ico")
rm -f "$setup"
makensis -V2 -NOCD -DVERSION="$version" -DVERSION4="$version4" -DBUNDLE="$bundle" -DFILES="$files" \
  -DOUTFILE="$setup" "${icon[@]}" "$here/installer.nsi" >&2
say "bundle in $bundle, zipped as $zipfile, setup program $setup"
