#!/usr/bin/env python3
"""Draws Vantrelle's icon: the program's multi-size .ico, and the page's
192 and 512 pixel PNG icons (the sizes a phone asks for when the page is put
on its home screen).

The picture: a rounded square shading from violet to blue, a white "V" and
a small gold star at its upper right. Each size is drawn on its own with
supersampling (4x4 up to 64 pixels, 2x2 above, where a pixel is small next
to every edge), so the small sizes stay crisp. Standard library only.

Usage: tools/make_icon.py [--output FILE]
  Without --output it writes all three: app/vantrelle.ico, web/icon-192.png
  and web/icon-512.png. With it, the one file that FILE's name stands for
  (vantrelle.ico, icon-192.png or icon-512.png), written to FILE.
"""
import argparse
import math
import struct
import zlib
from pathlib import Path

SIZES = (16, 24, 32, 48, 64)
PNG_SIZES = (192, 512)
ROOT = Path(__file__).resolve().parent.parent


def inside_rounded_square(x, y, radius):
    """x, y in 0..1; the square spans 0.03..0.97 with rounded corners."""
    lo, hi = 0.03, 0.97
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and lo <= x <= hi and lo <= y <= hi


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def inside_v(x, y):
    """Two thick strokes meeting at the bottom."""
    width = 0.085
    return (distance_to_segment(x, y, 0.24, 0.26, 0.47, 0.78) <= width or
            distance_to_segment(x, y, 0.70, 0.26, 0.47, 0.78) <= width)


def star_points(cx, cy, outer, inner):
    points = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        r = outer if i % 2 == 0 else inner
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return points


STAR = star_points(0.78, 0.22, 0.16, 0.07)


def inside_polygon(x, y, points):
    result = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def sample(x, y):
    """The colour (r, g, b, a) of the picture at x, y in 0..1."""
    if inside_polygon(x, y, STAR):
        return (255, 200, 40, 255)
    if not inside_rounded_square(x, y, 0.2):
        return (0, 0, 0, 0)
    if inside_v(x, y):
        return (255, 255, 255, 255)
    t = (x + y) / 2  # violet at the top left to blue at the bottom right
    return (int(150 - 110 * t), int(60 + 40 * t), int(220 + 30 * t), 255)


def draw(size):
    """Rows of premultiplied-then-averaged BGRA pixels, top row first."""
    rows = []
    n = 4 if size <= 64 else 2
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(n):
                for sx in range(n):
                    cr, cg, cb, ca = sample((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a:
                row.append((b // a, g // a, r // a, a // (n * n)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def icon_image(size):
    """One icon entry: a BITMAPINFOHEADER, the 32-bit XOR bitmap bottom-up,
    and the 1-bit AND mask (transparent where alpha is low)."""
    rows = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(channel for pixel in row for channel in pixel) for row in reversed(rows))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def ico_file():
    images = [icon_image(size) for size in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, image in zip(SIZES, images):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(images)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_file(size):
    """8-bit RGBA, not interlaced, every row unfiltered."""
    raw = bytearray()
    for row in draw(size):
        raw.append(0)
        for b, g, r, a in row:
            raw += bytes((r, g, b, a))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))


# What each file is, by name, and where it is committed.
OUTPUTS = {"vantrelle.ico": (ROOT / "app" / "vantrelle.ico", ico_file)}
for png_size in PNG_SIZES:
    OUTPUTS[f"icon-{png_size}.png"] = (ROOT / "web" / f"icon-{png_size}.png",
                                       lambda png_size=png_size: png_file(png_size))


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--output", type=Path, help="one of " + ", ".join(OUTPUTS) + ", by its name")
    out = parser.parse_args().output
    if out is None:
        for path, make in OUTPUTS.values():
            path.write_bytes(make())
        return
    if out.name not in OUTPUTS:
        parser.error(f"{out.name}: not a file this tool draws ({', '.join(OUTPUTS)})")
    out.write_bytes(OUTPUTS[out.name][1]())


if __name__ == "__main__":
    main()
