#!/usr/bin/env python3
"""Writes vantrelle-text's --help text (a C++ header), its manual page (roff,
and a gzip copy for packages) and the same manual as plain text (for the
Windows zip, where there is no man) from one source, cli/manual.txt."""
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


def help_text(name, sections, details, width=79, column=26):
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
    out.append(details)
    return "\n".join(out) + "\n"


def text_manual(name, summary, sections, version, width=78, indent=4):
    """The manual page as plain text, laid out as man lays it out."""
    left = " " * indent
    out = [f"{name.upper()}(1)".ljust(width - len(f"Vantrelle {version}")) + f"Vantrelle {version}", "",
           "NAME"] + textwrap.wrap(f"{name} - {summary}", width, initial_indent=left, subsequent_indent=left)
    for title, _, blocks in sections:
        out += ["", title]
        first = True
        for block in blocks:
            if block[0] == "line":
                out.append(left + block[1])
            elif block[0] == "item":
                if not first:
                    out.append("")
                out.append(left + block[1])
                out += textwrap.wrap(block[2], width, initial_indent=left * 2, subsequent_indent=left * 2)
            else:
                if not first:
                    out.append("")
                out += textwrap.wrap(block[1], width, initial_indent=left, subsequent_indent=left)
            first = False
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


def cxx_string(text):
    return "".join('    "' + line.replace("\\", "\\\\").replace('"', '\\"') + '\\n"\n'
                   for line in text.splitlines()).rstrip("\n")


def cxx_header(unix_text, windows_text):
    """--help names the manual page where there is man, and the text manual
    beside the program on Windows."""
    return ("// Written by cli/make_manual.py from cli/manual.txt: edit that file.\n"
            "#pragma once\n\n#include <string_view>\n\nnamespace vantrelle::cli {\n\n"
            "#ifdef _WIN32\n"
            "inline constexpr std::string_view kHelpText =\n" + cxx_string(windows_text) + ";\n"
            "#else\n"
            "inline constexpr std::string_view kHelpText =\n" + cxx_string(unix_text) + ";\n"
            "#endif\n\n"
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
    parser.add_argument("--text", required=True, help="the manual as plain text, UTF-8 with LF line ends")
    parser.add_argument("--text-name", required=True, help="the plain text manual's name as Windows users get it")
    args = parser.parse_args()
    name, summary, sections = parse(args.source)
    date = ""
    if args.date_epoch:
        date = datetime.datetime.fromtimestamp(int(args.date_epoch), datetime.timezone.utc).strftime("%Y-%m-%d")
    unix_help = help_text(name, sections, f"See 'man {name}' for the details.")
    windows_help = help_text(name, sections, f"See {args.text_name}, beside {name}.exe, for the details.")
    write_if_changed(args.header, cxx_header(unix_help, windows_help).encode("ascii"))
    write_if_changed(args.text, text_manual(name, summary, sections, args.version).encode("utf-8"))
    page = manual_page(name, summary, sections, args.version, date).encode("ascii")
    write_if_changed(args.manual, page)
    write_if_changed(args.manual + ".gz", gzip.compress(page, compresslevel=9, mtime=0))


if __name__ == "__main__":
    main()
