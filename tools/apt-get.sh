#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# apt-get for the project's scripts: waits for another package manager instead of failing.
# apt-get's own DPkg::Lock::Timeout covers only dpkg's locks; the package lists' lock that
# `update` takes and the download cache's lock fail at once while unattended upgrades or
# another apt-get hold them. Those failures are retried until QUILLO_APT_WAIT seconds (10
# minutes) have passed; any other failure is apt-get's own and ends here.
#   Usage: tools/apt-get.sh ARGUMENTS...   (as root, or through sudo)
set -uo pipefail
export DEBIAN_FRONTEND=noninteractive
wait_s="${QUILLO_APT_WAIT:-600}"
deadline=$((SECONDS + wait_s))
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
told=0
while :; do
  apt-get -o DPkg::Lock::Timeout="$wait_s" "$@" 2>"$errors"
  status=$?
  if [ $status -ne 0 ] && grep -qE '^E: (Could not get lock|Unable to lock)' "$errors" && [ $SECONDS -lt $deadline ]; then
    if [ $told -eq 0 ]; then
      echo "apt-get: waiting up to $wait_s seconds for another package manager: $(sed -n 's/^E: //p' "$errors" | head -n1)" >&2
      told=1
    fi
    sleep 2
    continue
  fi
  cat "$errors" >&2
  exit $status
done
