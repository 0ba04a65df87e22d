#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes apt's sources for a Debian release into a folder, laid out as /etc/apt is: the
# Debian mirrors this machine is set up with (its main archive, updates, security), with the
# machine's own release name swapped for the one asked, as an upgrade would swap it.
# Prints the main archive's address.
#   Usage: tools/debian-sources.sh RELEASE FOLDER    (RELEASE: bookworm, trixie, ...)
set -euo pipefail
release=$1
out=$2
current=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$current" ] || { echo "debian-sources: /etc/os-release names no release" >&2; exit 2; }

sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && grep -qE '^[^#]*(URIs:|deb ).*/debian/?( |$)' "$f" && sources+=("$f")
done
[ ${#sources[@]} -gt 0 ] || { echo "debian-sources: no Debian mirror configured in /etc/apt" >&2; exit 2; }
mirror=$(sed -nE 's|^URIs:[[:space:]]*([^[:space:]]*/debian)/?$|\1|p; s|^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]*/debian)/?[[:space:]].*|\2|p' \
  "${sources[@]}" | head -n 1)
[ -n "$mirror" ] || { echo "debian-sources: cannot read the Debian mirror" >&2; exit 2; }

mkdir -p "$out/sources.list.d"
for f in "${sources[@]}"; do
  case $f in
    /etc/apt/sources.list) target=$out/sources.list ;;
    *) target=$out/sources.list.d/$(basename "$f") ;;
  esac
  # Only the suite names change (bookworm, bookworm-updates, bookworm-security): the words
  # on the lines that name suites, never an address.
  sed -E "/^[[:space:]]*(Suites:|deb[[:space:]])/ s/\\b$current\\b/$release/g" "$f" >"$target"
done
echo "$mirror"
