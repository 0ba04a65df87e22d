# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Tables of bench/desktop.sh's results: figures only, never pass or fail."""
import collections
import statistics
import sys

path, pairs, runs, settle, idle = sys.argv[1:]
rows = [line.split() for line in open(path) if line.strip()]


def spread(values):
    if not values:
        return "–"
    return f"{statistics.median(values):.1f} ({min(values):.1f}–{max(values):.1f})"


def ratio_spread(values):
    if not values:
        return "–"
    text = f"{statistics.median(values):.2f} ({min(values):.2f}–{max(values):.2f}"
    if len(values) >= 4:
        q = statistics.quantiles(values, n=4)
        text += f"; middle half {q[0]:.2f}–{q[2]:.2f}"
    return text + ")"


# startup RUN PAIR NAME MS LOAD
startups = collections.defaultdict(dict)
loads = []
names = []
for r in rows:
    if r[0] != "startup":
        continue
    run, pair, name, ms = int(r[1]), int(r[2]), r[3], float(r[4])
    startups[name][(run, pair)] = ms
    loads.append(float(r[5]))
    if name not in names:
        names.append(name)

print(f"Start-up: exec to the main window's MapNotify; {pairs} interleaved start-ups of each "
      f"program per run, {runs} run(s); machine load (1-minute average) "
      f"{spread(loads) if loads else '–'}.\n")
print("| program | start-up ms, median (range) | / reference, pair by pair: median (range; middle half) |")
print("|---|---|---|")
ref = startups.get("reference", {})
for name in names:
    values = list(startups[name].values())
    ratios = [ms / ref[key] for key, ms in startups[name].items() if key in ref and ref[key] > 0]
    shown = ratio_spread(ratios) if name != "reference" else "1"
    print(f"| {name} | {spread(values)} | {shown} |")

if int(runs) > 1:
    print("\nMedian of each whole run (ms; ratio to the reference pair by pair):\n")
    print("| program | " + " | ".join(f"run {r}" for r in range(1, int(runs) + 1)) + " |")
    print("|---|" + "---|" * int(runs))
    for name in names:
        cells = []
        for run in range(1, int(runs) + 1):
            values = [ms for (rn, _), ms in startups[name].items() if rn == run]
            ratios = [ms / ref[(rn, p)] for (rn, p), ms in startups[name].items()
                      if rn == run and (rn, p) in ref]
            cell = f"{statistics.median(values):.1f}" if values else "–"
            if name != "reference" and ratios:
                cell += f" ({statistics.median(ratios):.2f})"
            cells.append(cell)
        print(f"| {name} | " + " | ".join(cells) + " |")

firings = [float(r[2]) for r in rows if r[0] == "firing"]
print("\nTime to the message window: from the start of the set second to the message window's "
      "MapNotify, Quillo hidden in the tray (ms):\n")
print(f"- {spread(firings)} over {len(firings)} firings: " + ", ".join(f"{v:.0f}" for v in firings))

# idle RUN NAME RSS CPU X SW HCPU HX HSW LOAD
idles = collections.defaultdict(list)
for r in rows:
    if r[0] == "idle":
        idles[r[2]].append(r[3:])
cols = ["RSS MB", "CPU ms", "X+WM+panel ms", "switches", "hidden CPU ms",
        "hidden X+WM+panel ms", "hidden switches"]
print(f"\nMemory after {settle} s; idle figures over {idle} s each, shown and then hidden in "
      "the tray (median, range over the runs):\n")
print("| program | " + " | ".join(cols) + " | load |")
print("|---|" + "---|" * (len(cols) + 1))
for name, rs in idles.items():
    cells = []
    for i in range(len(cols)):
        values = [float(r[i]) / (1024 if i == 0 else 1) for r in rs if r[i] != "-"]
        cells.append(spread(values))
    cells.append(spread([float(r[-1]) for r in rs]))
    print(f"| {name} | " + " | ".join(cells) + " |")
