#!/usr/bin/env python3
"""Generates text/generated/martian_plain_table.h, the few choices behind
FromMartianScript (Martian script back to plain text) that the Martian table
does not make itself, and docs/martian_shared_forms.txt, the list of the
Martian forms that several characters share.

Inputs:
  * text/generated/martian_table.h, the Martian table itself (written by
    tools/gen_martian_table.py): a plain character's form is the glyph of its
    lowest row, and every other character is its own form;
  * tools/data/character_counts_zh_cn.txt, how often each character occurs
    in the Simplified Chinese manual pages of manpages-zh
    (tools/count_characters.py);
  * Python's own 'gbk' codec, which says which characters there are.

A form goes back to the one character that turns into it. Where several do
(化 and 华 both become 囮; 发 becomes 發, which stays 發), the one most
frequent in the counts wins; on equal counts, the plain character of the
lowest row, and the form itself last.

The text services derive the way back from the Martian table's own rows: a
form goes back to the plain character of the lowest row in use that gives it
(text/conversion_pairs.h). The header lists only the forms where the counts
choose otherwise (三, which 叁 also becomes, stays 三), in ascending order of
the form's code point. Run it again and the output is the same, byte for
byte.

Usage: gen_martian_plain.py [--output FILE]
  With no --output, writes both files. An --output ending in .txt writes the
  list there, any other the table.
"""

import argparse
import collections
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
MARTIAN_TABLE = os.path.join(ROOT, "text", "generated", "martian_table.h")
COUNTS = os.path.join(HERE, "data", "character_counts_zh_cn.txt")
DEFAULT_TABLE = os.path.join(ROOT, "text", "generated", "martian_plain_table.h")
DEFAULT_LIST = os.path.join(ROOT, "docs", "martian_shared_forms.txt")
ROWS_PER_LINE = 10


class TableError(Exception):
    pass


def table_text(source, name):
    """The bytes of the C string `name` in the generated header `source`."""
    match = re.search(r"inline constexpr char %s\[\] =(.*?);" % name, source, re.S)
    if not match:
        raise TableError(f"{MARTIAN_TABLE} has no {name}")
    literal = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', match.group(1)))
    if re.sub(r"\\x[0-9A-F]{2}", "", literal):
        raise TableError(f"{name} holds something other than \\xNN escapes")
    return bytes(int(h, 16) for h in re.findall(r"\\x([0-9A-F]{2})", literal))


def read_martian_rows():
    with open(MARTIAN_TABLE, encoding="utf-8") as f:
        source = f.read()
    plain, glyph = table_text(source, "MartianPlain"), table_text(source, "MartianGlyph")
    if len(plain) != len(glyph) or len(plain) % 2:
        raise TableError("MartianPlain and MartianGlyph differ in length")
    return [(plain[i:i + 2].decode("gbk"), glyph[i:i + 2].decode("gbk")) for i in range(0, len(plain), 2)]


