#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Side-by-side figures of Quillo, a minimal Qt tray program with the same window and the
# same per-second work (the reference) and, where Debian has them, other reminders, all on
# one private X display with openbox and tint2. Figures only, never pass or fail.
#
# Start-up is exec to the MapNotify of the program's main window, as the X server reports
# it to bench/mapwatch (no polling): Quillo's and the reference's 438 x 104 window, the
# "Alarms" window of alarm-clock-applet, the "Clocks" window of GNOME Clocks. Start-ups are
# interleaved, the order turning each pair so that no program always meets a colder
# machine; ratios are taken pair by pair, and the whole series is repeated RUNS times to
# show how much a whole run's median moves.
#
# Usage: bench/desktop.sh BUILD_DIR          (Release build with quillo and bench_reference)
# Settings: PAIRS (30 start-ups of each program per run), RUNS (3), FIRINGS (5 reminders
#           timed), SETTLE (20 s before reading memory), IDLE (60 s for each idle figure),
#           PEERS ("alarm-clock-applet gnome-clocks"; empty for none).
#           QUICK=1 is the short form: 8 pairs, 1 run, 2 firings, 20 s idle, no peers.
set -uo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "$1")
if [ -n "${QUICK:-}" ]; then
  : "${PAIRS:=8}" "${RUNS:=1}" "${FIRINGS:=2}" "${SETTLE:=5}" "${IDLE:=20}" "${PEERS=}"
fi
pairs=${PAIRS:-30}
runs=${RUNS:-3}
firings=${FIRINGS:-5}
settle=${SETTLE:-20}
idle=${IDLE:-60}
peers=${PEERS-alarm-clock-applet gnome-clocks}
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

mapwatch=$build/mapwatch
cc -O2 -o "$mapwatch" "$here/mapwatch.c" -lX11 || { echo "cannot build mapwatch (libx11-dev)" >&2; exit 1; }

for n in $(seq 120 160); do [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || break; done
export DISPLAY=:$n XDG_RUNTIME_DIR=$work/runtime LC_ALL=C.UTF-8
mkdir -m 700 "$XDG_RUNTIME_DIR"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!; pids+=($xvfb)
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & wm=$!; pids+=($wm)
sleep 1
tint2 >/dev/null 2>&1 & panel=$!; pids+=($panel)
sleep 2

# CPU time in ms (scheduler run time, to the nanosecond) and context switches of a process.
cpu_ms() { awk '{printf "%.1f", $1 / 1e6}' "/proc/$1/schedstat" 2>/dev/null || echo 0; }
switches() { awk '/ctxt_switches/ {s += $2} END {print s + 0}' "/proc/$1/status" 2>/dev/null || echo 0; }
rss_kb() { awk '/VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
load() { cut -d' ' -f1 /proc/loadavg; }
stop() { kill "$1" 2>/dev/null; for _ in $(seq 200); do kill -0 "$1" 2>/dev/null || return; sleep 0.02; done; kill -9 "$1" 2>/dev/null; }

# Installs a peer when Debian has it; says so when it does not.
available_peers=()
for peer in $peers; do
  if command -v "$peer" >/dev/null 2>&1 || { "$here/../tools/apt-get.sh" install -y -qq --no-install-recommends "$peer" >/dev/null 2>&1 && command -v "$peer" >/dev/null 2>&1; }; then
    available_peers+=("$peer")
  else
    echo "note: $peer could not be installed here; left out" >&2
  fi
done
# The main window each program is timed by.
window_of() {
  case $1 in
    alarm-clock-applet) echo "-n Alarms" ;;  # its alarm list, shown at start with no alarms set
    gnome-clocks) echo "-n Clocks" ;;
    *) echo "-w 438x104" ;;
  esac
}
command_of() {
  case $1 in
    quillo) echo "$build/quillo" ;;
    reference) echo "$build/bench_reference" ;;
    *) echo "$1" ;;
  esac
}

