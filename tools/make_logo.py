#!/usr/bin/env python3
"""Draws the Vimo-vimo logo: a near-black rounded square with a white clock
ring, two hands and a small green "recording" dot. Supersampled 4x for clean
edges; written as a 256 x 256 PNG with nothing but the standard library.

Run from the repository root: python3 tools/make_logo.py"""

import math
import struct
import zlib
from pathlib import Path

SIZE = 256
SS = 4
OUT = Path("assets/logo/logo.png")


def inside_rounded_square(x, y, size, radius):
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def shade(x, y):
    """RGBA of one subsample, in 0..1."""
    s = SIZE
    if not inside_rounded_square(x, y, s, s * 0.22):
        return (0, 0, 0, 0)
    # Background: near-black with a soft light from the upper left.
    light = max(0.0, 1 - math.hypot(x, y) / (s * 1.3))
    base = 0x0B / 255 + 0.10 * light
    r = g = b = base
    c = s / 2
    d = math.hypot(x - c, y - c)
    ring = abs(d - s * 0.30) <= s * 0.035
    hour = segment_distance(x, y, c, c, c, c - s * 0.17) <= s * 0.028
    minute = segment_distance(x, y, c, c, c + s * 0.14, c + s * 0.06) <= s * 0.028
    if ring or hour or minute:
        r = g = b = 0xF5 / 255
    if math.hypot(x - s * 0.74, y - s * 0.26) <= s * 0.065:
        r, g, b = 0x32 / 255, 0xD7 / 255, 0x4B / 255
    return (r, g, b, 1.0)


def main():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = shade(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if alpha > 0:
                row += bytes(int(round(255 * v / acc[3])) for v in acc[:3])
            else:
                row += b"\0\0\0"
            row.append(int(round(255 * alpha)))
        rows.append(bytes(row))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_bytes(png)
    print(f"{OUT}: {len(png)} bytes")


if __name__ == "__main__":
    main()
