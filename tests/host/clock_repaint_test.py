#!/usr/bin/python3
"""The live times repaint on screen, second by second.

Starts the real program in the test's X server, starts tracking, and reads
the mapped window's pixels back from the X server (never an offscreen
render): the clocks' region must change from one second to the next, and
what a tick painted must equal what a full redraw of the window paints.
Then a project made on the board is tracked, and the same holds for its
card's live time under the main card. A tick repaints only the characters
that changed: a wrong area would show as a difference from the full redraw.

clock_repaint_test.py <program>
"""
import os
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GdkX11, Gtk  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from verdict import fail  # noqa: E402

# The card's clock and "TODAY" total in the 440x720 window.
CLOCKS = (40, 130, 360, 238)
# The first project card on the board, under the main card.
BOARD = (20, 600, 400, 60)


NEW_PROJECT = "New project"


def wait_for_window(title, seconds=20, shown=True):
    """Whether a window of that title is shown (or, `shown` false, gone)
    within `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                               capture_output=True, text=True).stdout.split()
        if bool(found) == shown:
            return True
        time.sleep(0.1)
    return False


def find_window():
    for _ in range(400):  # the sanitizer build starts slowly
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Vimo-vimo$"],
                             capture_output=True, text=True).stdout.split()
        if out:
            geometry = subprocess.run(["xdotool", "getwindowgeometry", out[0]],
                                      capture_output=True, text=True).stdout
            if "440x720" in geometry:
                return int(out[0])
        time.sleep(0.1)
    fail("no 440x720 window")


def pixels(xid, area=CLOCKS):
    window = GdkX11.X11Window.foreign_new_for_display(GdkX11.X11Display.get_default(), xid)
    pixbuf = Gdk.pixbuf_get_from_window(window, *area)
    if pixbuf is None:
        fail("cannot read the window's pixels")
    return pixbuf.get_pixels()


def changed_from(xid, before, seconds=4.0, area=CLOCKS):
    """The area's pixels once they differ from `before`, or None."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(0.2)
        now = pixels(xid, area)
        if now != before:
            return now
    return None


def expose_all(xid):
    """Covers the window with a window of our own and takes it away, as
    xrefresh does: the X server then asks the program to paint everything."""
    window = GdkX11.X11Window.foreign_new_for_display(GdkX11.X11Display.get_default(), xid)
    x, y = window.get_origin()[1:]
    cover = Gtk.Window(type=Gtk.WindowType.POPUP)
    cover.move(x, y)
    cover.resize(440, 720)
    cover.show()
    for _ in range(20):
        Gtk.main_iteration_do(False)
    subprocess.run(["xdotool", "sync"], capture_output=True)
    time.sleep(0.1)
    cover.destroy()
    Gdk.Display.get_default().flush()
    time.sleep(0.3)


def same_as_full_redraw(xid, area, what):
    """What the ticks painted in `area` equals a full redraw; a tick may fall
    between the two readings, so a few tries."""
    for _ in range(5):
        ticked = pixels(xid, area)
        expose_all(xid)
        if pixels(xid, area) == ticked:
            return
    fail("what the ticks painted differs from a full redraw: " + what)


def main():
    program = sys.argv[1]
    home = tempfile.mkdtemp()
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data", NO_AT_BRIDGE="1")
    app = subprocess.Popen([program], env=env)
    try:
        xid = find_window()
        time.sleep(1)
        stopped = pixels(xid)
        subprocess.run(["xdotool", "mousemove", "--window", str(xid), "220", "475", "click", "1"],
                       check=True)
        first = changed_from(xid, stopped)
        if first is None:
            fail("the clocks did not change on screen once tracking started")
        if changed_from(xid, first) is None:
            fail("the clocks did not change on screen from one second to the next")
        same_as_full_redraw(xid, CLOCKS, "the clocks")

        # A project made on the board and tracked: its card's time moves too.
        subprocess.run(["xdotool", "mousemove", "--window", str(xid), "404", "570", "click", "1"],
                       check=True)
        # Typed once the dialog is there, and tracked once the project is
        # stored: deadlines a busy machine meets, not pauses it may not.
        if not wait_for_window(NEW_PROJECT):
            fail("the new project's dialog did not open")
        subprocess.run(["xdotool", "type", "--delay", "20", "Focus"], check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)
        if not wait_for_window(NEW_PROJECT, shown=False):
            fail("the new project's dialog did not close")
        time.sleep(1)  # the board shows the new card
        started = None
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            started = subprocess.run([program, "--start", "--project", "Focus"], env=env,
                                     capture_output=True, text=True)
            if started.returncode == 0:
                break
            time.sleep(0.2)
        if started.returncode != 0:
            fail("could not track the new project: " + started.stderr.strip())
        board = changed_from(xid, pixels(xid, BOARD), area=BOARD)
        if board is None or changed_from(xid, board, area=BOARD) is None:
            fail("the project's time did not change on screen from one second to the next")
        same_as_full_redraw(xid, BOARD, "the project's card")
        print("clock repaint: ok")
    finally:
        app.terminate()
        app.wait()


if __name__ == "__main__":
    main()
