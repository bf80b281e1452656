#!/usr/bin/env python3
"""Whole processes on the same file: vantrelle-text's phrase conversions
against opencc, and the companion's first use and peak memory.

Each run times every command once, in turn (wall clock; peak resident set
of the process from wait4); the figures are medians over the runs with their
range. Peak memory is measured by GNU time. The input is bench/corpus/mixed.utf8 (scripts/make-bench-corpus.sh)
repeated to --megabytes; the Traditional input of simplified and of t2s is
the companion's own traditional output of it.

Usage: process_bench.py --tool build/native/cli/vantrelle-text
                        [--phrase-bench build/native/bench/phrase/phrase_bench]
                        [--runs 3] [--megabytes 100] [--corpus bench/corpus]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TIME = "/usr/bin/time"


def run(argv, stdin_path, stdout_path=os.devnull):
    """Wall seconds and peak RSS (KiB) of one process. GNU time (Debian
    package time) starts it and reports its peak: the ru_maxrss that this
    script could read itself would include this script's own memory, which
    a child inherits at fork."""
    with tempfile.NamedTemporaryFile("r") as report, open(stdin_path, "rb") as stdin, \
            open(stdout_path, "wb") as stdout:
        start = time.perf_counter()
        status = subprocess.run([TIME, "-f", "%M", "-o", report.name, *argv], stdin=stdin, stdout=stdout).returncode
        seconds = time.perf_counter() - start
        peak = int(report.read().split()[-1])
    if status != 0:
        sys.exit(f"{' '.join(argv)} failed: {status}")
    return seconds, peak


def spread(values, unit=""):
    return f"{statistics.median(values):.3f}{unit} ({min(values):.3f}-{max(values):.3f})"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True)
    parser.add_argument("--phrase-bench")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--megabytes", type=float, default=100)
    parser.add_argument("--corpus", default=os.path.join(here, "..", "corpus"))
    args = parser.parse_args()
    opencc = shutil.which("opencc")
    if not opencc or not os.path.exists(TIME):
        sys.exit("needs opencc and GNU time (Debian packages opencc, time)")
    with tempfile.TemporaryDirectory() as work:
        simplified = os.path.join(work, "mixed.utf8")
        with open(simplified, "wb") as f:
            while f.tell() < args.megabytes * 1e6:
                with open(os.path.join(args.corpus, "mixed.utf8"), "rb") as piece:
                    shutil.copyfileobj(piece, f)
        traditional = os.path.join(work, "mixed-traditional.utf8")
        run([args.tool, "traditional"], simplified, traditional)
        small = os.path.join(work, "small.utf8")
        with open(small, "wb") as f:
            f.write("头发\n".encode())
        size_mb = os.path.getsize(simplified) / 1e6
        commands = [
            ("vantrelle-text traditional (s2tw)", [args.tool, "traditional"], simplified),
            ("opencc -c s2tw.json", [opencc, "-c", "s2tw.json", "-o", os.devnull], simplified),
            ("vantrelle-text traditional --by-character", [args.tool, "traditional", "--by-character"], simplified),
            ("vantrelle-text simplified (t2s)", [args.tool, "simplified"], traditional),
            ("opencc -c t2s.json", [opencc, "-c", "t2s.json", "-o", os.devnull], traditional),
        ]
        firsts = [
            ("vantrelle-text traditional, 头发", [args.tool, "traditional"], small),
            ("vantrelle-text traditional --by-character, 头发", [args.tool, "traditional", "--by-character"], small),
            ("vantrelle-text simplified, 头发", [args.tool, "simplified"], small),
        ]
        times = {name: [] for name, _, _ in commands + firsts}
        peaks = {name: [] for name, _, _ in commands + firsts}
        in_process = []
        for _ in range(args.runs):
            for name, argv, source in commands:
                seconds, peak = run(argv, source)
                times[name].append(seconds)
                peaks[name].append(peak)
            for name, argv, source in firsts:
                for _ in range(5):
                    seconds, peak = run(argv, source)
                    times[name].append(seconds * 1e3)
                    peaks[name].append(peak)
            if args.phrase_bench:
                for _ in range(5):
                    line = subprocess.run([args.phrase_bench, "--first-use"], capture_output=True, text=True,
                                          check=True).stdout
                    wall, cpu = line.split("s2tw ")[1].split(" ms wall ", 1)
                    in_process.append((float(wall), float(cpu.split(" ms")[0])))
        print(f"{args.runs} runs, {size_mb:.1f} MB of UTF-8 (mixed.utf8 repeated); medians (range)")
        for name, _, _ in commands:
            mbps = [size_mb / t for t in times[name]]
            print(f"  {name:45s} {spread(times[name], ' s')}  {statistics.median(mbps):7.1f} MB/s"
                  f"  peak RSS {statistics.median(peaks[name]) / 1024:.1f} MiB (max {max(peaks[name]) / 1024:.1f})")
        ratio_s2tw = [o / v for o, v in zip(times["opencc -c s2tw.json"], times["vantrelle-text traditional (s2tw)"])]
        ratio_t2s = [o / v for o, v in zip(times["opencc -c t2s.json"], times["vantrelle-text simplified (t2s)"])]
        print(f"  opencc time / vantrelle-text time: s2tw {spread(ratio_s2tw)}, t2s {spread(ratio_t2s)}")
        print("whole process on a two-character input, 5 per run: wall time")
        for name, _, _ in firsts:
            print(f"  {name:45s} {spread(times[name], ' ms')}  peak RSS {statistics.median(peaks[name]) / 1024:.1f} MiB")
        if in_process:
            print("first use in process, 5 per run (tables built, first conversion), s2tw:"
                  f" wall {spread([w for w, _ in in_process], ' ms')}, thread CPU {spread([c for _, c in in_process], ' ms')}")


if __name__ == "__main__":
    main()
