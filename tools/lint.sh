#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The licence of every file (reuse), then clang-format's style check, clang-tidy (configured
# in .clang-tidy), cppcheck and include-what-you-use over the program's own sources; the
# Windows sources too when the cross-built Qt is in its cache.
# Usage: tools/lint.sh BUILD_DIR   (a configured build with compile_commands.json)
#   IWYU_VERBOSE=1  also show what include-what-you-use would add, and its full lists
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
# Every file says its copyright and licence (REUSE: an SPDX line, or .reuse/dep5).
echo "reuse lint"
reuse lint --quiet || { reuse lint | sed -n '/^# MISSING/,/^# SUMMARY/p'; exit 1; }
# The house style (.clang-format; `make format` applies it).
echo "clang-format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
# The platform layer as the Linux build compiles it: its own system's folder, not Windows'.
# Windows' file operations are in core/ too: they include Windows' headers, and are checked
# with the Windows build (below).
sources=()
for f in core/*.cpp platform/*.cpp platform/unix/*.cpp platform/x11/*.cpp widgets/*.cpp forms/*.cpp app/main.cpp app/icons.cpp; do
  [ "$f" = core/fileio_windows.cpp ] || sources+=("$f")
done
echo "clang-tidy: ${#sources[@]} files"
# A file to a process, as many at once as there are cores: each file is checked on its own.
printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$(nproc)" clang-tidy -p "$build" --quiet
echo "cppcheck"
cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability --inline-suppr \
  --std=c++20 --library=qt --suppress=missingIncludeSystem \
  -I core -I platform -I widgets -I forms -I "$build/generated" \
  "${sources[@]}"

# Include-what-you-use: an #include that a file does not use fails the lint. Its wishes to
# add are only shown (IWYU_VERBOSE=1): they follow Qt's inner headers too closely to hold the
# build to. Qt's class headers (<QString>) only forward to inner ones
# (qstring.h), so a mapping made from the Qt in use tells it which names are the public ones.
qt_mapping() { # compile_commands.json -> mapping on standard output
  python3 - "$1" <<'PYTHON'
import json, os, re, sys
commands = json.load(open(sys.argv[1]))
root = None
for c in commands:
    args = c.get('arguments') or c['command'].split()
    for i, a in enumerate(args):
        path = None
        if a in ('-isystem', '-I') and i + 1 < len(args):
            path = args[i + 1]
        elif a.startswith('-isystem') or a.startswith('-I'):
            path = a[8:] if a.startswith('-isystem') else a[2:]
        if path and os.path.basename(os.path.normpath(path)) == 'QtCore':
            root = os.path.dirname(os.path.normpath(path))
            break
    if root:
        break
if not root:
    sys.exit('no Qt include folder in ' + sys.argv[1])
qt_include = re.compile(r'^\s*#\s*include\s*[<"](?:(Qt\w+)/)?(\w[\w.+-]*\.h)[">]', re.M)
forwarders, includers = {}, {}
for module in sorted(os.listdir(root)):
    folder = os.path.join(root, module)
    if not module.startswith('Qt') or not os.path.isdir(folder):
        continue
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue
        with open(path, errors='replace') as f:
            text = f.read()
        for m in qt_include.finditer(text):
            key = (m[1] or module, m[2])
            if name.endswith('.h'):
                includers.setdefault(key, set()).add((module, name))
            elif '.' not in name and name != module:
                forwarders.setdefault(key, set()).add('<%s>' % name)
def public(key, seen):
    if key in forwarders:
        return forwarders[key]
    # No public name of its own: every public header that brings it in, however deep.
    found, todo = set(), [key]
    while todo:
        for parent in includers.get(todo.pop(), ()):
            if parent not in seen:
                seen.add(parent)
                found |= forwarders.get(parent, set())
                todo.append(parent)
    return found
print('[')
for module in sorted(os.listdir(root)):
    folder = os.path.join(root, module)
    if not module.startswith('Qt') or not os.path.isdir(folder):
        continue
    # <qt_windows.h> is Qt's way to <windows.h>, for its users too (tools/iwyu.imp).
    for name in sorted(n for n in os.listdir(folder) if n.endswith('.h') and n != 'qt_windows.h'):
        for target in sorted(public((module, name), {(module, name)})):
            for spelling in (name, module + '/' + name):
                print('  { include: ["<%s>", "private", "%s", "public"] },' % (spelling, target))
# The class a Qt header is named after comes from that header, even where another public
# header reaches the same file (<QDate> and <QTime> are both qdatetime.h).
for name in sorted({n[1:-1] for names in forwarders.values() for n in names}):
    if re.fullmatch(r'Q[A-Z]\w*', name):
        print('  { symbol: ["%s", "private", "<%s>", "public"] },' % (name, name))
print(']')
PYTHON
}
iwyu_check() { # BUILD_DIR [CLANG_ARG...] -- SOURCE...
  local dir args=() report
  dir=$(cd "$1" && pwd) # iwyu_tool runs each compile in its own folder
  shift
  while [ "$1" != -- ]; do args+=("$1"); shift; done
  shift
  qt_mapping "$dir/compile_commands.json" >"$dir/iwyu-qt.imp"
  report=$(iwyu_tool -j "$(nproc)" -p "$dir" "$@" -- -Xiwyu --mapping_file="$dir/iwyu-qt.imp" \
    -Xiwyu --mapping_file="$PWD/tools/iwyu.imp" -Xiwyu --no_fwd_decls -Xiwyu --cxx17ns "${args[@]}" 2>&1) || true
  [ "${IWYU_VERBOSE:-0}" = 1 ] && printf '%s\n' "$report"
  # A file that did not parse has no verdict: that is a failure too.
  if grep -E '^[^ ]+:[0-9]+:[0-9]+: (fatal )?error:' <<<"$report"; then return 1; fi
  # Every file has a verdict, or include-what-you-use did not finish it.
  local file missing=0
  for file in "$@"; do
    if ! grep -qxF -e "$PWD/$file should remove these lines:" -e "($PWD/$file has correct #includes/fwd-decls)" <<<"$report"; then
      echo "include-what-you-use gave no verdict on $file"
      missing=1
    fi
  done
  if [ "$missing" = 1 ]; then
    [ "${IWYU_VERBOSE:-0}" = 1 ] || printf '%s\n' "$report"
    return 1
  fi
  # "FILE should remove these lines:" and its "- #include ..." lines, one finding a line.
  # Its word on forward declarations is left out: told not to suggest them (so that it never
  # trades a header's include for one), it would replace the ones we keep with includes.
  awk '/ should remove these lines:$/ {file = $1; next} /^$/ {file = ""} file && /^- #include / {print file ": " substr($0, 3)}' \
    <<<"$report" | sed "s|^$PWD/||" | sort -u >"$dir/iwyu-unused.txt"
  if [ -s "$dir/iwyu-unused.txt" ]; then
    echo "unused includes:"
    cat "$dir/iwyu-unused.txt"
    return 1
  fi
}
echo "include-what-you-use: ${#sources[@]} files"
status=0
iwyu_check "$build" -- "${sources[@]}" || status=1

# The Windows sources, as the cross build compiles them: a configure against the cross-built
# Qt gives their compile commands. That Qt takes an hour to build, so without it in its cache
# (tools/windows/qt.sh) they are left out, and the lint says so.
windows_sources=(platform/windows/*.cpp core/fileio_windows.cpp)
cross_cxx=x86_64-w64-mingw32-g++-posix
if qt=$(QUILLO_WINDOWS_CHECK=1 tools/windows/qt.sh) && command -v "$cross_cxx" >/dev/null; then
  echo "include-what-you-use: ${#windows_sources[@]} Windows files against $qt"
  cross="$build/iwyu-windows"
  # The preset's Ninja: with Make, CMake hands a MinGW compiler its include folders in a
  # response file, which include-what-you-use does not read.
  cmake --preset windows -B "$cross" -Wno-dev -DCMAKE_PREFIX_PATH="$qt" -DCMAKE_FIND_ROOT_PATH="$qt" \
    -DQUILLO_ICONS_DIR="$(cd "$build" && pwd)/icons" -DBUILD_TESTING=OFF >/dev/null
  # Clang parses them as MinGW does, with MinGW's C++ library and Windows headers in place of
  # its own search path (which would find Linux's); its own built-in headers stay.
  windows_args=(--target=x86_64-w64-mingw32 -nostdinc)
  mapfile -t gcc_dirs < <("$cross_cxx" -x c++ -E -v - </dev/null 2>&1 |
    sed -n '/^#include <\.\.\.> search starts here:$/,/^End of search list\.$/s/^ //p')
  for d in "${gcc_dirs[@]}"; do
    case $d in */include/c++*) windows_args+=(-isystem "$(realpath "$d")") ;; esac
  done
  # (It prints its resource folder, then fails for want of a source.)
  resources=$(include-what-you-use -print-resource-dir 2>/dev/null) || true
  windows_args+=(-isystem "$resources/include")
  for d in "${gcc_dirs[@]}"; do
    case $d in */x86_64-w64-mingw32/include) windows_args+=(-isystem "$(realpath "$d")") ;; esac
  done
  iwyu_check "$cross" "${windows_args[@]}" -- "${windows_sources[@]}" || status=1
else
  echo "include-what-you-use: Windows files skipped: no cross-built Qt (tools/windows/qt.sh builds it)"
fi
[ "$status" = 0 ]

echo "lint clean"
