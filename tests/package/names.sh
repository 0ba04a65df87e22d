#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every package name the Makefile installs is in the package lists of each Debian release
# the project is made for, and all of them install together there: a new machine of either
# release would otherwise stop at its first `make`. Each release's lists are fetched from
# this machine's mirror into a folder of the test's own, so the machine's apt is untouched.
# Usage: names.sh SOURCE_DIR
set -euo pipefail
src=$1
# shellcheck source=tools/debian-releases.sh
. "$src/tools/debian-releases.sh"
names=$(make -s -C "$src" print-packages | sort -u)
[ -n "$names" ] || { echo "FAIL: the Makefile lists no packages"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for release in "${debian_releases[@]}"; do
  dir=$work/$release
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
  "$src/tools/debian-sources.sh" "$release" "$dir/etc" >/dev/null
  : >"$dir/status" # nothing installed: every dependency has to come from the release
  apt=(-o "Dir::Etc::SourceList=$dir/etc/sources.list" -o "Dir::Etc::SourceParts=$dir/etc/sources.list.d"
    -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache" -o "Dir::State::status=$dir/status"
    -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
  if ! "$src/tools/apt-get.sh" "${apt[@]}" update -qq >"$dir/update.log" 2>&1; then
    echo "FAIL: $release: cannot read its package lists from the mirror:"
    sed 's/^/  /' "$dir/update.log"
    failed=1
    continue
  fi
  # Real packages only: a name that something else merely provides is no name to install.
  missing=$(comm -23 <(echo "$names") <(apt-cache "${apt[@]}" dumpavail | sed -n 's/^Package: //p' | sort -u))
  if [ -n "$missing" ]; then
    echo "FAIL: $release has no package" $missing
    failed=1
    continue
  fi
  # All at once, as `make test` installs them: names that exist but conflict, or need
  # something the release lacks, fail here.
  # shellcheck disable=SC2086 # one name a word
  if ! "$src/tools/apt-get.sh" "${apt[@]}" install -s -qq --no-install-recommends $names >"$dir/install.log" 2>&1; then
    echo "FAIL: $release: the packages do not install together:"
    grep -E '^(E:| )' "$dir/install.log" | sed 's/^/  /' | head -n 20
    failed=1
    continue
  fi
  echo "ok: $release has all $(wc -w <<<"$names") packages, and they install together"
done
exit $failed
