#!/usr/bin/env python3
"""Plays the game's window by hand under X (Xvfb), with the mouse through xdotool, and takes
pictures of the screen, for looking at the game as a player would:

    xvfb-run -n 77 -f /tmp/xauth -s "-screen 0 720x1280x24" ./build/unveil --data-dir DIR &
    export DISPLAY=:77 XAUTHORITY=/tmp/xauth
    python3 tools/play_window.py tap 360 700        # a click at screen pixels
    python3 tools/play_window.py drag X1 Y1 X2 Y2 MS
    python3 tools/play_window.py hold X Y MS
    python3 tools/play_window.py sweep MS [Y]       # cutting: sideways and over the rows
    python3 tools/play_window.py shot OUT.png       # the whole screen (xwd, written as PNG)
"""
import math
import struct
import subprocess
import sys
import time
import zlib


def xdo(*args):
    subprocess.run(['xdotool', *map(str, args)], check=True)


def press_along(ms, at):
    """The button down at at(0, 0), moved along at(i, share of the time) for `ms`, then up."""
    x, y = at(0, 0)
    xdo('mousemove', int(x), int(y))
    xdo('mousedown', 1)
    start, i = time.time(), 0
    while (time.time() - start) * 1000 < ms:
        i += 1
        x, y = at(i, min(1.0, (time.time() - start) * 1000 / ms))
        xdo('mousemove', int(x), int(y))
        time.sleep(0.016)
    xdo('mouseup', 1)


def shot(out):
    """The root window as a PNG, from xwd's ZPixmap (24 or 32 bits a pixel, either byte order)."""
    d = subprocess.run(['xwd', '-root', '-silent'], check=True, capture_output=True).stdout
    h = struct.unpack('>25I', d[:100])
    header, width, height, order, bpp, line, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
    if bpp not in (24, 32):
        sys.exit(f'play_window: a screen of {bpp} bits a pixel is not handled')
    n, off, rows = bpp // 8, header + ncolors * 12, []
    for y in range(height):
        px = d[off + y * line: off + y * line + width * n]
        rgb = bytearray(width * 3)
        b, g, r = (0, 1, 2) if order == 0 else (n - 1, n - 2, n - 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = px[r::n], px[g::n], px[b::n]
        rows.append(b'\0' + bytes(rgb))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    with open(out, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b''))


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    cmd, a = argv[1], argv[2:]
    if cmd == 'shot' and len(a) == 1:
        shot(a[0])
        return
    try:
        v = [float(s) for s in a]
    except ValueError:
        sys.exit(f'play_window: {cmd} takes numbers, not {" ".join(a)}')
    if cmd == 'tap' and len(v) == 2:
        press_along(100, lambda i, f: (v[0], v[1]))
    elif cmd == 'hold' and len(v) == 3:
        press_along(v[2], lambda i, f: (v[0], v[1]))
    elif cmd == 'drag' and len(v) == 5:
        press_along(v[4], lambda i, f: (v[0] + (v[2] - v[0]) * f, v[1] + (v[3] - v[1]) * f))
    elif cmd == 'sweep' and len(v) in (1, 2):
        y = v[1] if len(v) == 2 else 560
        press_along(v[0], lambda i, f: (360 + 220 * math.sin(i / 9), y + 90 * math.sin(i / 23)))
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