def read_counts():
    counts = {}
    with open(COUNTS, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("#") or not line.strip():
                continue
            words = line.split()
            if len(words) != 2 or len(words[0]) != 1 or not words[1].isdigit() or words[0] in counts:
                raise TableError(f"{COUNTS}:{number}: expected 'character count', each character once")
            counts[words[0]] = int(words[1])
    return counts


def gbk_characters():
    """Every character that GBK encodes in two bytes, in byte order."""
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            try:
                yield bytes([lead, trail]).decode("gbk")
            except UnicodeDecodeError:
                pass


def shared_forms(rows, counts):
    """{form: (winner, candidates best first)} for every form of two or more characters,
    and {form: character} for every form that goes back to another character."""
    lowest_row = {}
    for row, (plain, glyph) in enumerate(rows):
        lowest_row.setdefault(plain, (row, glyph))
    turns_into = collections.defaultdict(list)
    for ch in gbk_characters():
        turns_into[lowest_row[ch][1] if ch in lowest_row else ch].append(ch)

    def rank(ch):
        return (-counts.get(ch, 0), lowest_row[ch][0] if ch in lowest_row else len(rows))

    # What the rows alone give: the plain character of the lowest row in use.
    by_rows = {}
    for plain, (row, glyph) in sorted(lowest_row.items(), key=lambda item: -item[1][0]):
        by_rows[glyph] = plain

    shared, overrides = {}, {}
    for form, candidates in turns_into.items():
        candidates.sort(key=rank)
        if len(candidates) > 1:
            shared[form] = candidates
        if candidates[0] != by_rows.get(form, form):
            overrides[form] = candidates[0]
    return shared, overrides


def escaped(chars):
    return "".join(f"\\x{b:02X}" for ch in chars for b in ch.encode("gbk"))


def render_table(overrides):
    pairs = sorted(overrides.items(), key=lambda item: ord(item[0]))
    out = [
        "// Generated by tools/gen_martian_plain.py from text/generated/martian_table.h,",
        "// tools/data/character_counts_zh_cn.txt and Python's gbk codec. Do not edit:",
        "// change the inputs and run the generator again.",
        "//",
        "// Martian script goes back to plain text by the Martian table's own rows",
        "// (text/conversion_pairs.h), except for these forms, where the character",
        "// most frequent in the counts is another: row i sends the i-th two-byte",
        "// character of MartianBackOverrideForm to the i-th of MartianBackOverridePlain.",
        "// docs/martian_shared_forms.txt lists every form that characters share.",
        f"// {len(pairs)} rows.",
        "#pragma once",
        "",
        "namespace vantrelle {",
    ]
    for name, index in (("MartianBackOverrideForm", 0), ("MartianBackOverridePlain", 1)):
        out += ["", f"inline constexpr char {name}[] ="]
        for start in range(0, len(pairs), ROWS_PER_LINE):
            chars = [pair[index] for pair in pairs[start:start + ROWS_PER_LINE]]
            out.append(f'    "{escaped(chars)}"  // {start}: {"".join(chars)}')
        out[-1] = out[-1].replace('"  //', '";  //', 1)
    out += ["", "}  // namespace vantrelle", ""]
    return "\n".join(out)


def render_list(shared, counts):
    forms = sorted(shared, key=ord)
    changed = sum(1 for form in forms if shared[form][0] != form)
    out = [
        "# Martian forms that several characters turn into, written by",
        "# tools/gen_martian_plain.py. Do not edit: run the generator again.",
        "#",
        "# Martian script back to plain text (FromMartianScript, the companion's",
        "# `plain`) gives each form the one character that wins here: the most",
        "# frequent in the Simplified Chinese manual pages of manpages-zh",
        "# (tools/data/character_counts_zh_cn.txt); on equal counts the plain",
        "# character of the lowest row of the Martian table, and the form itself last.",
        "# Every other candidate comes back as the winner, so converting to Martian",
        "# script and back changes it.",
        "#",
        f"# {len(forms)} shared forms; {changed} of them go back to another character.",
        "# One line each: the form, the winner, then every candidate with its count,",
        "# best first.",
    ]
    for form in forms:
        candidates = shared[form]
        listed = " ".join(f"{ch}:{counts.get(ch, 0)}" for ch in candidates)
        out.append(f"{form} {candidates[0]}  {listed}")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output")
    args = parser.parse_args()
    try:
        counts = read_counts()
        shared, overrides = shared_forms(read_martian_rows(), counts)
    except (TableError, OSError, UnicodeDecodeError) as error:
        print(f"gen_martian_plain: {error}", file=sys.stderr)
        return 1
    outputs = [(DEFAULT_TABLE, render_table(overrides)), (DEFAULT_LIST, render_list(shared, counts))]
    if args.output:
        outputs = [(args.output, outputs[1 if args.output.endswith(".txt") else 0][1])]
    for path, text in outputs:
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    print(f"gen_martian_plain: {len(shared)} shared forms; the counts overrule the rows for {len(overrides)}",
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
