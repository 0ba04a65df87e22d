#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What programs cost hidden in the notification area, measured side by side: each program
# gets a private X desktop of its own (Xvfb, openbox, tint2), all run at the same time so
# that the machine's load hits them alike, each is hidden with F2 and then left alone.
# Figures only: the program's CPU time and context switches, and its X server's, window
# manager's and panel's CPU time, from the scheduler, over IDLE seconds, REPEATS times.
#
# Usage: bench/idle.sh "NAME=COMMAND [ARGS]" ...
#   e.g. bench/idle.sh "before=/tmp/quillo-old" "after=build-bench/quillo" \
#        "reference=build-bench/bench_reference"
# Settings: IDLE (600 s), REPEATS (1), SETTLE (10 s after hiding)
set -uo pipefail
idle=${IDLE:-600}
repeats=${REPEATS:-1}
settle=${SETTLE:-10}
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# All of a process's threads: Qt reads the X connection on a thread of its own.
cpu_ms() { cat "/proc/$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.1f", s / 1e6}'; }
switches() { cat "/proc/$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s + 0}'; }
free_display() {
  for n in $(seq 200 260); do
    [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || [ -e "$work/taken.$n" ] || { touch "$work/taken.$n"; echo "$n"; return; }
  done
}

declare -A display server wm panel program
names=()
for spec in "$@"; do
  name=${spec%%=*}; cmd=${spec#*=}; names+=("$name")
  n=$(free_display); display[$name]=:$n
  export DISPLAY=:$n XDG_RUNTIME_DIR=$work/runtime.$name LC_ALL=C.UTF-8
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & server[$name]=$!; pids+=($!)
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 & wm[$name]=$!; pids+=($!)
  sleep 1
  tint2 >/dev/null 2>&1 & panel[$name]=$!; pids+=($!)
  sleep 2
  dir=$work/dir.$name; mkdir "$dir"; printf ' New message' > "$dir/default.msg"
  # shellcheck disable=SC2086
  (cd "$dir" && exec $cmd) >/dev/null 2>&1 & program[$name]=$!; pids+=($!)
done
sleep 3
for name in "${names[@]}"; do
  export DISPLAY=${display[$name]}
  win=$(xdotool search --all --pid "${program[$name]}" --onlyvisible --name '.' 2>/dev/null | while read -r w; do
          [ "$(xdotool getwindowgeometry "$w" | awk '/Geometry/ {print $2}')" = 438x104 ] && echo "$w"; done | head -n 1)
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  xdotool key F2
done
sleep "$settle"

echo "Hidden in the tray, all side by side, ${idle} s each time; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| program | repeat | CPU ms | X+WM+panel ms | context switches |"
echo "|---|---|---|---|---|"
for r in $(seq "$repeats"); do
  declare -A c0 x0 s0
  for name in "${names[@]}"; do
    c0[$name]=$(cpu_ms "${program[$name]}")
    x0[$name]=$(awk -v a="$(cpu_ms "${server[$name]}")" -v b="$(cpu_ms "${wm[$name]}")" -v c="$(cpu_ms "${panel[$name]}")" 'BEGIN {print a + b + c}')
    s0[$name]=$(switches "${program[$name]}")
  done
  sleep "$idle"
  for name in "${names[@]}"; do
    c1=$(cpu_ms "${program[$name]}")
    x1=$(awk -v a="$(cpu_ms "${server[$name]}")" -v b="$(cpu_ms "${wm[$name]}")" -v c="$(cpu_ms "${panel[$name]}")" 'BEGIN {print a + b + c}')
    s1=$(switches "${program[$name]}")
    awk -v n="$name" -v r="$r" -v c="$(awk -v a="$c1" -v b="${c0[$name]}" 'BEGIN {print a - b}')" \
        -v x="$(awk -v a="$x1" -v b="${x0[$name]}" 'BEGIN {print a - b}')" -v s="$((s1 - ${s0[$name]}))" \
        'BEGIN {printf "| %s | %d | %.1f | %.1f | %d |\n", n, r, c, x, s}'
  done
done
echo "load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
