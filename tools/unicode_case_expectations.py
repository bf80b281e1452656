#!/usr/bin/env python3
"""Writes the expected results into tests/data/unicode_cases.txt.

Each case of the table gets three lines under it, worked out here from the
generators' inputs (tools/data, OpenCC's dictionaries, Python's gbk codec)
and never from text/ or a generated header:
  martian       the text in Martian script (the window's character table)
  traditional   the text with the Traditional character table applied
  decorate N    the text decorated in style N (cases without a line break;
                the styles go round 1..20 in the order of those cases)
  s2tw s2hk s2t t2s
                what `opencc -c <name>.json` prints for the text (cases
                without a lone surrogate, which is not UTF-8): the phrase
                conversions of the companion and the page must give exactly
                that. opencc is run here, never our own phrase engine; the
                script fails when opencc is missing.
The table ends with "end<TAB><count> cases", so a reader can tell a
complete table from an empty or truncated one.

What is worked out here, apart from the generators:
  * which characters a conversion can touch: only those Python's gbk codec
    encodes in two bytes; every other character (ASCII, the one-byte euro,
    emoji and the rest of the astral planes, characters GBK lacks, lone
    surrogates) stays as it is, in its place;
  * the Martian head, read from tools/data/martian_head.txt by this
    script's own reader, with its rule that a plain character's lowest row
    wins, and the tail's anchor rows from martian_tail_anchors.txt;
  * the decoration: the prefix and suffix of tools/data/nickname_styles.txt,
    read here, around the unchanged text;
  * a check of every Traditional and tail replacement the cases meet against
    the raw dictionaries: OpenCC (STCharacters, then TWVariants) or the
    overrides file must list the replacement as a form of the character, so
    a wrong selection rule in a generator cannot pass unnoticed.
Taken from the generators, because repeating them would be repeating their
whole algorithm: the dictionary loading (gen_traditional_map.load_opencc),
the choice among OpenCC's candidates (traditional_changes), and which
Simplified characters fill the Martian tail between anchors
(gen_martian_table.tail_candidates and build_tail).

Usage: unicode_case_expectations.py [--check] [FILE]
  (default FILE: tests/data/unicode_cases.txt next to tools/). With --check,
  nothing is written: exit 1 and a diff when FILE differs from what this
  script writes.
"""
import argparse
import difflib
import os
import shutil
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import gen_martian_table as martian_generator  # noqa: E402
import gen_traditional_map as traditional_generator  # noqa: E402

DATA = os.path.join(HERE, "data")
DEFAULT_TABLE = os.path.join(ROOT, "tests", "data", "unicode_cases.txt")
STYLE_COUNT = 20


class CaseError(Exception):
    pass


# --- The case table ------------------------------------------------------------

def unescape(text, name):
    out, i = [], 0
    simple = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\"}
    while i < len(text):
        ch = text[i]
        if ch != "\\":
            out.append(ch)
            i += 1
            continue
        if i + 1 >= len(text):
            raise CaseError(f"{name}: a backslash ends the text")
        nxt = text[i + 1]
        if nxt in simple:
            out.append(simple[nxt])
            i += 2
        elif nxt == "u" and text[i + 2:i + 3] == "{" and "}" in text[i + 3:]:
            close = text.index("}", i + 3)
            code = int(text[i + 3:close], 16)
            if code > 0x10FFFF:
                raise CaseError(f"{name}: bad code point {code:X}")
            out.append(chr(code))
            i = close + 1
        else:
            raise CaseError(f"{name}: unknown escape \\{nxt}")
    return "".join(out)


def escape(text):
    """The table's written form of text: readable, and every character that
    could be lost or confused in an editor as \\u{X}."""
    out = []
    for ch in text:
        code = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch in "\n\r\t":
            out.append({"\n": "\\n", "\r": "\\r", "\t": "\\t"}[ch])
        elif code >= 0x10000 or unicodedata.category(ch) in ("Cc", "Cf", "Cs", "Co", "Cn", "Mn", "Zl", "Zp") \
                or (unicodedata.category(ch) == "Zs" and ch not in " \u3000"):
            out.append(f"\\u{{{code:X}}}")
        else:
            out.append(ch)
    return "".join(out)


def read_inputs(path):
    """(header lines, [(name, text-as-written, repeat-column)]) of the table;
    earlier expectation lines and the end line are dropped."""
    header, cases = [], []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n").rstrip("\r")
            if not cases and (line.startswith("#") or line == ""):
                header.append(line)
                continue
            if line.startswith("\t") or line.startswith("end\t") or line == "" or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) not in (2, 3):
                raise CaseError(f"bad case line: {line!r}")
            repeat = fields[2] if len(fields) == 3 else ""
            if repeat and not (repeat.startswith("x") and repeat[1:].isdigit()):
                raise CaseError(f"{fields[0]}: third column must be xN")
            cases.append((fields[0], fields[1], repeat))
    return header, cases


# --- What the services do, from their inputs -------------------------------------

def two_byte_gbk(ch):
    try:
        encoded = ch.encode("gbk")
    except UnicodeEncodeError:
        return False
    return len(encoded) == 2


