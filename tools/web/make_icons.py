#!/usr/bin/env python3
"""Draws the page's home-screen icons: python3 tools/web/make_icons.py OUT_DIR

icon-192.png and icon-512.png: a tower of gold blocks on the game's night blue, one block cut
away, the statue's head showing above it. The picture keeps inside the middle 80 %, so the
icons also serve as maskable ones (a launcher may cut them to a circle).
"""
import struct
import sys
import zlib
from pathlib import Path

NIGHT = (0x0d, 0x1b, 0x2a)
GOLD = (0xf6, 0xc9, 0x45)
DARK_GOLD = (0xc9, 0x9a, 0x2e)
STONE = (0xdf, 0xe7, 0xef)


def shapes():
    """(kind, box or circle, colour) in units of the icon's side, drawn in order."""
    out = []
    rows = [(0.70, 0.80, 0.30, 0.70), (0.58, 0.68, 0.32, 0.68), (0.46, 0.56, 0.34, 0.66)]
    for i, (y0, y1, x0, x1) in enumerate(rows):
        out.append(("rect", (x0, y0, x1, y1), GOLD if i % 2 == 0 else DARK_GOLD))
    # The top row is half cut: the statue shows through.
    out.append(("rect", (0.36, 0.34, 0.50, 0.44), GOLD))
    out.append(("rect", (0.50, 0.36, 0.62, 0.44), STONE))
    out.append(("circle", (0.56, 0.28, 0.065), STONE))
    return out


def colour_at(x, y):
    c = NIGHT
    for kind, s, col in shapes():
        if kind == "rect" and s[0] <= x < s[2] and s[1] <= y < s[3]:
            c = col
        elif kind == "circle" and (x - s[0]) ** 2 + (y - s[1]) ** 2 <= s[2] ** 2:
            c = col
    return c


def png(size):
    ss = 3  # samples a side, for smooth edges
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(ss):
                for sx in range(ss):
                    c = colour_at((px + (sx + 0.5) / ss) / size, (py + (sy + 0.5) / ss) / size)
                    for k in range(3):
                        acc[k] += c[k]
            row += bytes(round(a / (ss * ss)) for a in acc)
        rows.append(bytes(row))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        (out / ("icon-%d.png" % size)).write_bytes(png(size))


if __name__ == "__main__":
    main()
