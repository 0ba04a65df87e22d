#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The largest message Quillo reads (10 MiB in lines of 100 bytes), in the real program on a
# private X desktop (Xvfb, openbox, tint2): the time from exec to the main window's
# MapNotify and the peak memory of the start; then a reminder set a few seconds ahead
# with the keyboard, the program hidden with F2: the time from the main window's map at the
# firing (the tick) to the message window's, and the memory hidden, with the reminder up and
# after its OK. Figures only, never pass or fail.
#
# Usage: bench/large.sh BINARY            Settings: RUNS (3), MIB (10)
set -uo pipefail
here=$(dirname "$(realpath "$0")")
binary=$(realpath "$1")
runs=${RUNS:-3}
mib=${MIB:-10}
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

cc -O2 -o "$work/mapwatch" "$here/mapwatch.c" -lX11 || { echo "cannot build mapwatch (libx11-dev)" >&2; exit 1; }
for n in $(seq 170 199); do [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || break; done
export DISPLAY=:$n XDG_RUNTIME_DIR=$work/runtime LC_ALL=C.UTF-8
mkdir -m 700 "$XDG_RUNTIME_DIR"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & pids+=($!)
sleep 1
tint2 >/dev/null 2>&1 & pids+=($!)
sleep 2

mkdir "$work/dir"
awk -v total=$((mib << 20)) 'BEGIN { line = sprintf("%098d", 0); n = int(total / 100);
  for (i = 0; i < n; i++) printf "%s\r\n", line }' > "$work/dir/default.msg"
kb() { awk -v k="$2" '$1 == k {print $2}' "/proc/$1/status"; }

echo "A message of $(stat -c %s "$work/dir/default.msg") bytes; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| run | start-up to the map, ms | peak at start, MB | hidden, MB | tick to the message window's map, ms | reminder up, MB | after OK, MB | peak, MB |"
echo "|---|---|---|---|---|---|---|---|"
for r in $(seq "$runs"); do
  out=$(cd "$work/dir" && "$work/mapwatch" -q -w 438x104 -- "$binary")
  pid=$(echo "$out" | awk '/^pid/ {print $2}')
  start=$(echo "$out" | awk '/^match/ {print $2}')
  sleep 3
  startPeak=$(kb "$pid" VmHWM:)
  win=$(xdotool search --pid "$pid" --onlyvisible --name "Current time" | head -n 1)
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  sleep 0.5
  xdotool type --delay 30 "$(date -d '+5 seconds' +%H%M%S)"
  xdotool key F2
  sleep 1
  hidden=$(kb "$pid" VmRSS:)
  maps=$(timeout 10 "$work/mapwatch")
  main=$(echo "$maps" | awk '/frame 438x104/ {print $2; exit}')
  message=$(echo "$maps" | awk '/frame 527x223/ {print $2; exit}')
  up=$(kb "$pid" VmRSS:)
  sleep 5 # until the OK button is there
  xdotool search --onlyvisible --name Form2 windowactivate --sync >/dev/null 2>&1
  xdotool key Return
  sleep 2
  after=$(kb "$pid" VmRSS:)
  peak=$(kb "$pid" VmHWM:)
  awk -v r="$r" -v s="$start" -v sp="$startPeak" -v h="$hidden" -v m0="$main" -v m1="$message" -v u="$up" -v a="$after" -v p="$peak" \
    'BEGIN { printf "| %d | %.0f | %.1f | %.1f | %s | %.1f | %.1f | %.1f |\n", r, s, sp / 1024, h / 1024,
             (m0 == "" || m1 == "") ? "no map seen" : sprintf("%.0f", m1 - m0), u / 1024, a / 1024, p / 1024 }'
  kill "$pid"; wait "$pid" 2>/dev/null
done
