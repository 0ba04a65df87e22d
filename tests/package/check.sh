#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package the Debian way and checks what it installs, its metadata, its
# hardening and debugging symbols, the desktop entry and AppStream data, what lintian says
# of it at its most thorough, and that the Windows resource script compiles.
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

# Built the Debian way, from a clean copy of the tree (tools/package.sh, as `make package`).
deb=$("$src/tools/package.sh" "$build/package")
out=$(dirname "$deb")
[ "$(dpkg-deb -f "$deb" Package)" = quillo ] || fail "package name"
# One version, the project's, in debian/changelog, the package, the AppStream data and the
# Windows resources.
version=$(sed -n 's/^project(quillo VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
[ "$(dpkg-parsechangelog -l "$src/debian/changelog" -SVersion)" = "$version" ] || fail "debian/changelog's version is not $version"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
arch=$(dpkg-deb -f "$deb" Architecture)
grep -q "<release version=\"$version\"" "$build/$id.metainfo.xml" || fail "AppStream release version"
grep -q "FILEVERSION ${version//./,}\$" "$build/generated/quillo.rc" || fail "Windows file version"
grep -q "\"FileVersion\", \"$version\"" "$build/generated/quillo.rc" || fail "Windows file version text"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins xdg-utils; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# A session with nothing but Wayland needs Qt's Wayland platform.
grep -qw qt6-wayland <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks qt6-wayland"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for f in usr/bin/quillo usr/libexec/quillo/quillo-launch usr/share/applications/$id.desktop \
         usr/share/metainfo/$id.metainfo.xml usr/share/quillo/help/index.html \
         usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/48x48/apps/$id.png \
         usr/share/icons/hicolor/256x256/apps/$id.png usr/share/man/man1/quillo.1.gz \
         usr/share/doc/quillo/copyright usr/share/doc/quillo/changelog.gz; do
  [ -e "$root/$f" ] || fail "missing /$f"
done
[ -x "$root/usr/bin/quillo" ] && [ -x "$root/usr/libexec/quillo/quillo-launch" ] || fail "not executable"
grep -q '^Exec=/usr/libexec/quillo/quillo-launch$' "$root/usr/share/applications/$id.desktop" || fail "Exec line"
grep -q '"/usr/share/quillo/help"' "$root/usr/libexec/quillo/quillo-launch" || fail "launcher's help folder"
grep -q '"/usr/bin/quillo"' "$root/usr/libexec/quillo/quillo-launch" || fail "launcher's program"
desktop-file-validate "$root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
grep -q '48 x 48' <<<"$(file "$root/usr/share/icons/hicolor/48x48/apps/$id.png")" || fail "48 px icon"
# The changelog's latest entry is the version being packaged.
changelog=$(zcat "$root/usr/share/doc/quillo/changelog.gz" | dpkg-parsechangelog -l- -SVersion)
[ "$changelog" = "$version" ] || fail "changelog's version $changelog"
# The licence: the copyright file says GPL-3+, the AppStream data names it.
grep -qx 'License: GPL-3+' "$root/usr/share/doc/quillo/copyright" || fail "copyright file's licence"
# AppStream names the licence, the developer and the homepage, and says what each release
# brought.
homepage=$(sed -n 's/^Homepage: *//p' "$src/debian/control")
python3 - "$root/usr/share/metainfo/$id.metainfo.xml" "$homepage" <<'PYTHON' || fail "AppStream data"
import sys, xml.etree.ElementTree as tree
component = tree.parse(sys.argv[1]).getroot()
problems = []
if component.findtext('project_license') != 'GPL-3.0-or-later':
    problems.append('project_license is not GPL-3.0-or-later')
developer = component.find('developer')
if developer is None or not developer.get('id') or not (developer.findtext('name') or '').strip():
    problems.append('no developer with an id and a name')
homepage = component.findtext("url[@type='homepage']") or ''
if not homepage.startswith('https://') or homepage != sys.argv[2]:
    problems.append("homepage %r, not the package's %r" % (homepage, sys.argv[2]))
releases = component.findall('releases/release')
if not releases:
    problems.append('no release')
for release in releases:
    description = release.find('description')
    if description is None or not ''.join(description.itertext()).strip():
        problems.append('release %s has no description' % release.get('version'))
for problem in problems:
    print('FAIL: AppStream:', problem)
sys.exit(1 if problems else 0)
PYTHON

# Debian's hardening, read off the program: position-independent, bound at load time, a
# read-only relocation table, the stack protector, fortified calls, no compiler notes.
program=$root/usr/bin/quillo
grep -q 'FLAGS_1.*NOW.*PIE' <<<"$(readelf -dW "$program")" || fail "not PIE with immediate binding (-z now)"
grep -q GNU_RELRO <<<"$(readelf -lW "$program")" || fail "no RELRO"
imports=$(objdump -T "$program")
grep -qw __stack_chk_fail <<<"$imports" || fail "no stack protector"
grep -qE '__[a-z_]+(_chk|_2)$' <<<"$imports" || fail "no fortified function (-D_FORTIFY_SOURCE)"
! grep -q '\.comment' <<<"$(readelf -SW "$program")" || fail "the program keeps a .comment section"
# Its debugging symbols are in the -dbgsym package, under the program's build id.
build_id=$(readelf -n "$program" | sed -n 's/^ *Build ID: //p')
[ -n "$build_id" ] || fail "the program has no build id"
dbgsym=$out/quillo-dbgsym_${version}_$arch.deb
[ -f "$dbgsym" ] || fail "no -dbgsym package"
grep -q "usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug" <<<"$(dpkg-deb -c "$dbgsym")" \
  || fail "the -dbgsym package has no symbols for build id $build_id"

# Debian's own checks, every tag shown (errors, warnings, informational and pedantic ones)
# on both packages and the .changes: any tag fails but one the package overrides, and every
# override says why in the comment above it (lintian reports an override no longer needed).
# CI runs as root, which lintian would warn about.
overrides=$src/debian/quillo.lintian-overrides
awk '/^[[:space:]]*$/ {reason = 0; next} /^#/ {reason = 1; next} !reason {print "no reason given for: " $0; bad = 1} {reason = 0} END {exit bad}' \
  "$overrides" || fail "a lintian override without a reason"
lintian --allow-root --pedantic --display-info --fail-on error,warning,info,pedantic \
  "$out/quillo_${version}_$arch.changes" \
  || fail "lintian shows tags that are not overridden"

# Every dependency can be had on this system.
"$src/tools/apt-get.sh" install -s "$deb" >/dev/null || fail "dependencies do not resolve"

# The Windows resource script, with the icon rendered by the build.
x86_64-w64-mingw32-windres --preprocessor=cpp -I "$build/icons" "$build/generated/quillo.rc" -O coff -o "$root/quillo_res.o"
grep -q '\.rsrc' <<<"$(x86_64-w64-mingw32-objdump -h "$root/quillo_res.o")" || fail "no resources compiled"
echo "package checks passed: $deb"
