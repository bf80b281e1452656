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

# (name, files, floor). A character that shares its Martian form with a more
# frequent one never comes back (docs/martian_shared_forms.txt), so no rule
# that gives each form one character can bring back every corpus: each line
# printed also says the most that such a rule could bring back of that very
# corpus, had it chosen every form by that corpus's own counts. Poetry uses
# some of the losing characters (华, 晓, 咏, 井) far more than manual pages
# do, and the fortunes' "chinese" holds Traditional texts (詩經), whose
# characters are the Martian forms of their Simplified ones.
MAN = "/usr/share/man/zh_CN"
FORTUNES = "/usr/share/games/fortunes"
CORPORA = [
    ("manpages-zh zh_CN", [MAN], 0.999),
    ("fortunes-zh tang300", [os.path.join(FORTUNES, "tang300")], 0.995),
    ("fortunes-zh song100", [os.path.join(FORTUNES, "song100")], 0.995),
    ("fortunes-zh chinese", [os.path.join(FORTUNES, "chinese")], 0.975),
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
        if not len(text) == len(martian) == len(back):
            print(f"{name}: {len(text)} characters in, {len(martian)} in Martian script, {len(back)} back")
            failed = True
            continue
        total = kept = 0
        lost = {}
        by_form = {}  # Martian form -> {character of the corpus: count}
        for before, form, after in zip(text, martian, back):
            if is_chinese(before):
                total += 1
                counts = by_form.setdefault(form, {})
                counts[before] = counts.get(before, 0) + 1
                if before == after:
                    kept += 1
                else:
                    lost[before] = lost.get(before, 0) + 1
        share = kept / total
        best = sum(max(counts.values()) for counts in by_form.values()) / total
        worst = ", ".join(f"{ch} {n}" for ch, n in sorted(lost.items(), key=lambda item: -item[1])[:8])
        verdict = "ok" if share >= floor else f"BELOW {floor:.3%}"
        print(f"{name}: {kept}/{total} Chinese characters back as they were, {share:.4%} ({verdict}); "
              f"one character per form could reach {best:.4%} here; lost: {worst}")
        failed |= share < floor
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
