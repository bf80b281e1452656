#!/usr/bin/env python3
"""Converts Chinese corpora to Martian script and back through vantrelle-text
(`martian`, then `plain`) and counts the Chinese characters that come back as
they were. Fails when a corpus falls below its floor or is missing (the
packages come from scripts/install-deps.sh).

Usage: martian_round_trip.py VANTRELLE_TEXT
"""

import gzip
import os
import subprocess
import sys
import unicodedata

# (name, files, floor). The floors are those the Simplified text each corpus
# holds can reach: a character that shares its Martian form with a more
# frequent one never comes back (docs/martian_shared_forms.txt), and poetry
# uses some of those (华, 晓, 咏, 井) far more than manual pages do.
MAN = "/usr/share/man/zh_CN"
FORTUNES = "/usr/share/games/fortunes"
CORPORA = [
    ("manpages-zh zh_CN", [MAN], 0.999),
    ("fortunes-zh tang300", [os.path.join(FORTUNES, "tang300")], 0.995),
    ("fortunes-zh song100", [os.path.join(FORTUNES, "song100")], 0.995),
]


def is_chinese(ch):
    return unicodedata.name(ch, "").startswith(("CJK UNIFIED IDEOGRAPH", "CJK COMPATIBILITY IDEOGRAPH"))


def read_text(paths):
    parts = []
    for top in paths:
        if not os.path.exists(top):
            raise SystemExit(f"{top} is missing: run scripts/install-deps.sh")
        files = [top] if os.path.isfile(top) else sorted(
            os.path.join(folder, name) for folder, _, names in os.walk(top) for name in names)
        for path in files:
            if os.path.islink(path) or path.endswith(".dat"):
                continue
            opener = gzip.open if path.endswith(".gz") else open
            with opener(path, "rb") as f:
                parts.append(f.read().decode("utf-8", "replace"))
    return "\n".join(parts)


def run(tool, command, text):
    result = subprocess.run([tool, command], input=text.encode("utf-8"), capture_output=True, check=True)
    return result.stdout.decode("utf-8")


def main():
    tool = sys.argv[1]
    failed = False
    for name, paths, floor in CORPORA:
        text = read_text(paths)
        martian = run(tool, "martian", text)
        back = run(tool, "plain", martian)
        if len(back) != len(text):
            print(f"{name}: {len(text)} characters in, {len(back)} out")
            failed = True
            continue
        total = kept = 0
        lost = {}
        for before, after in zip(text, back):
            if is_chinese(before):
                total += 1
                if before == after:
                    kept += 1
                else:
                    lost[before] = lost.get(before, 0) + 1
        share = kept / total
        worst = ", ".join(f"{ch} {n}" for ch, n in sorted(lost.items(), key=lambda item: -item[1])[:8])
        verdict = "ok" if share >= floor else f"BELOW {floor:.3%}"
        print(f"{name}: {kept}/{total} Chinese characters back as they were, {share:.4%} ({verdict}); lost: {worst}")
        failed |= share < floor
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
