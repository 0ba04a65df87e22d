#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and checks what it installs, its metadata, the desktop entry
# and AppStream data, what lintian says of it, and that the Windows resource script compiles.
# Usage: check.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
fail() { echo "FAIL: $*"; exit 1; }

id=org.quillo.Quillo
desktop-file-validate "$build/$id.desktop"
appstreamcli validate --no-net "$build/$id.metainfo.xml"
# One name everywhere: the entry's icon, the AppStream id and launchable, the program's
# desktop file name (its Wayland app id); the entry's StartupWMClass is the X windows' class.
grep -qx "Icon=$id" "$build/$id.desktop" || fail "desktop entry's icon is not $id"
grep -qx "StartupWMClass=Quillo" "$build/$id.desktop" || fail "desktop entry's StartupWMClass is not the program's X class"
grep -q "<id>$id</id>" "$build/$id.metainfo.xml" || fail "AppStream id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$build/$id.metainfo.xml" || fail "AppStream launchable"
grep -q "QStringLiteral(\"$id\")" "$src/platform/application.h" || fail "the program's desktop id is not $id"

( cd "$build" && cpack -G DEB >/dev/null )
deb=$(realpath "$(ls -t "$build"/quillo_*_*.deb | head -n 1)")
[ "$(dpkg-deb -f "$deb" Package)" = quillo ] || fail "package name"
# One version, the project's, in the package, the AppStream data and the Windows resources.
version=$(sed -n 's/^project(quillo VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
grep -q "<release version=\"$version\"" "$build/$id.metainfo.xml" || fail "AppStream release version"
grep -q "FILEVERSION ${version//./,}\$" "$build/generated/quillo.rc" || fail "Windows file version"
grep -q "\"FileVersion\", \"$version\"" "$build/generated/quillo.rc" || fail "Windows file version text"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins xdg-utils; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for f in usr/bin/quillo usr/libexec/quillo/quillo-launch usr/share/applications/$id.desktop \
         usr/share/metainfo/$id.metainfo.xml usr/share/quillo/help/index.html \
         usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/48x48/apps/$id.png \
         usr/share/icons/hicolor/256x256/apps/$id.png; do
  [ -e "$root/$f" ] || fail "missing /$f"
done
[ -x "$root/usr/bin/quillo" ] && [ -x "$root/usr/libexec/quillo/quillo-launch" ] || fail "not executable"
grep -q '^Exec=/usr/libexec/quillo/quillo-launch$' "$root/usr/share/applications/$id.desktop" || fail "Exec line"
grep -q '"/usr/share/quillo/help"' "$root/usr/libexec/quillo/quillo-launch" || fail "launcher's help folder"
grep -q '"/usr/bin/quillo"' "$root/usr/libexec/quillo/quillo-launch" || fail "launcher's program"
desktop-file-validate "$root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
file "$root/usr/share/icons/hicolor/48x48/apps/$id.png" | grep -q '48 x 48' || fail "48 px icon"
# The changelog's latest entry is the version being packaged (both come from CMake).
changelog=$(zcat "$root/usr/share/doc/quillo/changelog.gz" | dpkg-parsechangelog -l- -SVersion)
[ "$changelog" = "$(dpkg-deb -f "$deb" Version)" ] || fail "changelog's version $changelog"

# Debian's own checks: copyright, changelog, manual page (run through man and groff),
# permissions, stripping, metadata. Any error or warning fails; informational tags only show.
# CI runs as root, which lintian would warn about.
lintian --allow-root --fail-on error,warning --display-info "$deb" || fail "lintian reports errors or warnings"

# Every dependency can be had on this system.
apt-get -o DPkg::Lock::Timeout=600 install -s "$deb" >/dev/null || fail "dependencies do not resolve"

# The Windows resource script, with the icon rendered by the build.
x86_64-w64-mingw32-windres --preprocessor=cpp -I "$build/icons" "$build/generated/quillo.rc" -O coff -o "$root/quillo_res.o"
x86_64-w64-mingw32-objdump -h "$root/quillo_res.o" | grep -q '\.rsrc' || fail "no resources compiled"
echo "package checks passed: $deb"
