#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user meets it, on a machine the test may change (the new Debian
# root of `make test-fresh`, never a developer's own): installed with apt; on a private
# desktop, started by an ordinary user with the desktop menu's command, its help page opened
# with F1 and the message saved with F4 (tst_installed); then removed and purged, which
# leaves no file of the package's behind and the user's message where it was.
# Usage: install.sh PACKAGE.deb TST_INSTALLED   (as root)
set -euo pipefail
deb=$(realpath "$1")
desktop_test=$(realpath "$2")
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "install.sh installs a package: run it as root, on a machine of its own"
apt_get_sh=$(realpath "$(dirname "$0")/../../tools/apt-get.sh")
apt_get() { "$apt_get_sh" -y -qq "$@"; }
status() { dpkg-query -W -f='${db:Status-Abbrev}' quillo 2>/dev/null || true; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
home=$work/home
mkdir "$home"
chown 65534:65534 "$home"

apt_get install "$deb" >/dev/null
[ "$(status)" = "ii " ] || fail "the package did not install: $(status)"
mapfile -t paths < <(dpkg-query -L quillo)
echo "ok: installed, ${#paths[@]} paths"

QUILLO_BINARY=/usr/bin/quillo QUILLO_INSTALLED_HOME=$home "$desktop_test" || fail "the installed program on the desktop"
kept=$home/.local/share/quillo/default.msg

apt_get remove quillo >/dev/null
[ "$(status)" != "ii " ] || fail "the package is still installed"
for f in "${paths[@]}"; do
  if [ -L "$f" ] || { [ -e "$f" ] && [ ! -d "$f" ]; }; then fail "removed, the package left $f"; fi
done
# With no configuration files, a removed package is gone from dpkg's records already; a purge
# must still leave nothing.
dpkg --purge quillo >/dev/null
case $(status) in "" | "un "*) ;; *) fail "purged, dpkg still has quillo as \"$(status)\"" ;; esac
for d in /usr/share/quillo /usr/libexec/quillo /usr/share/doc/quillo; do
  [ ! -e "$d" ] || fail "purged, the package left $d"
done
grep -q "from the menu" "$kept" || fail "removing the package took the user's message"
echo "ok: removed and purged; nothing left but the user's message"
echo "install checks passed"