def read_head():
    """[(plain, glyph)] rows 0.. of martian_head.txt: 'first-row plains glyphs'."""
    rows = []
    with open(os.path.join(DATA, "martian_head.txt"), encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            first, plains, glyphs = line.split()
            if int(first) != len(rows) or len(plains) != len(glyphs):
                raise CaseError(f"martian_head.txt: line for row {first} does not continue row {len(rows)}")
            rows += list(zip(plains, glyphs))
    return rows


def read_styles():
    styles = {}
    with open(os.path.join(DATA, "nickname_styles.txt"), encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            number, prefix, suffix = line.split("\t")
            styles[int(number)] = (prefix, suffix)
    if sorted(styles) != list(range(1, STYLE_COUNT + 1)):
        raise CaseError("nickname_styles.txt: styles 1-20 expected")
    return styles


def read_pairs(name):
    pairs = {}
    with open(os.path.join(DATA, name), encoding="utf-8") as f:
        for raw in f:
            words = raw.split("#", 1)[0].split()
            if len(words) >= 2 and words[0] != "=":
                pairs.setdefault(words[-2], set()).add(words[-1])
    return pairs


class Services:
    def __init__(self):
        dictionaries = traditional_generator.load_opencc()
        self.forward, self.taiwan, _ = dictionaries
        changes = traditional_generator.traditional_changes(dictionaries)
        self.traditional = {s.decode("gbk"): d.decode("gbk") for s, d in changes.items()}
        anchors = martian_generator.read_anchors()
        tail, _ = martian_generator.build_tail(
            anchors, martian_generator.tail_candidates(self.forward, self.traditional))
        self.martian = {}
        for plain, glyph in read_head() + tail:
            self.martian.setdefault(plain, glyph)  # a plain character's lowest row wins
        self.vouched = read_pairs("traditional_overrides.txt")
        for name in ("martian_tail_anchors.txt", "martian_radicals.txt"):
            for plain, glyphs in read_pairs(name).items():
                self.vouched.setdefault(plain, set()).update(glyphs)
        self.head_plains = {plain for plain, _ in read_head()}

    def forms(self, ch):
        """Every form of ch that OpenCC or the data files name."""
        found = set(self.vouched.get(ch, ()))
        for candidate in self.forward.get(ch, ()):
            found.add(candidate)
            found.update(self.taiwan.get(candidate, ()))
        return found

    def convert(self, table, text, what):
        out = []
        for ch in text:
            replacement = table.get(ch, ch) if two_byte_gbk(ch) else ch
            if replacement != ch and not (what == "martian" and ch in self.head_plains) \
                    and replacement not in self.forms(ch):
                raise CaseError(f"{what}: {ch} -> {replacement} is not a form of {ch} that OpenCC or tools/data names")
            out.append(replacement)
        return "".join(out)


# --- OpenCC's own results ----------------------------------------------------

OPENCC_CONFIGS = ("s2tw", "s2hk", "s2t", "t2s")


def opencc(config, text):
    """What Debian's opencc prints for text (UTF-8 in, UTF-8 out)."""
    program = shutil.which("opencc")
    if program is None:
        raise CaseError("opencc is missing (Debian package opencc): the phrase expectations come from it")
    run = subprocess.run([program, "-c", f"{config}.json"], input=text.encode("utf-8"),
                         capture_output=True, check=False)
    if run.returncode != 0:
        raise CaseError(f"opencc -c {config}.json failed ({run.returncode}): {run.stderr.decode(errors='replace')}")
    return run.stdout.decode("utf-8")


def opencc_lines(name, text, times, repeat):
    """The table's lines for opencc's results. A repeated case is converted
    whole, as the readers convert it; its line carries xN only when that
    equals the result of one copy repeated."""
    lines = []
    for config in OPENCC_CONFIGS:
        whole = opencc(config, text * times)
        once = opencc(config, text) if times > 1 else whole
        if once * times != whole:
            raise CaseError(f"{name}: opencc -c {config}.json converts the repeated text otherwise than one copy;"
                            " give the case without xN")
        lines.append("\t".join(["", config, escape(once)] + ([repeat] if repeat else [])))
    return lines


# --- The table with its expectations ------------------------------------------

def expected_table(path, services):
    header, cases = read_inputs(path)
    styles = read_styles()
    lines = list(header)
    decorated = 0
    for name, written, repeat in cases:
        text = unescape(written, name)
        times = int(repeat[1:]) if repeat else 1
        lines.append("\t".join([name, written] + ([repeat] if repeat else [])))
        # Martian and Traditional go character by character, so a repeated
        # text's result is the result of one, repeated alike.
        for what, table in (("martian", services.martian), ("traditional", services.traditional)):
            lines.append("\t".join(["", what, escape(services.convert(table, text, what))]
                                   + ([repeat] if repeat else [])))
        if not any(0xD800 <= ord(ch) <= 0xDFFF for ch in text):
            lines += opencc_lines(name, text, times, repeat)
        if "\n" in text or "\r" in text:
            continue  # a nickname is one line
        number = decorated % STYLE_COUNT + 1
        decorated += 1
        prefix, suffix = styles[number]
        lines.append("\t".join(["", f"decorate {number}", escape(prefix + text * times + suffix)]))
    lines.append(f"end\t{len(cases)} cases")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("table", nargs="?", default=DEFAULT_TABLE)
    args = parser.parse_args()
    try:
        want = expected_table(args.table, Services())
    except (CaseError, traditional_generator.TableError, OSError) as error:
        print(f"unicode_case_expectations: {error}", file=sys.stderr)
        return 1
    with open(args.table, encoding="utf-8") as f:
        have = f.read()
    if args.check:
        if have == want:
            return 0
        sys.stdout.writelines(list(difflib.unified_diff(
            have.splitlines(True), want.splitlines(True), args.table, "expected"))[:80])
        print(f"{args.table} is not what tools/unicode_case_expectations.py writes; run it and commit the result",
              file=sys.stderr)
        return 1
    with open(args.table, "w", encoding="utf-8", newline="\n") as f:
        f.write(want)
    return 0


if __name__ == "__main__":
    sys.exit(main())
