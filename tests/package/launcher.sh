#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop menu's launcher keeps the help link in the user's folder pointing at its
# own installation's help, whatever an earlier installation left there.
# Usage: launcher.sh SOURCE_DIR
set -euo pipefail
src=$1
fail() { echo "FAIL: $*"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
help=$tmp/usr/share/quillo/help
other=$tmp/home-install/share/quillo/help
mkdir -p "$help" "$other"
echo ours > "$help/index.html"
echo theirs > "$other/index.html"
# The program only says where it was started.
printf '#!/bin/sh\npwd > "$HOME/started-in"\n' > "$tmp/quillo"
chmod +x "$tmp/quillo"
sed -e "s#@QUILLO_HELP_DIR@#$help#" -e "s#@QUILLO_BINARY@#$tmp/quillo#" \
    "$src/app/linux/quillo-launch.in" > "$tmp/quillo-launch"
chmod +x "$tmp/quillo-launch"

# Each case: what `help` is before the start, and what it must be after.
check() {
  local name=$1 before=$2 expect=$3
  local home=$tmp/home-$name
  local link=$home/.local/share/quillo/help
  mkdir -p "$home/.local/share/quillo"
  case $before in
    none) ;;
    ours) ln -s "$help" "$link" ;;
    dangling) ln -s "$tmp/removed/share/quillo/help" "$link" ;;
    other) ln -s "$other" "$link" ;;
    folder) mkdir "$link"; echo mine > "$link/index.html" ;;
  esac
  HOME=$home XDG_DATA_HOME= "$tmp/quillo-launch" || fail "$name: the launcher failed"
  [ "$(cat "$home/started-in")" = "$home/.local/share/quillo" ] || fail "$name: started in $(cat "$home/started-in")"
  case $expect in
    ours) [ -L "$link" ] && [ "$(readlink "$link")" = "$help" ] || fail "$name: help is $(readlink "$link" || echo 'no link')"
          [ "$(cat "$link/index.html")" = ours ] || fail "$name: not our help page" ;;
    folder) [ ! -L "$link" ] && [ "$(cat "$link/index.html")" = mine ] || fail "$name: the user's own folder was replaced" ;;
  esac
  [ -z "$(find "$home/.local/share/quillo" -name '.help.*')" ] || fail "$name: a temporary link was left behind"
  echo "ok: $name"
}

check first-start-makes-the-link none ours
check a-correct-link-stays ours ours
check a-dangling-link-is-repaired dangling ours
check a-link-to-another-installation-is-repaired other ours
check a-folder-of-the-users-own-stays folder folder

# XDG_DATA_HOME, where set, is the folder.
home=$tmp/home-xdg
mkdir -p "$home"
HOME=$home XDG_DATA_HOME=$home/data "$tmp/quillo-launch"
[ "$(cat "$home/started-in")" = "$home/data/quillo" ] && [ "$(readlink "$home/data/quillo/help")" = "$help" ] \
  || fail "XDG_DATA_HOME is not the folder"
echo "launcher checks passed"
