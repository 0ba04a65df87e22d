#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every Debian package that provides a Qt module or pkg-config module the build asks for,
# and every one the Debian package's build needs, is in the Makefile's package lists, so a
# new machine's `make` installs it.
# Usage: deps.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
listed=" $(make -s -C "$src" print-packages | tr '\n' ' ') "
cache_value() { sed -n "s|^$1:[A-Z]*=||p" "$build/CMakeCache.txt"; }

failed=0
check() { # what file
  local owner
  owner=$(dpkg-query -S "$(realpath "$2")" 2>/dev/null | head -n 1 | cut -d: -f1) || true
  if [ -z "$owner" ]; then
    echo "FAIL: $1: no Debian package owns $2"; failed=1
  elif [[ "$listed" != *" $owner "* ]]; then
    echo "FAIL: $1 comes from $owner, which the Makefile does not install"; failed=1
  else
    echo "ok: $1 <- $owner"
  fi
}

# Qt modules named in find_package(Qt6 ... COMPONENTS ...) anywhere in the build.
components=$(grep -rhoz --include=CMakeLists.txt 'find_package(Qt6[^)]*)' "$src" \
  | tr '\0\n' '  ' | sed 's/find_package(Qt6/\n/g' | sed -n 's/.*COMPONENTS\([^)]*\)).*/\1/p' | tr ' ' '\n' \
  | grep -E '^[A-Z][A-Za-z0-9]+$' | sort -u)
[ -n "$components" ] || { echo "FAIL: no Qt components found in the CMake files"; exit 1; }
for c in $components; do
  dir=$(cache_value "Qt6${c}_DIR")
  check "Qt6 $c" "$dir/Qt6${c}Config.cmake"
done

# Modules asked of pkg-config.
modules=$(grep -rhoz --include=CMakeLists.txt 'pkg_check_modules([^)]*)' "$src" | tr '\0\n' '  ' \
  | sed 's/pkg_check_modules(/\n/g' | awk '{for (i = 2; i <= NF; ++i) if ($i !~ /^(REQUIRED|QUIET|IMPORTED_TARGET|GLOBAL|NO_CMAKE_PATH|NO_CMAKE_ENVIRONMENT_PATH)$/) print $i}' \
  | tr -d ')' | sort -u)
for m in $modules; do
  check "pkg-config $m" "$(pkg-config --variable=pcfiledir "$m")/$m.pc"
done
# The Debian package's build: what debian/control asks for, and what dpkg-buildpackage takes
# for granted (build-essential).
build_depends=$(sed -n '/^Build-Depends:/,/^[^ ]/p' "$src/debian/control" | sed '1s/^Build-Depends://; /^[^ ]/d' \
  | tr ',' '\n' | sed 's/[[:space:]]*(.*//; s/^[[:space:]]*//; /^$/d; s/^debhelper-compat$/debhelper/')
[ -n "$build_depends" ] || { echo "FAIL: no Build-Depends read from debian/control"; exit 1; }
for p in $build_depends build-essential; do
  if [[ "$listed" == *" $p "* ]]; then
    echo "ok: package build needs $p"
  else
    echo "FAIL: the package build needs $p, which the Makefile does not install"; failed=1
  fi
done
exit $failed
