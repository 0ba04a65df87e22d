#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the README's test command, `make test`, on a new machine: a minimal Debian root of
# the release asked (bookworm, Debian 12, unless told; or trixie, Debian 13) with only
# `make` and `git` added, holding a clean clone of the current commit. Proves that the
# project installs everything it needs itself on that release; then installs the Debian
# package that the run built there, uses it as a user would and removes it.
#   Usage: tools/test-fresh.sh [RELEASE]
#
# The root runs in a private mount namespace (its /proc, /sys, /dev and a private /tmp are
# never seen outside it) and is deleted afterwards. The bare root (debootstrap plus make and
# git, nothing of the project's) is kept as a tarball in QUILLO_FRESH_CACHE between runs.
# Needs root (debootstrap, chroot, unshare).
set -euo pipefail
here=$(dirname "$0")
src=$(git -C "$here/.." rev-parse --show-toplevel)
# shellcheck source=tools/debian-releases.sh
. "$here/debian-releases.sh"
release=${1:-bookworm}
name=$(debian_name "$release") \
  || { echo "test-fresh: no such release here: $release (${debian_releases[*]})" >&2; exit 2; }
cache=${QUILLO_FRESH_CACHE:-/var/cache/quillo-fresh}
keep_days=${QUILLO_FRESH_KEEP_DAYS:-7}
[ "$(id -u)" -eq 0 ] || { echo "test-fresh: needs root (debootstrap, chroot, unshare)" >&2; exit 2; }

# The machine's own Debian mirrors, named for the release asked.
sources=$(mktemp -d)
trap 'rm -rf "$sources"' EXIT
mirror=$("$here/debian-sources.sh" "$release" "$sources")

bare=$cache/$release-minbase.tar
if [ -f "$bare" ] && [ -z "$(find "$bare" -mtime +"$keep_days")" ]; then
  echo "test-fresh: bare $name root from $bare"
else
  command -v debootstrap >/dev/null || "$here/apt-get.sh" install -y -qq debootstrap
  echo "test-fresh: making a bare $name root from $mirror"
  mkdir -p "$cache"
  tmp=$(mktemp -d /var/tmp/quillo-bare.XXXXXX)
  trap 'rm -rf "$tmp" "$sources"' EXIT
  debootstrap --variant=minbase --include=make,git "$release" "$tmp" "$mirror" >"$tmp.log" 2>&1 \
    || { tail -n 30 "$tmp.log"; rm -f "$tmp.log"; exit 1; }
  rm -f "$tmp.log"
  chmod 755 "$tmp" # a machine's / is open to every user; mktemp made it the owner's only
  tar -C "$tmp" -cf "$bare.new" . && mv "$bare.new" "$bare"
  rm -rf "$tmp"
fi

work=$(mktemp -d /var/tmp/quillo-fresh.XXXXXX)
trap 'rm -rf "$work" "$sources"' EXIT
root=$work/root
mkdir "$root"
tar -C "$root" -xf "$bare"
chmod 755 "$root"
rm -f "$root"/etc/apt/sources.list
rm -f "$root"/etc/apt/sources.list.d/*
cp -a "$sources/." "$root/etc/apt/"
# The machine's own apt settings (a proxy, say), not those of its packages: a package's
# file belongs to the release it came with, and dpkg would ask what to do with one of
# another release's.
for f in /etc/apt/apt.conf.d/*; do
  if [ -f "$f" ] && ! dpkg-query -S "$f" >/dev/null 2>&1; then cp -a "$f" "$root/etc/apt/apt.conf.d/"; fi
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
commit=$(git -C "$src" rev-parse HEAD)
git clone -q --no-hardlinks "$src" "$root/src"
git -C "$root/src" checkout -q --detach "$commit"
echo "test-fresh: make test on $name at $(git -C "$root/src" log -1 --format='%h %s')"

# The compiler cache is this machine's (make exports CCACHE_DIR), lent to the root where its
# own Makefile looks for it: a cache hands back only what the root's own compiler would make
# of the same sources and headers, and compiles whatever differs. CCACHE_DISABLE=1 leaves
# it out.
ccache_dir=${CCACHE_DIR:-}
if [ -n "$ccache_dir" ] && [ -z "${CCACHE_DISABLE:-}" ]; then
  mkdir -p "$ccache_dir" "$root/var/cache/quillo-ccache"
else
  ccache_dir=
fi

# Only what a new machine's shell would have: no variables of ours leak in but CI's. After
# the README's test command, the package that it built is installed there, used from the
# desktop menu's command, removed and purged (tests/package/install.sh).
unshare --mount --propagation private bash -euo pipefail -c '
  root=$1 ccache_dir=$2
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  [ -z "$ccache_dir" ] || mount --bind "$ccache_dir" "$root/var/cache/quillo-ccache"
  exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb ${CI:+CI=$CI} \
    ${CCACHE_NOHASHDIR:+CCACHE_NOHASHDIR=$CCACHE_NOHASHDIR} \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -euo pipefail -c "cd /src && make test && tests/package/install.sh build/package/quillo_*.deb build/tests/tst_installed"
' test-fresh "$root" "$ccache_dir"
echo "test-fresh: passed on $name"
