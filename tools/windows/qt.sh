#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for 64-bit Windows from Debian's own qtbase sources with MinGW-w64, once, into a
# cache folder outside the clone, and prints that folder. Only what Quillo needs: Core, Gui,
# Widgets and Test, the windows platform plugin and the offscreen one for the tests.
# The folder's name holds the Qt version and a digest of the options and the toolchain, so
# a change of either builds a new one and an unchanged one is reused.
#   QUILLO_WINDOWS_CACHE  where the cached builds live
#   QUILLO_WINDOWS_CHECK=1  only print the folder if it is already built; fail otherwise
set -euo pipefail
# Callers take the folder from standard output (qt="$(qt.sh)"): it alone goes there, on the
# descriptor kept as 3; apt-get, CMake and ninja say everything else on standard error.
exec 3>&1 1>&2
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"

version="$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)"
[ -n "$version" ] || die "qt6-base-dev is not installed: the cross build needs the host Qt's tools"
upstream="${version%%+*}"
# What Qt is built with; the cache folder's name follows from these and the toolchain.
options=(
  -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  # The bundled third-party libraries: Windows has none of them.
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  # The windows platform plugin of 6.4 does not build without OpenGL.
  -DFEATURE_opengl_dynamic=ON
  # Debian's repacked sources leave out wintab.h.
  -DFEATURE_tabletevent=OFF
  -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON
  -DFEATURE_sql_sqlite=OFF -DFEATURE_vulkan=OFF
)
digest="$( (printf '%s\n' "${options[@]}"; cat "$here/toolchain.cmake") | sha256sum | cut -c1-12)"
prefix="$cache/qt-$upstream-$digest"

if [ -f "$prefix/.complete" ]; then
  echo "$prefix" >&3
  exit 0
fi
[ "${QUILLO_WINDOWS_CHECK:-0}" = 1 ] && exit 1

ensure_packages g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  cmake ninja-build dpkg-dev qt6-base-dev qt6-base-dev-tools xz-utils
mkdir -p "$cache"
work="$(mktemp -d "$cache/work.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The source package, through a private sources list of deb-src lines for the machine's own
# Debian mirrors: the system's lists are left as they are.
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts" "$work/src"
shopt -s nullglob
for f in /etc/apt/sources.list.d/*.sources; do
  # deb822: every stanza that offers binary packages also offers their sources.
  sed -e 's/^Types:.*\bdeb\b.*/Types: deb-src/' "$f" >"$work/apt/parts/$(basename "$f")"
done
: >"$work/apt/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n -e 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$work/apt/sources.list"
done
shopt -u nullglob
apt_private=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts="$work/apt/parts"
  -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
  -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
say "fetching the qt6-base $version sources"
"$apt_get" "${apt_private[@]}" update -qq
(cd "$work/src" && "$apt_get" "${apt_private[@]}" source -qq "qt6-base=$version")
srcdir="$(find "$work/src" -mindepth 1 -maxdepth 1 -type d | head -n1)"
[ -d "$srcdir" ] || die "the qt6-base sources did not unpack"

say "configuring Qt $upstream for Windows into $prefix"
rm -rf "$prefix"
# Qt's own toolchain file names the one it was built with: a copy that stays with it.
mkdir -p "$prefix"
cp "$here/toolchain.cmake" "$prefix/mingw-toolchain.cmake"
cmake -S "$srcdir" -B "$work/build" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${options[@]}"
# About 40 minutes of processor time (2,480 s measured, 3 min 47 s on 15 idle cores), shared
# among the cores; a machine busy with other work takes two or three times as long.
cores="$(nproc)"
say "building Qt: about 40 minutes of processor time, so at least $(((2480 + 60 * cores - 1) / (60 * cores))) minutes" \
  "on these $cores cores and two or three times that while they are busy (ninja counts the steps)"
cmake --build "$work/build" -j "$(nproc)"
cmake --install "$work/build" >/dev/null
touch "$prefix/.complete"
echo "$prefix" >&3
