#!/usr/bin/env python3
"""Time and peak memory of vantrelle-text on inputs of 1 KB, 1 MB, 100 MB and
1 GB: wall time around the run (through /usr/bin/time, which adds about a
millisecond), peak RSS as /usr/bin/time reports it. Inputs are cut from the benchmark corpus
(scripts/make-bench-corpus.sh) and repeated to size; output goes to /dev/null.

Prints a Markdown table: median wall time with its range over the runs,
MB/s (10^6 input bytes per second of the median), and the median peak RSS.
Several binaries side by side (e.g. an older build) run alternately.

Usage: stream_bench.py [--corpus DIR] [--work DIR] [--sizes 1K,1M,100M,1G]
                       [--runs N] [--command 'martian'] BINARY...
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

SIZES = {"1K": 10**3, "1M": 10**6, "10M": 10**7, "100M": 10**8, "1G": 10**9}


def make_input(corpus, size, path, gbk):
    """`size` bytes of the corpus, repeated, cut at a character boundary."""
    if os.path.exists(path) and os.path.getsize(path) <= size and os.path.getsize(path) > size - 8:
        return
    with open(corpus, "rb") as f:
        text = f.read()
    with open(path, "wb") as out:
        left = size
        while left > 0:
            piece = text[:left]
            # Do not end inside a character.
            if gbk:
                keep = len(piece)
                run = 0
                while run < keep and piece[keep - 1 - run] >= 0x80:
                    run += 1
                if run % 2:
                    keep -= 1
            else:
                keep = len(piece)
                while keep > 0 and (piece[keep - 1] & 0xC0) == 0x80:
                    keep -= 1
                if keep > 0 and piece[keep - 1] >= 0xC0:
                    keep -= 1
                else:
                    keep = len(piece)
            out.write(piece[:keep])
            left -= keep
            if keep < len(piece):
                break


def run_once(binary, args, path):
    """Wall seconds and peak RSS in KiB of one run. The RSS comes from
    /usr/bin/time, a small program, since a child forked from Python would
    count Python's own pages."""
    with open(path, "rb") as stdin:
        start = time.perf_counter()
        result = subprocess.run(["/usr/bin/time", "-f", "%M", binary, *args], stdin=stdin,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        seconds = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"{binary} {' '.join(args)} < {path} failed: {result.stderr.strip()}")
    return seconds, int(result.stderr.strip().splitlines()[-1])


def Seconds(value):
    return f"{value * 1000:.1f} ms" if value < 1 else f"{value:.2f} s"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--corpus", default=os.path.join(root, "bench", "corpus"))
    parser.add_argument("--work", default="/tmp/vantrelle-stream-bench")
    parser.add_argument("--sizes", default="1K,1M,100M,1G")
    parser.add_argument("--runs", type=int, default=0, help="runs per size (default: 11 up to 1 MB, 5, 3 for 1 GB)")
    parser.add_argument("--command", default="martian", help="arguments, e.g. 'martian' or '--gbk decorate 3'")
    parser.add_argument("binaries", nargs="+")
    args = parser.parse_args()

    command = args.command.split()
    gbk = "--gbk" in command
    corpus = os.path.join(args.corpus, "mixed.gbk" if gbk else "mixed.utf8")
    if not os.path.exists(corpus):
        sys.exit(f"{corpus} is missing: run scripts/make-bench-corpus.sh")
    os.makedirs(args.work, exist_ok=True)

    print(f"`vantrelle-text {args.command}`, {'GBK' if gbk else 'UTF-8'} input from {os.path.basename(corpus)}, "
          "output to /dev/null\n")
    print("| binary | input | runs | time, median (range) | MB/s | peak RSS, median (range) |")
    print("|---|---|---|---|---|---|")
    for label in args.sizes.split(","):
        size = SIZES[label]
        path = os.path.join(args.work, f"input-{label}.{'gbk' if gbk else 'utf8'}")
        make_input(corpus, size, path, gbk)
        actual = os.path.getsize(path)
        runs = args.runs or (11 if size <= 10**6 else 3 if size >= 10**9 else 5)
        results = {b: [] for b in args.binaries}
        for _ in range(runs):
            for binary in args.binaries:  # alternately, so load changes hit all alike
                results[binary].append(run_once(binary, command, path))
        for binary in args.binaries:
            times = [t for t, _ in results[binary]]
            rss = [m / 1024 for _, m in results[binary]]
            median = statistics.median(times)
            speed = f"{actual / 1e6 / median:.0f}" if actual >= 10**5 else f"{actual / 1e6 / median:.2f}"
            print(f"| {binary} | {label} ({actual:,} B) | {runs} | {Seconds(median)} ({Seconds(min(times))}-{Seconds(max(times))}) "
                  f"| {speed} | {statistics.median(rss):.1f} MiB ({min(rss):.1f}-{max(rss):.1f}) |", flush=True)


if __name__ == "__main__":
    main()
