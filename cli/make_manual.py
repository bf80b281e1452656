#!/usr/bin/env python3
"""Writes vantrelle-text's --help text (a C++ header) and its manual page
(roff, and a gzip copy for packages) from one source, cli/manual.txt."""
import argparse
import datetime
import gzip
import re
import textwrap


def parse(path):
    """-> (name, summary, sections); a section is (title, in_help, blocks),
    a block ('item', term, text) or ('para', text)."""
    name = summary = None
    sections = []
    blocks = None
    pending = []  # lines of the paragraph or item description being read
    term = None

    def flush():
        nonlocal pending, term
        text = " ".join(line.strip() for line in pending)
        if term is not None:
            blocks.append(("item", term, text))
        elif text:
            blocks.append(("para", text))
        pending, term = [], None

    for raw in open(path, encoding="utf-8"):
        line = raw.rstrip("\n")
        if line.startswith("#"):
            continue
        if line.startswith("@name "):
            name = line[6:].strip()
        elif line.startswith("@summary "):
            summary = line[9:].strip()
        elif line.startswith("== "):
            if blocks is not None:
                flush()
            title = line[3:].strip()
            in_help = title.endswith("[help]")
            title = title.removesuffix("[help]").strip()
            blocks = []
            sections.append((title, in_help, blocks))
        elif blocks is None:
            if line.strip():
                raise SystemExit(f"{path}: text before the first section: {line!r}")
        elif line.startswith("- "):
            flush()
            term = line[2:].strip()
        elif not line.strip():
            if term is None:
                flush()
        elif title == "SYNOPSIS":
            blocks.append(("line", line.strip()))
        else:
            pending.append(line)
    if blocks is not None:
        flush()
    if not name or not summary:
        raise SystemExit(f"{path}: @name and @summary are required")
    return name, summary, sections


def help_text(name, sections, width=79, column=26):
    out = []
    for title, in_help, blocks in sections:
        if not in_help:
            continue
        if title == "SYNOPSIS":
            lines = [b[1] for b in blocks if b[0] == "line"]
            out.append("usage: " + lines[0])
            out += ["       " + l for l in lines[1:]]
        else:
            out.append("")
            out.append(title.capitalize() + ":")
            for block in blocks:
                if block[0] == "item":
                    _, term, text = block
                    head = "  " + term
                    body = textwrap.wrap(text, width - column)
                    if len(head) + 2 > column:
                        out.append(head)
                        head = ""
                    out.append(head.ljust(column) + body[0])
                    out += [" " * column + l for l in body[1:]]
                else:
                    out += textwrap.wrap(block[1], width, initial_indent="  ", subsequent_indent="  ")
    out.append("")
    out.append(f"See 'man {name}' for the details.")
    return "\n".join(out) + "\n"


def roff_escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    text = "".join(c if ord(c) < 0x80 else f"\\[u{ord(c):04X}]" for c in text)
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def roff_term(term):
    # Options and commands bold, their operands (upper case words) italic.
    parts = re.split(r"(\b[A-Z]+\b(?:\.\.\.)?)", term)
    out = ""
    for i, part in enumerate(parts):
        if not part:
            continue
        out += (r"\fI" if i % 2 else r"\fB") + roff_escape(part) + r"\fR"
    return out


def manual_page(name, summary, sections, version, date):
    out = [f'.TH {name.upper()} 1 "{date}" "Vantrelle {version}" "User Commands"',
           ".nh", ".SH NAME", f"{roff_escape(name)} \\- {roff_escape(summary)}"]
    for title, _, blocks in sections:
        out.append(f'.SH "{title}"' if " " in title else f".SH {title}")
        first = True
        for block in blocks:
            if block[0] == "line":
                if not first:
                    out.append(".br")
                out.append(roff_term(block[1]))
            elif block[0] == "item":
                out += [".TP", roff_term(block[1]), roff_escape(block[2])]
            else:
                if not first:
                    out.append(".PP")
                out.append(roff_escape(block[1]))
            first = False
    return "\n".join(out) + "\n"


def cxx_header(text):
    body = "".join('    "' + line.replace("\\", "\\\\").replace('"', '\\"') + '\\n"\n'
                   for line in text.splitlines())
    return ("// Written by cli/make_manual.py from cli/manual.txt: edit that file.\n"
            "#pragma once\n\n#include <string_view>\n\nnamespace vantrelle::cli {\n\n"
            "inline constexpr std::string_view kHelpText =\n" + body.rstrip("\n") + ";\n\n"
            "}  // namespace vantrelle::cli\n")


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("source")
    parser.add_argument("--version", required=True)
    parser.add_argument("--date-epoch", default="", help="seconds since 1970 for the page's date; none: no date")
    parser.add_argument("--header", required=True)
    parser.add_argument("--manual", required=True, help="the roff page; a .gz copy is written beside it")
    args = parser.parse_args()
    name, summary, sections = parse(args.source)
    date = ""
    if args.date_epoch:
        date = datetime.datetime.fromtimestamp(int(args.date_epoch), datetime.timezone.utc).strftime("%Y-%m-%d")
    write_if_changed(args.header, cxx_header(help_text(name, sections)).encode("ascii"))
    page = manual_page(name, summary, sections, args.version, date).encode("ascii")
    write_if_changed(args.manual, page)
    write_if_changed(args.manual + ".gz", gzip.compress(page, compresslevel=9, mtime=0))


if __name__ == "__main__":
    main()
