#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/windows/qt.sh answers with the Qt folder alone on standard output, on a first run
# too, when apt-get, CMake and ninja say thousands of lines, so that build.sh hands CMake
# that one folder. Stand-ins for apt-get, dpkg-query and CMake play a first run in seconds;
# the cache is a temporary folder.
# Usage: windows-prefix.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
fail() { echo "FAIL: $*"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bin=$tmp/bin
mkdir -p "$bin" "$tmp/log"
export STANDIN_LOG=$tmp/log

# Only the host Qt is installed: every other package is missing, so the run installs them.
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/sh
case "$*" in
  *'${Version}'*qt6-base-dev*) printf '6.4.2+dfsg-10' ;;
  *) exit 1 ;;
esac
EOF
cat >"$bin/apt-get" <<'EOF'
#!/bin/bash
seq -f 'Get:%g http://deb.example/debian bookworm/main amd64 Packages [8,786 kB]' 1 200
for arg; do
  if [ "$arg" = source ]; then
    seq -f 'dpkg-source: info: applying debian/patches/fix-%g.patch' 1 300
    mkdir qtbase-everywhere-src-6.4.2
  fi
done
EOF
# Quillo's own configure (the one given a CMAKE_PREFIX_PATH) is recorded and stops build.sh
# there, with a status of its own; Qt's configure, build and install only talk.
cat >"$bin/cmake" <<'EOF'
#!/bin/bash
case " $* " in
  *" -DCMAKE_PREFIX_PATH="*) printf '%s\0' "$@" >"$STANDIN_LOG/configure"; exit 97 ;;
  *" --build "*) seq -f '[%g/3000] Building CXX object qtbase/src/widgets/CMakeFiles/Widgets.dir/kernel/qwidget.cpp.obj' 1 3000 ;;
  *) seq -f '-- Performing Test HAVE_FEATURE_%g - Success' 1 500 ;;
esac
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$bin/sudo"
chmod +x "$bin"/*
export PATH=$bin:$PATH

last_ninja_line='[3000/3000] Building CXX object'
# Each case, in order on one cache: its name, QUILLO_WINDOWS_CHECK, the exit status, whether
# the standard output is the Qt folder, whether Qt is built in this run.
cases=(
  "check-before-the-first-build 1 1 no  no"
  "first-run-builds-and-answers 0 0 yes yes"
  "second-run-reuses-the-build  0 0 yes no"
  "check-after-the-build        1 0 yes no"
)
export QUILLO_WINDOWS_CACHE=$tmp/cache
prefix=
for c in "${cases[@]}"; do
  read -r name check expect_status answers builds <<<"$c"
  status=0
  QUILLO_WINDOWS_CHECK=$check "$src/tools/windows/qt.sh" >"$tmp/out" 2>"$tmp/err" || status=$?
  [ "$status" = "$expect_status" ] || { tail -n 5 "$tmp/err"; fail "$name: exit status $status"; }
  if [ "$answers" = yes ]; then
    [ "$(wc -l <"$tmp/out")" = 1 ] || fail "$name: $(wc -l <"$tmp/out") lines on standard output, not the folder alone: $(head -n 3 "$tmp/out")"
    [ -z "$prefix" ] && prefix=$(cat "$tmp/out")
    [ "$(cat "$tmp/out")" = "$prefix" ] || fail "$name: answered $(cat "$tmp/out"), not $prefix"
    if [[ "$prefix" != "$QUILLO_WINDOWS_CACHE"/qt-6.4.2-* ]] || [ ! -f "$prefix/.complete" ]; then
      fail "$name: $prefix is not a finished Qt in the cache"
    fi
  else
    [ ! -s "$tmp/out" ] || fail "$name: printed $(head -n 1 "$tmp/out")"
  fi
  if grep -qF "$last_ninja_line" "$tmp/err"; then built=yes; else built=no; fi
  [ "$built" = "$builds" ] || fail "$name: Qt built: $built"
  echo "ok: $name"
done

# build.sh on a first run hands CMake the one folder, wherever it takes it.
export QUILLO_WINDOWS_CACHE=$tmp/cache-of-build
status=0
"$src/tools/windows/build.sh" >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" = 97 ] || { tail -n 5 "$tmp/err"; fail "build.sh stopped with status $status before configuring quillo.exe"; }
built=("$QUILLO_WINDOWS_CACHE"/qt-*)
qt=${built[0]}
if [ ${#built[@]} != 1 ] || [ ! -f "$qt/.complete" ]; then
  fail "build.sh's first run left ${built[*]} in the cache"
fi
mapfile -d '' args <"$STANDIN_LOG/configure"
has_arg() { local a; for a in "${args[@]}"; do [ "$a" = "$1" ] && return 0; done; return 1; }
for expected in "-DCMAKE_PREFIX_PATH=$qt" "-DCMAKE_FIND_ROOT_PATH=$qt" \
                "-DCMAKE_CROSSCOMPILING_EMULATOR=$src/tools/windows/wine-run.sh;$qt"; do
  has_arg "$expected" || fail "quillo.exe's configure lacks $expected"
done
echo "ok: build-sh-configures-against-the-folder"
echo "windows prefix checks passed"
