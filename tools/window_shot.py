#!/usr/bin/python3
"""Saves what the X server shows of one mapped window as a PNG.

window_shot.py <window id> <out.png> [x y width height]

The pixels are read back from the server (XGetImage through GDK), so they
are what a person sees, not what a widget would draw offscreen.
"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import Gdk, GdkX11  # noqa: E402


def main():
    xid = int(sys.argv[1], 0)
    out = sys.argv[2]
    display = GdkX11.X11Display.get_default()
    window = GdkX11.X11Window.foreign_new_for_display(display, xid)
    if len(sys.argv) >= 7:
        x, y, width, height = (int(v) for v in sys.argv[3:7])
    else:
        x, y = 0, 0
        width, height = window.get_width(), window.get_height()
    pixbuf = Gdk.pixbuf_get_from_window(window, x, y, width, height)
    if pixbuf is None:
        sys.exit("cannot read window %s" % sys.argv[1])
    pixbuf.savev(out, "png", [], [])


if __name__ == "__main__":
    main()
