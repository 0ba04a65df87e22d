#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every apt-get call in the Makefile and the scripts waits for the dpkg lock
# (-o DPkg::Lock::Timeout=...) instead of failing at once while unattended upgrades hold it.
# Usage: apt-lock.sh SOURCE_DIR
set -euo pipefail
cd "$1"
scripts=$(find Makefile .ci tools tests bench -type f \( -name Makefile -o -name '*.sh' -o -path .ci/run \) \
  ! -path tests/package/apt-lock.sh)
# Lines that run apt-get, comments left out; an apt-get call spans one line here.
# shellcheck disable=SC2086 # the paths have no spaces
calls=$(grep -nHE '(^|[^-[:alnum:]_/])apt-get[[:space:]]' $scripts | grep -vE '^[^:]+:[0-9]+:[[:space:]]*#' || true)
[ -n "$calls" ] || { echo "FAIL: no apt-get call found in the scripts"; exit 1; }
missing=$(grep -v 'DPkg::Lock::Timeout=' <<<"$calls" || true)
[ -z "$missing" ] || { printf 'FAIL: apt-get without DPkg::Lock::Timeout: %s\n' "$missing"; exit 1; }
echo "apt-get lock checks passed: $(wc -l <<<"$calls") calls"
