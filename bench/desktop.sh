#!/usr/bin/env bash
# Side-by-side figures of Quillo, a minimal Qt tray program doing the same per-second
# work (the reference) and, where Debian has them, other reminders, all on one private
# X display with openbox and tint2. Runs are interleaved (A B A B ...) so that the
# machine's drift hits every program alike; medians, ranges and pair-by-pair ratios.
#
# Usage: bench/desktop.sh BUILD_DIR          (Release build with quillo and bench_reference)
# Settings: RUNS (5), SETTLE (20 s before reading memory), IDLE (60 s for each idle figure),
#           PEERS ("alarm-clock-applet gnome-clocks"; empty for none)
set -uo pipefail
build=$(realpath "$1")
runs=${RUNS:-5}
settle=${SETTLE:-20}
idle=${IDLE:-60}
peers=${PEERS-alarm-clock-applet gnome-clocks}
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

for n in $(seq 120 160); do [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || break; done
export DISPLAY=:$n XDG_RUNTIME_DIR=$work/runtime LC_ALL=C.UTF-8
mkdir -m 700 "$XDG_RUNTIME_DIR"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!; pids+=($xvfb)
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & pids+=($!)
sleep 1
tint2 >/dev/null 2>&1 & panel=$!; pids+=($panel)
sleep 2

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
switches() { awk '/ctxt_switches/ {s += $2} END {print s + 0}' "/proc/$1/status" 2>/dev/null || echo 0; }
rss_kb() { awk '/VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)
now_ms() { date +%s%3N; }

# Installs a peer when Debian has it; says so when it does not.
available_peers=()
for peer in $peers; do
  if command -v "$peer" >/dev/null 2>&1 || { apt-get install -y -qq --no-install-recommends "$peer" >/dev/null 2>&1 && command -v "$peer" >/dev/null 2>&1; }; then
    available_peers+=("$peer")
  else
    echo "note: $peer could not be installed here; left out" >&2
  fi
done

# Reads the program's CPU ticks, the X server's and panel's, and the program's context
# switches, into the named variables.
sample() {
  local pid=$1
  printf -v "$2" '%s' "$(cpu_ticks "$pid")"
  printf -v "$3" '%s' "$(( $(cpu_ticks "$xvfb") + $(cpu_ticks "$panel") ))"
  printf -v "$4" '%s' "$(switches "$pid")"
}

# measure NAME COMMAND...: one run; prints
# name startup_ms rss_kb cpu_ms xcpu_ms switches hidden_cpu_ms hidden_xcpu_ms hidden_switches
measure() {
  local name=$1; shift
  local dir; dir=$(mktemp -d -p "$work")
  printf ' New message' > "$dir/default.msg"
  local start mapped=""; start=$(now_ms)
  ( cd "$dir" && exec "$@" ) >/dev/null 2>&1 & local pid=$!
  for _ in $(seq 3000); do
    if [ -n "$(xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null | head -n 1)" ]; then mapped=$(now_ms); break; fi
    sleep 0.005
  done
  if [ -z "$mapped" ]; then echo "$name: no window" >&2; kill "$pid"; return; fi
  sleep "$settle"
  local rss; rss=$(rss_kb "$pid")
  local c0 x0 s0 c1 x1 s1
  sample "$pid" c0 x0 s0; sleep "$idle"; sample "$pid" c1 x1 s1
  local visible="$(( (c1 - c0) * 1000 / hz )) $(( (x1 - x0) * 1000 / hz )) $((s1 - s0))"
  # Hidden in the notification area with F2, where the program has that key.
  local hidden="- - -"
  if [ "$name" = quillo ] || [ "$name" = reference ]; then
    local win; win=$(xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null | head -n 1)
    xdotool windowactivate --sync "$win" key F2
    sleep 2
    sample "$pid" c0 x0 s0; sleep "$idle"; sample "$pid" c1 x1 s1
    hidden="$(( (c1 - c0) * 1000 / hz )) $(( (x1 - x0) * 1000 / hz )) $((s1 - s0))"
  fi
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  echo "$name $((mapped - start)) $rss $visible $hidden"
}

results=$work/results.txt
: > "$results"
for run in $(seq "$runs"); do
  echo "run $run of $runs" >&2
  # Each goes first every other run, so that neither always meets a colder machine.
  if [ $((run % 2)) -eq 1 ]; then
    measure reference "$build/bench_reference" >> "$results"
    measure quillo "$build/quillo" >> "$results"
  else
    measure quillo "$build/quillo" >> "$results"
    measure reference "$build/bench_reference" >> "$results"
  fi
  for peer in "${available_peers[@]}"; do measure "$peer" "$peer" >> "$results"; done
done

python3 - "$results" "$runs" "$settle" "$idle" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1]) if l.strip()]
runs, settle, idle = sys.argv[2:]
names = []
for r in rows:
    if r[0] not in names: names.append(r[0])
cols = ["start-up ms", "RSS MB", "CPU ms", "X+panel ms", "switches", "hidden CPU ms", "hidden X+panel ms", "hidden switches"]
def val(r, i):
    v = r[i + 1]
    if v == "-": return None
    v = float(v)
    return v / 1024 if i == 1 else v
def fmt(vals):
    vals = [v for v in vals if v is not None]
    if not vals: return "–"
    return f"{statistics.median(vals):.1f} ({min(vals):.1f}–{max(vals):.1f})"
print(f"Runs: {runs} each, interleaved; memory after {settle} s; idle figures over {idle} s.\n")
print("| program | " + " | ".join(cols) + " |")
print("|---|" + "---|" * len(cols))
for n in names:
    rs = [r for r in rows if r[0] == n]
    print(f"| {n} | " + " | ".join(fmt([val(r, i) for r in rs]) for i in range(len(cols))) + " |")
ref = [r for r in rows if r[0] == "reference"]
for n in names:
    if n == "reference": continue
    rs = [r for r in rows if r[0] == n]
    print(f"\nRatios {n} / reference, pair by pair (median, min–max):\n")
    for i, c in enumerate(cols):
        ratios = [val(a, i) / val(b, i) for a, b in zip(rs, ref)
                  if val(a, i) is not None and val(b, i) not in (None, 0)]
        if ratios:
            print(f"- {c}: {statistics.median(ratios):.2f} ({min(ratios):.2f}–{max(ratios):.2f})")
PY
