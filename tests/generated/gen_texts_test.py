#!/usr/bin/env python3
"""The rules of tools/gen_texts.py's data files: what a well-formed file
becomes, and that each broken invariant stops the generator with a message
naming the line."""
import importlib.util
import pathlib
import sys
import tempfile
import unittest

TOOLS = pathlib.Path(__file__).resolve().parent.parent.parent / "tools"
spec = importlib.util.spec_from_file_location("gen_texts", TOOLS / "gen_texts.py")
gen_texts = importlib.util.module_from_spec(spec)
spec.loader.exec_module(gen_texts)


def read(data):
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "texts.txt"
        path.write_text(data, encoding="utf-8")
        return gen_texts.read_texts(path)


class GoodFiles(unittest.TestCase):
    def test_pieces_escapes_and_comments(self):
        texts = read("# header\n\n# about A\nkA\t复制\\r\\n\n\t成功 QQ\nkB\t宋体\n")
        (name_a, comments_a, pieces_a, _), (name_b, comments_b, pieces_b, gap_b) = texts
        self.assertEqual(name_a, "kA")
        self.assertEqual(comments_a, ["about A"])  # the header comment stops at the blank line
        # 复制 is B8 B4 D6 C6, 成功 B3 C9 B9 A6 in GBK.
        self.assertEqual(b"".join(data for _, data in pieces_a), b"\xB8\xB4\xD6\xC6\r\n\xB3\xC9\xB9\xA6 QQ")
        self.assertEqual((name_b, comments_b, pieces_b[0][1], gap_b), ("kB", [], b"\xCB\xCE\xCC\xE5", False))

    def test_literals_mean_their_bytes_to_a_compiler(self):
        # Read as C++ reads a string literal: a \x escape takes every hex
        # digit that follows it, so "\xA9a" would be one escape, not ゛ (A9 61).
        def cpp_bytes(literal):
            self.assertTrue(literal.startswith('"') and literal.endswith('"'))
            body, out, i = literal[1:-1], bytearray(), 0
            while i < len(body):
                if body[i] != "\\":
                    self.assertNotEqual(body[i], '"')
                    out.append(ord(body[i]))
                    i += 1
                elif body[i + 1] == "x":
                    j = i + 2
                    while j < len(body) and body[j] in "0123456789abcdefABCDEF":
                        j += 1
                    value = int(body[i + 2:j], 16)
                    self.assertLess(value, 256, literal)
                    out.append(value)
                    i = j
                else:
                    out += {"r": b"\r", "n": b"\n", '"': b'"', "\\": b"\\"}[body[i + 1]]
                    i += 2
            return bytes(out)

        for data in [b"\xA9aB", b"\xA9\x61\x61", b"\xA1\xB0%s\xA1\xB1", b"\xB8\x44LL", b'"\\?\r\n', bytes(range(1, 256))]:
            with self.subTest(data=data):
                self.assertEqual(cpp_bytes(gen_texts.literal(data)), data)


class BrokenFiles(unittest.TestCase):
    CASES = [
        # (what, data file, words the message must hold)
        ("emoji", "kA\tok\nkB\t笑😀\n", ":2: GBK cannot encode '😀'"),
        ("euro sign", "kA\t€\n", ":1: GBK cannot encode '€'"),
        ("tab inside a text", "kA\ta\tb\n", ":1: control character U+0009"),
        ("unknown escape", "kA\ta\\tb\n", ":1: unknown escape '\\\\t'"),
        ("lone backslash at the end", "kA\ta\\\n", ":1: unknown escape"),
        ("name used twice", "kA\tx\nkA\ty\n", ":2: kA is defined twice"),
        ("not a C++ name", "1st\tx\n", ":1: expected a C++ name"),
        ("no tab", "kA x\n", ":1: expected a C++ name"),
        ("continuation first", "\tx\n", ":1: a continuation line must follow a text"),
        ("continuation after a blank line", "kA\tx\n\n\ty\n", ":3: a continuation line must follow a text"),
        ("continuation after a comment", "kA\tx\n# note\n\ty\n", ":3: a continuation line must follow a text"),
        ("empty text", "kA\t\n", "kA is empty"),
        ("nothing but comments", "# only\n", "no texts"),
        ("comment ending in a backslash", "# C:\\\nkA\tx\n", ":1: a comment line must not end in a backslash"),
    ]

    def test_each_broken_invariant_stops_the_generator(self):
        for what, data, message in self.CASES:
            with self.subTest(what):
                with self.assertRaises(SystemExit) as stop:
                    read(data)
                self.assertIn(message, str(stop.exception))


if __name__ == "__main__":
    sys.exit(unittest.main())
