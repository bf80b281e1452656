#!/usr/bin/env python3
"""Where a launch's time goes: reads the notes of the probe builds
(bench/startup/probe.h, one line per note: program, pid, note, ms since the
process was created) and prints, for each program, the median and range over
its launches of each step between consecutive notes. The first launch of each
program (the timer's warm-up) is left out.

    breakdown.py probe.log
"""
import statistics
import sys
from collections import defaultdict

# The notes in the order a launch reaches them; a launch that lacks a note
# (the floor has no skin and no shell request) goes straight to the next.
ORDER = [
    "entry",                 # our code runs: every DLL mapped and attached, runtime ready
    "CreateWindowExW",       # the main window is asked for
    "CreateWindowExW.done",  # it exists
    "controls-built",        # every control exists
    "LoadLibraryW",          # skin library deployed (or found) and asked for
    "LoadLibraryW.done",     # loaded
    "ShowWindow",            # skin attached
    "ShowWindow.done",
    "UpdateWindow.done",     # painted
    "GetMessageW.done",      # the first message (the timer's WM_CLOSE)
    "FindWindowExW",         # the shell request begins
    "ShellExecuteW.done",
    "PostQuitMessage",       # the last window is gone
    "FreeLibrary",           # the loop has ended; the skin library is unloaded
    "FreeLibrary.done",
    "exit",                  # the program's code has ended (windows gone, libraries unloaded)
]
TOTAL = "total: created -> exit"


def main():
    launches = defaultdict(dict)  # (program, pid) -> note -> ms
    order = []
    with open(sys.argv[1]) as log:
        for line in log:
            program, pid, note, ms = line.split()
            if (program, pid) not in launches:
                order.append((program, pid))
            launches[(program, pid)].setdefault(note, float(ms))
    steps = defaultdict(lambda: defaultdict(list))  # program -> label -> ms
    seen = set()
    for program, pid in order:
        if program not in seen:
            seen.add(program)
            continue
        notes = launches[(program, pid)]
        if "exit" not in notes:
            continue
        previous, name = 0.0, "created"
        for note in ORDER:
            if note in notes:
                steps[program][f"{name} -> {note}"].append(notes[note] - previous)
                previous, name = notes[note], note
        steps[program][TOTAL].append(notes["exit"])
    for program, by_label in steps.items():
        runs = len(by_label[TOTAL])
        print(f"{program}: {runs} launches, ms: median (min-max)")
        for label, values in by_label.items():
            print(f"  {label:44s} {statistics.median(values):6.1f}  ({min(values):.1f}-{max(values):.1f})")


if __name__ == "__main__":
    main()
