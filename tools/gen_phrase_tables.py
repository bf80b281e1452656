#!/usr/bin/env python3
"""Generates text/generated/phrase_tables.h, the dictionaries of the
phrase-accurate conversions (Simplified to Traditional in three standards,
Traditional to Simplified).

Inputs: OpenCC's dictionaries as Debian 12 ships them (package
libopencc-data 1.1.6), dumped to text in tools/data/opencc/ (see the README
there). With --dump, the generator first dumps them again from
/usr/share/opencc with opencc_dict (package opencc) into that folder; with
--check-dump, it dumps them into a temporary folder and fails unless the
committed dumps are the same, byte for byte.

What the conversions do with these tables (text/phrase/phrase_converter.h):
at each position the longest phrase of the phrase dictionary that starts
there is taken whole, otherwise one character through the character
dictionary; of several candidates the first is taken. The Taiwan and Hong
Kong standards then replace single characters through TWVariants or
HKVariants. This is how OpenCC's configurations s2t, s2tw, s2hk and t2s
convert.

The header keeps the data small (the offline page carries it):
  * a character table is a string of pairs, each a key character followed by
    its first candidate, with pairs that map a character to itself left out;
  * a phrase table is one line per phrase, sorted: the key, and when the
    phrase's first candidate is not what the character table gives for each
    of its characters, a tab and the candidate with '.' for every character
    that the character table does give. Every phrase is kept, also those
    the character table already converts right: they decide where phrases
    start.
Beside each phrase table, its shape: how many phrases, distinct first
characters, distinct beginnings of two characters and of three or more, and
characters in all keys, so that the converter sizes its tables at once
instead of counting the text first.
Keys and candidates are checked: no key is empty or listed twice, a phrase's
candidate has as many characters as its key, and no text holds '.', a tab
or a line end.

Usage: gen_phrase_tables.py [--output FILE] [--dump | --check-dump]
"""

import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DATA = os.path.join(HERE, "data", "opencc")
OPENCC_DIR = "/usr/share/opencc"
DEFAULT_OUTPUT = os.path.join(ROOT, "text", "generated", "phrase_tables.h")

# The dictionaries that OpenCC's s2t, s2tw, s2hk and t2s configurations use.
DICTIONARIES = ["STPhrases", "STCharacters", "TWVariants", "HKVariants", "TSPhrases", "TSCharacters"]
PAIRS_PER_LINE = 24
RESERVED = set(".\t\n\r\\\"")


class TableError(Exception):
    pass


def dump(folder):
    for name in DICTIONARIES:
        subprocess.run(["opencc_dict", "-i", os.path.join(OPENCC_DIR, name + ".ocd2"),
                        "-o", os.path.join(folder, name + ".txt"), "-f", "ocd2", "-t", "text"],
                       check=True, stdout=subprocess.DEVNULL)


def check_dump():
    with tempfile.TemporaryDirectory() as scratch:
        dump(scratch)
        for name in DICTIONARIES:
            if not filecmp.cmp(os.path.join(scratch, name + ".txt"), os.path.join(DATA, name + ".txt"), shallow=False):
                raise TableError(f"tools/data/opencc/{name}.txt differs from /usr/share/opencc/{name}.ocd2")


def load(name):
    """The dictionary as {key: first candidate}, in the dump's order."""
    table = {}
    path = os.path.join(DATA, name + ".txt")
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 2 or not fields[0] or not fields[1]:
                raise TableError(f"{path}:{number}: not 'key<TAB>candidates'")
            key, first = fields[0], fields[1].split(" ")[0]
            if RESERVED & set(key + first):
                raise TableError(f"{path}:{number}: reserved character in {key!r} -> {first!r}")
            if key in table:
                raise TableError(f"{path}:{number}: {key!r} listed twice")
            table[key] = first
    return table


def characters(name):
    table = load(name)
    for key in table:
        if len(key) != 1 or len(table[key]) != 1:
            raise TableError(f"{name}: {key!r} -> {table[key]!r} is not one character to one")
    return {k: v for k, v in sorted(table.items()) if k != v}


def phrases(name, chars):
    table = load(name)
    lines = []
    for key in sorted(table):
        value = table[key]
        if len(key) < 2 or len(value) != len(key):
            raise TableError(f"{name}: {key!r} -> {value!r}: a phrase has two characters or more, as many as its candidate")
        mask = "".join("." if chars.get(k, k) == v else v for k, v in zip(key, value))
        lines.append(key if set(mask) == {"."} else key + "\t" + mask)
    return lines


