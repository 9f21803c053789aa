#!/usr/bin/python3
"""The real window follows the desktop's text scaling and its high-contrast
request.

At 1.5 times the text size (GDK_DPI_SCALE, as the desktop's text scaling
gives it), in French, the longest language: the texts really grow, and on
every screen every text and control lies whole inside the window (nothing
clipped at an edge). With the HighContrast theme requested, the window's own
pixels show the high-contrast palette.

text_scale_test.py <program> <window_shot.py>
"""
import os
import subprocess
import sys
import tempfile
import time

import gi
import pyatspi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accessibility_test import Window, seed, wait_for  # noqa: E402
from private_display import start_private_display, start_private_session_bus  # noqa: E402,E501
from verdict import check, fail  # noqa: E402

MEASURED = {"label", "push button", "toggle button", "radio button"}


def start(program, language, extra_env):
    home = tempfile.mkdtemp(prefix="vimo-scale-")
    env = seed(home, program, language)
    env.pop("NO_AT_BRIDGE", None)
    env.update(extra_env)
    process = subprocess.Popen([program], env=env, stderr=subprocess.PIPE, text=True)
    window = Window(process.pid)
    return process, window


def stop(process):
    process.terminate()
    try:
        process.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def frame_of(window):
    for node, role, _, _ in window.described():
        if role == "frame":
            return extents(node)
    fail("no window in the tree")


def clock_height(window):
    # Stopped, the clock stands still and is read as shown, seconds included.
    node = wait_for("the clock", lambda: window.find("label", "00:00:00"))
    return extents(node)[3]


def check_inside(window, screen):
    fx, fy, fw, fh = frame_of(window)
    outside = []
    for node, role, name, _ in window.described():
        if role not in MEASURED or not name.strip():
            continue
        x, y, w, h = extents(node)
        if w <= 0 or h <= 0:
            continue  # scrolled away inside its list
        if x < fx or x + w > fx + fw:
            outside.append("%s “%s” at x %d..%d, window %d..%d" % (
                role, name, x, x + w, fx, fx + fw))
    check(not outside, "at 1.5× text, %s: cut at the window's edge: %s" % (screen, outside))


def press(window, role, name):
    node = window.wait(role, name)
    node.queryAction().doAction(0)


def main():
    program, shot = sys.argv[1], sys.argv[2]
    display = start_private_display()
    session_bus = start_private_session_bus()
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    try:
        process, window = start(program, "fr", {})
        try:
            window.wait("push button", "Démarrer le suivi")
            normal = clock_height(window)
        finally:
            stop(process)

        process, window = start(program, "fr", {"GDK_DPI_SCALE": "1.5"})
        try:
            window.wait("push button", "Démarrer le suivi")
            scaled = clock_height(window)
            check(scaled >= 1.4 * normal,
                  "the clock did not follow the text scale: %d px, %d px at 1.0×" % (scaled, normal))
            check_inside(window, "main screen")
            for opener, screen in (("Réglages", "settings"), ("Statistiques", "statistics"),
                                   ("Projets & tâches", "projects"), ("Historique", "history")):
                press(window, "push button", opener)
                window.wait("push button", "Retour")
                time.sleep(0.5)  # the window settles at its new size
                check_inside(window, screen)
                press(window, "push button", "Retour")
                wait_for("the main screen", lambda: window.find("push button", "Retour") is None)
        finally:
            stop(process)

        home = tempfile.mkdtemp(prefix="vimo-contrast-")
        config = home + "/gtk-config"
        os.makedirs(config + "/gtk-3.0")
        with open(config + "/gtk-3.0/settings.ini", "w") as f:
            f.write("[Settings]\ngtk-theme-name=HighContrast\n")
        # The dark canvas is near-black (#0B0B0D, shaded); high contrast's is black.
        for theme, black in (("", False), ("HighContrast", True)):
            extra = {"XDG_CONFIG_HOME": config} if theme else {}
            process, window = start(program, "en", extra)
            try:
                window.wait("push button", "Start tracking")
                xid = wait_for("the window", lambda: subprocess.run(
                    ["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                    capture_output=True, text=True).stdout.split())[-1]
                time.sleep(0.5)
                path = home + "/shot.png"
                subprocess.run(["/usr/bin/python3", shot, xid, path], check=True)
                image = GdkPixbuf.Pixbuf.new_from_file(path)
                pixels = image.get_pixels()
                at = (image.get_height() - 3) * image.get_rowstride() + 3 * image.get_n_channels()
                canvas = tuple(pixels[at:at + 3])
                check((max(canvas) == 0) == black, "with theme “%s” the canvas is %s" % (
                    theme or "default", canvas))
            finally:
                stop(process)
    finally:
        bus.terminate()
        display.terminate()
        session_bus.terminate()
    print("PASS: texts follow the text scale without being cut, and high contrast is applied")


if __name__ == "__main__":
    main()
