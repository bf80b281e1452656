#!/usr/bin/env python3
"""Writes the program's texts as GBK bytes: for each layer that owns texts,
LAYER/texts.txt becomes LAYER/generated/<name>_texts.h.

The data files hold the texts as characters (UTF-8), one text a line:

    kCopied<TAB>复制成功

a C++ name, one tab, the text. A line that begins with a tab continues the
text above it (nothing is put between the pieces), so a long text can be
written one paragraph a line. In a text, \\r and \\n stand for CR and LF;
no other backslash may appear. '#' starts a comment line; the comment lines
right above a text (no blank line between) are carried into the header above
its constant. Each text becomes

    inline constexpr std::string_view kCopied = "\\xB8\\xB4..."sv;

in namespace vantrelle::texts, encoded with Python's 'gbk' codec, the same
GBK as the shared codec's table (tools/gen_gbk_codec.py). The generator stops
with a message on a character GBK does not encode, a control character, an
unknown escape, an empty text, a name that is not a C++ name or is used
twice, a comment line ending in a backslash, or a line it cannot read.

Usage: gen_texts.py [LAYER ...] [--output PATH]
  LAYER is app/windows, platform or skin (default: all three, each into its
  own generated/ folder); --output writes the one LAYER given to PATH.
"""
import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Each layer's header and what its first lines say it holds.
LAYERS = {
    "app/windows": ("program_texts.h", [
        "The program's texts: the names, titles, captions and font of its windows",
        "(window_definitions.cpp) and the messages its actions show or hand on.",
        "The end-to-end rig reads them from here.",
    ]),
    "platform": ("platform_texts.h", [
        "The texts of the platform's own boxes; platform_texts.h in the folder",
        "above includes them and fills in their figures.",
    ]),
    "skin": ("skin_texts.h", [
        "The texts of skinning's fatal errors; skin_texts.h in the folder above",
        "includes them.",
    ]),
}

NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z")
ESCAPES = {"r": "\r", "n": "\n"}


def fail(where, message):
    sys.exit(f"{where}: {message}")


def shown(path):
    """The path as messages give it: from the repository's root when inside."""
    return path.relative_to(ROOT) if path.is_relative_to(ROOT) else path


def unescape(piece, where):
    """The characters of one piece of a text, its \\r and \\n made CR and LF."""
    out = []
    i = 0
    while i < len(piece):
        c = piece[i]
        if c == "\\":
            if piece[i + 1:i + 2] not in ESCAPES:
                fail(where, f"unknown escape {piece[i:i + 2]!r}: only \\r and \\n")
            out.append(ESCAPES[piece[i + 1]])
            i += 2
            continue
        if ord(c) < 0x20 or c == "\x7f":
            fail(where, f"control character U+{ord(c):04X} in a text (write CR and LF as \\r and \\n)")
        out.append(c)
        i += 1
    return "".join(out)


def gbk_bytes(text, where):
    try:
        return text.encode("gbk")
    except UnicodeEncodeError as error:
        c = error.object[error.start]
        fail(where, f"GBK cannot encode {c!r} (U+{ord(c):04X})")


def read_texts(path):
    """[(name, comment lines, [(piece as written, piece's bytes)], after a gap)]
    in file order; a gap is a blank line or a comment before the text."""
    texts = []
    names = set()
    comments = []
    gap = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        where = f"{shown(path)}:{number}"
        if not line:
            comments = []
            gap = True
        elif line.startswith("#"):
            # In the header a comment ending in a backslash would swallow the
            # line after it, the constant included.
            if line.rstrip().endswith("\\"):
                fail(where, "a comment line must not end in a backslash")
            comments.append(line[1:].strip())
            gap = True
        elif line.startswith("\t"):
            if not texts or gap:
                fail(where, "a continuation line must follow a text")
            piece = line[1:]
            texts[-1][2].append((piece, gbk_bytes(unescape(piece, where), where)))
        else:
            name, tab, piece = line.partition("\t")
            if not tab or not NAME.match(name):
                fail(where, "expected a C++ name, a tab and the text")
            if name in names:
                fail(where, f"{name} is defined twice")
            names.add(name)
            texts.append((name, comments, [(piece, gbk_bytes(unescape(piece, where), where))], gap))
            comments = []
            gap = False
    for name, _, pieces, _ in texts:
        if not any(data for _, data in pieces):
            fail(shown(path), f"{name} is empty")
    if not texts:
        fail(shown(path), "no texts")
    return texts


def literal(data):
    """A C++ string literal of the bytes: printable ASCII as it is, CR and LF
    as \\r and \\n, everything else as \\xNN (and a hex digit right after a
    \\xNN escaped too, or the compiler would read it as part of the escape)."""
    out = []
    after_hex = False
    for b in data:
        c = chr(b)
        if c in "\r\n":
            out.append("\\r" if c == "\r" else "\\n")
            after_hex = False
        elif 0x20 <= b < 0x7F and c not in '"\\' and not (after_hex and c in "0123456789abcdefABCDEF"):
            out.append(c)
            after_hex = False
        else:
            out.append(f"\\x{b:02X}")
            after_hex = True
    return '"' + "".join(out) + '"'


def header_text(layer, texts):
    name, purpose = LAYERS[layer]
    out = [
        f"// Generated by tools/gen_texts.py from {layer}/texts.txt",
        "// -- do not edit; change the data file and rerun the generator.",
        *(f"// {line}" for line in purpose),
        "#pragma once",
        "",
        "#include <string_view>",
        "",
        "namespace vantrelle::texts {",
        "",
        "using namespace std::string_view_literals;",
    ]
    for constant, comments, pieces, gap in texts:
        if gap:
            out.append("")
        out.extend(f"// {line}".rstrip() for line in comments)
        declaration = f"inline constexpr std::string_view {constant} ="
        if len(pieces) == 1:
            piece, data = pieces[0]
            code = f"{declaration} {literal(data)}sv;"
            # The glyphs, unless the literal already shows them.
            out.append(code if literal(data) == f'"{piece}"' else f"{code}  // {piece}")
        else:
            out.append(declaration)
            for index, (piece, data) in enumerate(pieces):
                end = "sv;" if index == len(pieces) - 1 else ""
                out.append(f"    {literal(data)}{end}  // {piece}")
    out += ["", "}  // namespace vantrelle::texts"]
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("layers", nargs="*", metavar="LAYER", help=", ".join(LAYERS))
    parser.add_argument("--output", type=pathlib.Path)
    args = parser.parse_args()
    layers = args.layers or list(LAYERS)
    for layer in layers:
        if layer not in LAYERS:
            parser.error(f"no texts of layer {layer!r}; the layers are {', '.join(LAYERS)}")
    if args.output and len(layers) != 1:
        parser.error("--output needs exactly one LAYER")
    for layer in layers:
        texts = read_texts(ROOT / layer / "texts.txt")
        output = args.output or ROOT / layer / "generated" / LAYERS[layer][0]
        output.parent.mkdir(parents=True, exist_ok=True)
        output.write_text(header_text(layer, texts), encoding="utf-8", newline="\n")
        print(f"{len(texts)} texts of {layer} written to {output}", file=sys.stderr)


if __name__ == "__main__":
    main()