# start NAME: starts the program in a fresh folder and waits for its main window's map;
# sets $pid and $startup (ms), or leaves $startup empty.
start() {
  local dir; dir=$(mktemp -d -p "$work")
  printf ' New message' > "$dir/default.msg"
  local out; out=$(cd "$dir" && "$mapwatch" -q -t 30 $(window_of "$1") -- $(command_of "$1") 2>/dev/null)
  pid=$(awk '/^pid/ {print $2}' <<<"$out")
  startup=$(awk '/^match/ {print $2}' <<<"$out")
}

results=$work/results.txt
: > "$results"
programs=(quillo reference "${available_peers[@]}")
count=${#programs[@]}
for run in $(seq "$runs"); do
  echo "start-up run $run of $runs ($pairs pairs), load $(load)" >&2
  for pair in $(seq "$pairs"); do
    for k in $(seq 0 $((count - 1))); do
      name=${programs[$(( (pair + run + k) % count ))]}
      start "$name"
      stop "$pid"
      [ -n "$startup" ] && echo "startup $run $pair $name $startup $(load)" >> "$results"
      sleep 0.3
    done
  done
done

# Time to the message window: the picker is set through the keyboard a few seconds ahead,
# the program hidden with F2; from the start of the set second to the message window's map.
for f in $(seq "$firings"); do
  echo "firing $f of $firings" >&2
  start quillo
  [ -z "$startup" ] && { stop "$pid"; continue; }
  win=$(xdotool search --all --pid "$pid" --name '^Current time|^Form1$' 2>/dev/null | head -n 1)
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  sleep 0.5
  at=$(( $(date +%s) + 4 ))
  xdotool type --delay 40 "$(date -d "@$at" +%H%M%S)"
  xdotool key F2
  out=$("$mapwatch" -q -t 15 -w 527x223 2>/dev/null)
  mapped=$(awk '/^match/ {print $3}' <<<"$out")
  [ -n "$mapped" ] && echo "firing $f $(( mapped - at * 1000 )) $(load)" >> "$results"
  stop "$pid"
done

# Memory and idle cost, shown and hidden in the notification area (F2, where the program
# has it): the program's CPU time and context switches, and the X server's, window
# manager's and panel's CPU time, all from the scheduler.
sample() {
  printf -v "$2" '%s' "$(cpu_ms "$1")"
  printf -v "$3" '%s' "$(awk -v a="$(cpu_ms "$xvfb")" -v b="$(cpu_ms "$wm")" -v c="$(cpu_ms "$panel")" 'BEGIN {printf "%.1f", a + b + c}')"
  printf -v "$4" '%s' "$(switches "$1")"
}
idle_figures() {
  local c0 x0 s0 c1 x1 s1
  sample "$1" c0 x0 s0; sleep "$idle"; sample "$1" c1 x1 s1
  awk -v c0="$c0" -v c1="$c1" -v x0="$x0" -v x1="$x1" 'BEGIN {printf "%.1f %.1f", c1 - c0, x1 - x0}'
  echo " $((s1 - s0))"
}
for run in $(seq "$runs"); do
  for k in $(seq 0 $((count - 1))); do
    name=${programs[$(( (run + k) % count ))]}
    echo "idle: $name, run $run of $runs" >&2
    start "$name"
    [ -z "$startup" ] && { stop "$pid"; continue; }
    sleep "$settle"
    rss=$(rss_kb "$pid")
    shown=$(idle_figures "$pid")
    hidden="- - -"
    if [ "$name" = quillo ] || [ "$name" = reference ]; then
      win=$(xdotool search --all --pid "$pid" --onlyvisible --name '.' 2>/dev/null | while read -r w; do
              [ "$(xdotool getwindowgeometry "$w" | awk '/Geometry/ {print $2}')" = 438x104 ] && echo "$w"; done | head -n 1)
      xdotool windowactivate --sync "$win" >/dev/null 2>&1
      xdotool key F2
      sleep 2
      hidden=$(idle_figures "$pid")
    fi
    echo "idle $run $name $rss $shown $hidden $(load)" >> "$results"
    stop "$pid"
  done
done

python3 "$here/report.py" "$results" "$pairs" "$runs" "$settle" "$idle"
