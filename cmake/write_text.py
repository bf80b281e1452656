#!/usr/bin/env python3
"""Writes a text file for Windows users: @VERSION@ and @PACKAGE@ (the zip's
name without .zip) replaced, CR LF line ends,
in the encoding asked for (gbk, utf-8-sig for UTF-8 with a byte order mark,
ascii)."""
import argparse

parser = argparse.ArgumentParser(description=__doc__)
parser.add_argument("--version", required=True)
parser.add_argument("--package", required=True)
parser.add_argument("--encoding", required=True, choices=["gbk", "utf-8-sig", "ascii"])
parser.add_argument("source")
parser.add_argument("output")
args = parser.parse_args()

with open(args.source, encoding="utf-8") as f:
    text = f.read().replace("@VERSION@", args.version).replace("@PACKAGE@", args.package)
text = text.replace("\r\n", "\n").replace("\n", "\r\n")
# strict: a character the encoding lacks stops the build instead of turning into '?'.
with open(args.output, "wb") as f:
    f.write(text.encode(args.encoding, errors="strict"))
