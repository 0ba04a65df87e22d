#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# make package: the Debian package, built the Debian way (dpkg-buildpackage: debhelper's dh
# with its CMake build system and Debian's default build flags) from a clean copy of this
# tree, so that nothing of a development build gets in. The packages, their .changes and
# .buildinfo land in OUT; the path of the program's .deb is printed on standard output,
# everything else goes to standard error.
# Usage: tools/package.sh OUT
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -SVersion)
arch=$(dpkg --print-architecture)
tree=$out/quillo-$version

# The files git knows (tracked, and new ones it does not ignore), as the working tree has
# them: no build folder, nothing ignored.
rm -rf "$tree"
mkdir -p "$tree"
(cd "$src" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi; done |
  tar --null -T - -cf -) | tar -xf - -C "$tree"

rm -f "$out"/quillo*_"$version"_*.deb "$out"/quillo_"$version"_*.changes "$out"/quillo_"$version"_*.buildinfo
# -b: the binary packages alone (the tree is the source); -us -uc: nothing to sign here.
(cd "$tree" && dpkg-buildpackage -us -uc -b -J"${JOBS:-$(nproc)}") >&2
deb=$out/quillo_${version}_$arch.deb
[ -f "$deb" ] || { echo "package: dpkg-buildpackage made no $deb" >&2; exit 1; }
echo "$deb"
