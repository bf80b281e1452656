#!/usr/bin/env python3
"""The companion's phrase conversions against OpenCC itself, on the manual
pages of Debian's manpages-zh (the text of every page of zh_CN and of zh_TW,
roff markup and all, one file per edition).

For each conversion the companion's output must be byte for byte what
`opencc -c <configuration>.json` writes for the same file. On a difference
the test fails and prints the share of Chinese characters that differ and
the first lines that differ. opencc (Debian package opencc) and the manual
pages (manpages-zh) are installed by scripts/install-deps.sh; without them
the test fails.

Usage: opencc_corpus_test.py --tool vantrelle-text [--work DIR]
"""

import argparse
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

MAN = "/usr/share/man"
# (edition, companion arguments, OpenCC configuration)
CASES = [
    ("zh_CN", ["traditional"], "s2tw"),
    ("zh_CN", ["traditional", "--region", "hk"], "s2hk"),
    ("zh_CN", ["traditional", "--region", "none"], "s2t"),
    ("zh_TW", ["simplified"], "t2s"),
    # Each the other way: text that is already in the target script.
    ("zh_TW", ["traditional"], "s2tw"),
    ("zh_CN", ["simplified"], "t2s"),
]


def edition_text(edition):
    pages = []
    for folder, _, files in os.walk(os.path.join(MAN, edition)):
        for name in files:
            if name.endswith(".gz"):
                pages.append(os.path.join(folder, name))
    if not pages:
        raise SystemExit(f"no manual pages in {MAN}/{edition}: install manpages-zh")
    return b"".join(gzip.open(path).read() for path in sorted(pages))


def is_chinese(c):
    return "\u3400" <= c <= "\u9fff" or "\U00020000" <= c <= "\U0003134f" or "\uf900" <= c <= "\ufaff"


def describe(ours, theirs):
    a, b = ours.decode("utf-8", "replace"), theirs.decode("utf-8", "replace")
    total = sum(1 for c in b if is_chinese(c))
    differing = sum(1 for x, y in zip(a, b) if x != y and (is_chinese(x) or is_chinese(y)))
    lines = [f"{differing} of {total} Chinese characters differ ({100.0 * differing / max(total, 1):.4f} %)"
             + ("" if len(a) == len(b) else f"; lengths {len(a)} and {len(b)} characters")]
    shown = 0
    for x, y in zip(a.splitlines(), b.splitlines()):
        if x != y and shown < 5:
            lines.append(f"  ours:   {x[:120]}\n  opencc: {y[:120]}")
            shown += 1
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True)
    args = parser.parse_args()
    opencc = shutil.which("opencc")
    if not opencc:
        print("FAIL: opencc is not installed (Debian package opencc; scripts/install-deps.sh installs it)")
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        inputs = {}
        for edition in sorted({case[0] for case in CASES}):
            inputs[edition] = os.path.join(work, edition + ".txt")
            with open(inputs[edition], "wb") as f:
                f.write(edition_text(edition))
        for edition, companion_args, config in CASES:
            source = inputs[edition]
            expected_path = os.path.join(work, "opencc.txt")
            subprocess.run([opencc, "-c", config + ".json", "-i", source, "-o", expected_path], check=True)
            with open(expected_path, "rb") as f:
                expected = f.read()
            with open(source, "rb") as f:
                ours = subprocess.run([args.tool, *companion_args, "-"], stdin=f, capture_output=True)
            label = f"{edition}, vantrelle-text {' '.join(companion_args)} / opencc -c {config}.json"
            if ours.returncode != 0:
                print(f"FAIL {label}: status {ours.returncode}: {ours.stderr.decode(errors='replace')}")
                failures += 1
            elif ours.stdout != expected:
                print(f"FAIL {label}: {describe(ours.stdout, expected)}")
                failures += 1
            else:
                print(f"ok   {label}: {len(expected)} bytes, identical")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
