#!/usr/bin/env python3
"""Writes tools/data/character_counts_zh_cn.txt: how often each Chinese
character occurs in the Simplified Chinese manual pages of Debian's
manpages-zh package (/usr/share/man/zh_CN, gzip'd roff, read as UTF-8).

The counts are the corpus that decides, in tools/gen_martian_plain.py, which
character a Martian form shared by several characters goes back to. They are
committed, so that generator runs without the package; run this script again
only to take the counts from another edition of the package.

A Chinese character is one whose Unicode name begins with "CJK UNIFIED
IDEOGRAPH" or "CJK COMPATIBILITY IDEOGRAPH"; the markup is all ASCII and
is not counted. Stdlib only.

Usage: count_characters.py [--source DIR] [--output FILE]
"""

import argparse
import collections
import gzip
import os
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SOURCE = "/usr/share/man/zh_CN"
DEFAULT_OUTPUT = os.path.join(HERE, "data", "character_counts_zh_cn.txt")


def is_chinese(ch):
    return unicodedata.name(ch, "").startswith(("CJK UNIFIED IDEOGRAPH", "CJK COMPATIBILITY IDEOGRAPH"))


def count(source):
    counts = collections.Counter()
    for folder, _, files in sorted(os.walk(source)):
        for name in sorted(files):
            path = os.path.join(folder, name)
            if os.path.islink(path):
                continue  # a link names a page that is counted under its own name
            opener = gzip.open if name.endswith(".gz") else open
            with opener(path, "rb") as f:
                text = f.read().decode("utf-8", "replace")
            counts.update(ch for ch in text if is_chinese(ch))
    return counts


def package_version():
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", "manpages-zh"], capture_output=True,
                              text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=DEFAULT_SOURCE)
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    args = parser.parse_args()
    counts = count(args.source)
    if not counts:
        print(f"count_characters: no Chinese text under {args.source}", file=sys.stderr)
        return 1
    lines = [
        "# How often each Chinese character occurs in the Simplified Chinese manual",
        f"# pages of Debian 12's package manpages-zh {package_version()} ({args.source}),",
        "# written by tools/count_characters.py. The pages are (c) their translators,",
        "# the CMPP project and the manpages-zh contributors, under the GNU Free",
        "# Documentation License 1.2 or later; these counts are facts taken from them.",
        f"# {len(counts)} characters, {sum(counts.values())} occurrences. One line each:",
        "# the character and its count, most frequent first.",
    ]
    for ch, n in sorted(counts.items(), key=lambda item: (-item[1], item[0])):
        lines.append(f"{ch} {n}")
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