def shape(lines):
    """(phrases, distinct first characters, distinct beginnings of two characters,
    distinct longer beginnings, key characters)."""
    keys = [line.split("\t")[0] for line in lines]
    starts = {key[:1] for key in keys}
    first = {key[:2] for key in keys}
    deeper = {key[:n] for key in keys for n in range(3, len(key) + 1)}
    return len(keys), len(starts), len(first), len(deeper), sum(len(key) for key in keys)


def c_string_lines(pieces):
    return "\n".join(f'    "{piece}"' for piece in pieces)


def pair_string(table):
    pairs = [k + v for k, v in table.items()]
    chunks = ["".join(pairs[i:i + PAIRS_PER_LINE]) for i in range(0, len(pairs), PAIRS_PER_LINE)]
    return c_string_lines(chunks)


def render():
    st_chars, ts_chars = characters("STCharacters"), characters("TSCharacters")
    tw, hk = characters("TWVariants"), characters("HKVariants")
    st_phrases, ts_phrases = phrases("STPhrases", st_chars), phrases("TSPhrases", ts_chars)
    out = [
        "// Generated by tools/gen_phrase_tables.py from OpenCC's dictionaries in",
        "// tools/data/opencc (Apache License 2.0, see the README there). Do not edit:",
        "// change the inputs and run the generator again.",
        "//",
        "// Character tables: pairs of a character and its replacement. Phrase tables:",
        "// one phrase a line, the key, then, when some character of the replacement",
        "// is not the character table's, a tab and the replacement with '.' for each",
        "// character the character table gives. The generator describes the rules.",
        "#pragma once",
        "",
        "#include <cstddef>",
        "#include <string_view>",
        "",
        "namespace vantrelle::phrase_data {",
        "",
        "using namespace std::string_view_literals;",
        "",
        "// What a phrase table holds, counted here so that the converter sizes its",
        "// tables before it reads the text.",
        "struct PhraseTableShape {",
        "  std::size_t phrases;",
        "  std::size_t starts;         // distinct first characters",
        "  std::size_t firstEdges;     // distinct beginnings of two characters",
        "  std::size_t deeperEdges;    // distinct beginnings of three characters or more",
        "  std::size_t keyCharacters;  // in all keys together",
        "};",
        "",
    ]
    def shape_line(name, lines):
        out.extend([f"inline constexpr PhraseTableShape {name} = {{{', '.join(map(str, shape(lines)))}}};", ""])
    def table(name, comment, body):
        out.extend([f"// {comment}", f"inline constexpr std::string_view {name} =", body + "sv;", ""])
    table("kSimplifiedToTraditionalCharacters", f"STCharacters: {len(st_chars)} characters that change.", pair_string(st_chars))
    table("kSimplifiedToTraditionalPhrases", f"STPhrases: {len(st_phrases)} phrases.",
          c_string_lines(line + "\\n" for line in st_phrases))
    shape_line("kSimplifiedToTraditionalShape", st_phrases)
    table("kTaiwanVariants", f"TWVariants: {len(tw)} characters.", pair_string(tw))
    table("kHongKongVariants", f"HKVariants: {len(hk)} characters.", pair_string(hk))
    table("kTraditionalToSimplifiedCharacters", f"TSCharacters: {len(ts_chars)} characters that change.", pair_string(ts_chars))
    table("kTraditionalToSimplifiedPhrases", f"TSPhrases: {len(ts_phrases)} phrases.",
          c_string_lines(line + "\\n" for line in ts_phrases))
    shape_line("kTraditionalToSimplifiedShape", ts_phrases)
    out.append("}  // namespace vantrelle::phrase_data")
    summary = (f"{len(st_phrases)} + {len(ts_phrases)} phrases, {len(st_chars)} + {len(ts_chars)} characters, "
               f"{len(tw)} + {len(hk)} variants")
    return "\n".join(out) + "\n", summary


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--dump", action="store_true", help="dump the dictionaries into tools/data/opencc first")
    mode.add_argument("--check-dump", action="store_true", help="only check tools/data/opencc against the installed dictionaries")
    args = parser.parse_args()
    try:
        if args.check_dump:
            check_dump()
            print("gen_phrase_tables: tools/data/opencc matches the installed dictionaries", file=sys.stderr)
            return 0
        if args.dump:
            if not shutil.which("opencc_dict"):
                raise TableError("opencc_dict is not installed (Debian package opencc)")
            dump(DATA)
        text, summary = render()
    except (TableError, subprocess.CalledProcessError, OSError) as error:
        print(f"gen_phrase_tables: {error}", file=sys.stderr)
        return 1
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print(f"gen_phrase_tables: {summary}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
