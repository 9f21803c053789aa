#!/usr/bin/env python3
"""Draws the Vimo-vimo logo: a near-black rounded square with a white clock
ring, two hands and a small green "recording" dot. Supersampled 4x for clean
edges, with nothing but the standard library; written as the 256 x 256 PNG the
program shows, the desktop's icon theme sizes (hicolor, 16 to 256 px) and a
scalable SVG of the same shapes. The tray shows what tracking does, told
apart at 16 px by the whole square, not by a dot: the clock on green while
running, a pause sign on orange while paused, a dim clock on grey while
stopped (tray-running.png, tray-paused.png, tray-stopped.png beside the logo).

Run from the repository root: python3 tools/make_logo.py"""

import math
import struct
import zlib
from pathlib import Path

SIZE = 256
SS = 4
OUT = Path("assets/logo/logo.png")
APP_ID = "app.vimovimo.VimoVimo"
THEME = Path("assets/icons/hicolor")
THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
TRAY_SIZE = 128  # the tray scales it to 64 px at most
GREEN = (0x32 / 255, 0xD7 / 255, 0x4B / 255)


def inside_rounded_square(x, y, size, radius):
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def shade(x, y, s, dot=GREEN):
    """RGBA of one subsample of an s x s logo, in 0..1."""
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
    if dot and math.hypot(x - s * 0.74, y - s * 0.26) <= s * 0.065:
        r, g, b = dot
    return (r, g, b, 1.0)


RUNNING_GREEN = (0x1F / 255, 0x9D / 255, 0x3A / 255)  # white reads on it at 16 px
PAUSED_ORANGE = (0xE0 / 255, 0x7B / 255, 0x00 / 255)
STOPPED_GREY = (0x3A / 255, 0x3A / 255, 0x3C / 255)


def tray_shade(x, y, s, state):
    """RGBA of one subsample of the tray's s x s picture for `state`."""
    if not inside_rounded_square(x, y, s, s * 0.22):
        return (0, 0, 0, 0)
    c = s / 2
    if state == "paused":
        r, g, b = PAUSED_ORANGE
        bar = abs(y - c) <= s * 0.27 and (abs(x - c * 0.78) <= s * 0.07 or abs(x - c * 1.22) <= s * 0.07)
        return (1.0, 1.0, 1.0, 1.0) if bar else (r, g, b, 1.0)
    r, g, b = RUNNING_GREEN if state == "running" else STOPPED_GREY
    ink = 1.0 if state == "running" else 0xA0 / 255
    d = math.hypot(x - c, y - c)
    # Thicker strokes than the logo's: they must survive scaling to 16 px.
    ring = abs(d - s * 0.30) <= s * 0.06
    hour = segment_distance(x, y, c, c, c, c - s * 0.17) <= s * 0.05
    minute = segment_distance(x, y, c, c, c + s * 0.14, c + s * 0.06) <= s * 0.05
    if ring or hour or minute:
        return (ink, ink, ink, 1.0)
    return (r, g, b, 1.0)


def png_of(size, dot=GREEN, shader=None):
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    fx, fy = px + (sx + 0.5) / SS, py + (sy + 0.5) / SS
                    r, g, b, a = shader(fx, fy, size) if shader else shade(fx, fy, size, dot)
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

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    return png + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")


def svg():
    """The same shapes as `shade`, on a 256 unit square."""
    s = SIZE
    c = s / 2
    grey = 0x0B / 255 + 0.10
    light = "#%02x%02x%02x" % ((round(255 * grey),) * 3)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 {s} {s}">
  <defs>
    <radialGradient id="light" cx="0" cy="0" r="{s * 1.3:g}" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="{light}"/>
      <stop offset="1" stop-color="#0b0b0b"/>
    </radialGradient>
  </defs>
  <rect width="{s}" height="{s}" rx="{s * 0.22:g}" fill="url(#light)"/>
  <g stroke="#f5f5f5" fill="none" stroke-linecap="round" stroke-width="{s * 0.056:g}">
    <circle cx="{c:g}" cy="{c:g}" r="{s * 0.30:g}" stroke-width="{s * 0.07:g}"/>
    <line x1="{c:g}" y1="{c:g}" x2="{c:g}" y2="{c - s * 0.17:g}"/>
    <line x1="{c:g}" y1="{c:g}" x2="{c + s * 0.14:g}" y2="{c + s * 0.06:g}"/>
  </g>
  <circle cx="{s * 0.74:g}" cy="{s * 0.26:g}" r="{s * 0.065:g}" fill="#32d74b"/>
</svg>
"""


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)
    print(f"{path}: {len(data)} bytes")


def main():
    logo = png_of(SIZE)
    write(OUT, logo)
    for size in THEME_SIZES:
        data = logo if size == SIZE else png_of(size)
        write(THEME / f"{size}x{size}" / "apps" / f"{APP_ID}.png", data)
    write(THEME / "scalable" / "apps" / f"{APP_ID}.svg", svg().encode())
    for state in ("running", "paused", "stopped"):
        write(OUT.parent / f"tray-{state}.png",
              png_of(TRAY_SIZE, shader=lambda x, y, s, state=state: tray_shade(x, y, s, state)))


if __name__ == "__main__":
    main()
