#!/usr/bin/env python3
"""Contact sheet of every statue at the end of its reveal, from the program's own --screenshot.

    python3 tools/reveal_sheet.py [--build build] [--out docs/reveal-all.png] [--statues 12]

Each statue is played through with --statue N --cheat-clear 40 on a fresh store, offline (no
offer cards), and pictured just before the cleared screen is left: once on stage 1 (two
sub-stages) and once on stage 5 (three). The sheet has the stage 1 pictures in its top two rows
and the stage 5 pictures in the bottom two, statues 1..N left to right, each at a quarter size.
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

# With --cheat-clear 40 the flow moves every 40 frames: a run starts at 40, each sub-stage is
# emptied 40 frames later, and the cleared screen is left 40 frames after the last. These frames
# are the reveal's end (its half-second tweens and the camera's glide done), before that.
FRAMES = {1: 158, 5: 838}
COLUMNS = 6
SHRINK = 4


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"reveal_sheet: {path} is not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"reveal_sheet: {path}: only 8-bit RGB/RGBA, non-interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def shrink(width, height, channels, rows):
    """RGB at 1/SHRINK size, each pixel the mean of four samples of its block."""
    w, h = width // SHRINK, height // SHRINK
    out = []
    offsets = [(1, 1), (1, 3), (3, 1), (3, 3)]
    for y in range(h):
        line = bytearray(w * 3)
        for x in range(w):
            for ch in range(3):
                s = 0
                for dx, dy in offsets:
                    s += rows[y * SHRINK + dy][(x * SHRINK + dx) * channels + ch]
                line[x * 3 + ch] = s // 4
        out.append(line)
    return w, h, out


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def shoot(program, statue, stage, folder):
    data = os.path.join(folder, f"data-{stage}-{statue}")
    os.makedirs(data, exist_ok=True)
    shot = os.path.join(folder, f"reveal-{stage}-{statue}.png")
    env = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"),
               SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    args = [program, "--headless", "--offline", "--seed", str(statue), "--data-dir", data, "--statue", str(statue),
            "--cheat-clear", "40", "--frames", str(FRAMES[stage]), "--screenshot", shot]
    r = subprocess.run(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0 or not os.path.exists(shot):
        sys.exit(f"reveal_sheet: {' '.join(args)} failed ({r.returncode}): {r.stderr.strip()}")
    return shot


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build")
    ap.add_argument("--out", default="docs/reveal-all.png")
    ap.add_argument("--statues", type=int, default=12)
    a = ap.parse_args()
    program = os.path.join(a.build, "unveil")
    if not os.access(program, os.X_OK):
        sys.exit(f"reveal_sheet: no program at {program}; build it first (bash tools/build.sh)")
    tiles = []
    with tempfile.TemporaryDirectory() as folder:
        for stage in sorted(FRAMES):
            for n in range(1, a.statues + 1):
                tiles.append(shrink(*read_png(shoot(program, n, stage, folder))))
                print(f"stage {stage}, statue {n}", flush=True)
    tw, th = tiles[0][0], tiles[0][1]
    gap = 4
    rows_of_tiles = (len(tiles) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * tw + (COLUMNS + 1) * gap, rows_of_tiles * th + (rows_of_tiles + 1) * gap
    sheet = [bytearray(b"\x20\x22\x2a" * width) for _ in range(height)]
    for i, (w, h, rows) in enumerate(tiles):
        x0 = gap + (i % COLUMNS) * (tw + gap)
        y0 = gap + (i // COLUMNS) * (th + gap)
        for y in range(h):
            sheet[y0 + y][x0 * 3:(x0 + w) * 3] = rows[y]
    os.makedirs(os.path.dirname(a.out) or ".", exist_ok=True)
    write_png(a.out, width, height, sheet)
    print(f"wrote {a.out} ({width}x{height})")


if __name__ == "__main__":
    main()
