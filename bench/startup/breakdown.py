#!/usr/bin/env python3
"""Where a launch's time goes: reads the notes of the probe builds
(bench/startup/probe.h, one line per note: program, pid, note, ms since the
process was created) and prints, for each program, the median and range over
its launches of each step between consecutive notes, in the order the
launches reached them. The first launch of each program (the timer's
warm-up) is left out.

    breakdown.py probe.log

The notes, for reading the steps:
  entry                 our code runs: every DLL mapped and attached, runtime ready
  CreateWindowExW(.done) the first window is asked for (exists)
  controls-built        every control exists
  LoadLibraryW(.done)   the skin library is deployed (or found) and asked for (loaded)
  ShowWindow(.done)     the window is shown (the skin is attached before)
  shown                 a top-level window is visible: the timer is told
  UpdateWindow.done     the window and its controls have been sent WM_PAINT
  painted               nothing visible is left to paint: the timer is told
  GetMessageW.done      the first message taken from the queue
  FindWindowExW         the shell request begins (after the close request)
  ShellExecuteW.done    the shell request has returned
  PostQuitMessage       the last window is gone
  FreeLibrary(.done)    the loop has ended; the skin library is unloaded
  exit                  the program's code has ended
"""
import statistics
import sys
from collections import defaultdict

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
    reached = defaultdict(lambda: defaultdict(list))  # program -> label -> ms at its end
    seen = set()
    for program, pid in order:
        if program not in seen:
            seen.add(program)
            continue
        notes = launches[(program, pid)]
        if "exit" not in notes:
            continue
        previous, name = 0.0, "created"
        for note, ms in sorted(notes.items(), key=lambda item: item[1]):
            label = f"{name} -> {note}"
            steps[program][label].append(ms - previous)
            reached[program][label].append(ms)
            previous, name = ms, note
        steps[program][TOTAL].append(notes["exit"])
        reached[program][TOTAL].append(float("inf"))
    for program, by_label in steps.items():
        runs = len(by_label[TOTAL])
        print(f"{program}: {runs} launches, ms: median (min-max)")
        labels = sorted(by_label, key=lambda label: statistics.median(reached[program][label]))
        for label in labels:
            values = by_label[label]
            shown = f"{label} ({len(values)})" if len(values) != runs else label
            print(f"  {shown:44s} {statistics.median(values):6.1f}  ({min(values):.1f}-{max(values):.1f})")


if __name__ == "__main__":
    main()
