#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every apt-get call of the project waits for every apt and dpkg lock instead of failing at
# once while unattended upgrades or another apt-get hold one: the scripts call apt-get only
# through tools/apt-get.sh, and that waits for the package lists' lock, which apt-get's own
# DPkg::Lock::Timeout does not cover. A stand-in holds the lock of a private lists folder as
# apt does (a POSIX record lock), so nothing of the system's apt is touched.
# Usage: apt-lock.sh SOURCE_DIR
set -euo pipefail
src=$(realpath "$1")
wrapper=$src/tools/apt-get.sh
fail() { echo "FAIL: $*"; exit 1; }
cd "$src"

# No script runs apt-get itself: lines that run it, comments left out, outside the wrapper.
scripts=$(find Makefile .ci tools tests bench -type f \( -name Makefile -o -name '*.sh' -o -path .ci/run \) \
  ! -path tools/apt-get.sh ! -path tests/package/apt-lock.sh)
# shellcheck disable=SC2086 # the paths have no spaces
direct=$(grep -nHE '(^|[^-[:alnum:]_/."$])apt-get[[:space:]]' $scripts | grep -vE '^[^:]+:[0-9]+:[[:space:]]*#' || true)
[ -z "$direct" ] || fail "apt-get called without tools/apt-get.sh: $direct"
# shellcheck disable=SC2086
grep -qE 'apt-get\.sh"? +(update|install)' $scripts || fail "no call of tools/apt-get.sh found in the scripts"

work=$(mktemp -d)
holder=""
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts"
: >"$work/sources.list"
# `update` of no sources: offline, and it takes the lists' lock as it always does.
private=(-o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" -o Dir::Etc::SourceList="$work/sources.list"
  -o Dir::Etc::SourceParts="$work/parts" -o APT::Sandbox::User="$(id -un)" -q)
# Holds the lists' lock as another apt-get would, for $1 seconds; its PID in $holder.
hold_lists_lock() {
  python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "w"); fcntl.lockf(f, fcntl.LOCK_EX); print("held", flush=True); time.sleep(float(sys.argv[2]))' \
    "$work/lists/lock" "$1" >"$work/held" &
  holder=$!
  for _ in $(seq 500); do [ -s "$work/held" ] && return; sleep 0.01; done
  fail "the stand-in did not take the lock"
}

# The stand-in does keep apt-get out: without the wrapper, update fails at once.
hold_lists_lock 30
if apt-get "${private[@]}" update >"$work/out" 2>&1; then fail "apt-get ran while the stand-in held the lock"; fi
grep -q "Could not get lock" "$work/out" || fail "apt-get failed otherwise: $(cat "$work/out")"
echo "ok: plain apt-get fails while the lists' lock is held"

# Through the wrapper it waits, says so once, and runs when the lock is let go.
kill "$holder"; wait "$holder" 2>/dev/null || true
hold_lists_lock 4
"$wrapper" "${private[@]}" update >"$work/out" 2>"$work/err" || fail "the wrapper failed: $(cat "$work/err")"
kill -0 "$holder" 2>/dev/null && fail "the wrapper ran while the lock was still held"
[ "$(grep -c "waiting up to" "$work/err")" -eq 1 ] || fail "the wrapper did not say once that it waits: $(cat "$work/err")"
grep -q "Could not get lock" "$work/err" || fail "the wait does not name the lock: $(cat "$work/err")"
echo "ok: the wrapper waits for the lists' lock"

# It waits no longer than QUILLO_APT_WAIT, then fails with apt-get's own words.
hold_lists_lock 30
status=0
QUILLO_APT_WAIT=3 "$wrapper" "${private[@]}" update >"$work/out" 2>"$work/err" || status=$?
[ "$status" -ne 0 ] || fail "the wrapper succeeded while the lock was held throughout"
grep -q "^E: Could not get lock" "$work/err" || fail "the failure does not say why: $(cat "$work/err")"
kill "$holder"; wait "$holder" 2>/dev/null || true
holder=""
echo "ok: the wait ends, with apt-get's error"

# Any other failure is apt-get's own: not retried, its status and message kept.
echo "deb nowhere" >"$work/sources.list"
status=0
QUILLO_APT_WAIT=600 "$wrapper" "${private[@]}" update >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 100 ] || fail "another failure gave $status, not apt-get's 100"
grep -q "^E: Malformed" "$work/err" || fail "apt-get's message was lost: $(cat "$work/err")"
grep -q "waiting" "$work/err" && fail "the wrapper waited on a failure that is not a lock's"
echo "ok: other failures are apt-get's own"
echo "apt-get lock checks passed"
