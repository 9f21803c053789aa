#!/usr/bin/python3
"""The break screen on two monitors, strict: the real program on a real X
server with two monitors (Xorg's dummy driver; Xvfb gives GTK one monitor
whatever its options) under openbox. Each monitor shows a dark window of its
own with the countdown moving; a monitor unplugged and plugged in again
loses and regains its window; Escape ends nothing and the keyboard is held
(no other program can take it); killed with -9 during the break, the program
takes its windows and its grab with it, and another program has the keyboard
at once.

break_screen_test.py <program>
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from private_display import _start_and_read_line, start_private_session_bus  # noqa: E402
from program_home import APP_ID, seeded_home  # noqa: E402
from verdict import check, wait_for  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TITLE = "Time for a break"


def start_two_monitors():
    """Xorg with the dummy driver and two 1280x800 monitors side by side."""
    folder = tempfile.mkdtemp(prefix="vimo-xorg-")
    with open(folder + "/errors", "w") as errors:
        server, number = _start_and_read_line(
            ["Xorg", "-config", HERE + "/two-monitors-xorg.conf", "-noreset", "-nolisten", "tcp",
             "-logfile", folder + "/xorg.log"], errors, ["-displayfd", "%d"])
    if not number:
        raise RuntimeError("Xorg did not start: " + open(folder + "/errors").read())
    os.environ["DISPLAY"] = ":" + number
    return server


def break_windows():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % TITLE],
                           capture_output=True, text=True).stdout.split()
    windows = []
    for window in found:
        geometry = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True,
                                  text=True).stdout
        position = geometry.split("Position: ")[1].split(" ")[0]
        size = geometry.split("Geometry: ")[1].split()[0]
        windows.append((position, size))
    return sorted(windows)


def main():
    program = sys.argv[1]
    if os.geteuid() != 0 or not os.path.exists("/usr/lib/xorg/modules/drivers/dummy_drv.so"):
        print("needs root and Xorg's dummy driver (xserver-xorg-video-dummy)")
        sys.exit(77)
    started = [start_two_monitors(), start_private_session_bus()]
    try:
        run(program, started)
    finally:
        for process in reversed(started):
            if process.poll() is None:
                process.kill()
                process.wait()


def run(program, started):
    openbox = subprocess.Popen(["openbox", "--sm-disable"], stderr=subprocess.DEVNULL)
    started.append(openbox)
    import gi
    gi.require_version("Gdk", "3.0")
    gi.require_version("Gtk", "3.0")
    from gi.repository import Gdk, Gtk
    display = Gdk.Display.get_default()
    check(display.get_n_monitors() == 2, "GTK sees %d monitors" % display.get_n_monitors())

    home = tempfile.mkdtemp(prefix="vimo-break-")
    env = seeded_home(home, dict(os.environ, NO_AT_BRIDGE="1"), 300)
    os.environ["NO_AT_BRIDGE"] = "1"
    settings_file = home + "/data/" + APP_ID + "/settings.json"
    with open(settings_file) as f:
        settings = json.load(f)
    # A micro-break a minute into the session, two minutes long: time for
    # every check before it ends.
    settings.update({"vimo.reminder_mode": "breaks", "vimo.micro_break_every_min": 1,
                     "vimo.micro_break_length_sec": 120, "vimo.rest_break_every_min": 480,
                     "vimo.break_display": "screen", "vimo.break_strict": True})
    with open(settings_file, "w") as f:
        json.dump(settings, f)
    stderr = open(home + "/stderr", "w")
    app = subprocess.Popen([program], env=env, stderr=stderr)
    started.append(app)
    wait_for("the program on the bus", lambda: subprocess.run(
        [program, "--status"], env=env, capture_output=True, text=True).stdout.startswith(
        "stopped"), 60)
    subprocess.run([program, "--start"], env=env, check=True, capture_output=True)

    # The break: a window on each monitor.
    windows = wait_for("a break window on each monitor", lambda: (lambda w: w if len(w) == 2
                                                                   else None)(break_windows()),
                       seconds=90)
    check(windows == [("0,0", "1280x800"), ("1280,0", "1280x800")],
          "the break windows stand at %r" % windows)
    root = Gdk.get_default_root_window()

    def halves():
        pixbuf = Gdk.pixbuf_get_from_window(root, 0, 0, 2560, 800)
        data = pixbuf.get_pixels()
        stride, channels = pixbuf.get_rowstride(), pixbuf.get_n_channels()
        result = []
        for left in (0, 1280):
            dark = light = 0
            picked = bytearray()
            for y in range(0, 800, 4):
                row = y * stride
                for x in range(left, left + 1280, 4):
                    at = row + x * channels
                    luminance = (data[at] + data[at + 1] + data[at + 2]) // 3
                    dark += luminance < 40
                    light += luminance > 200
                    picked.append(luminance)
            result.append((dark, light, bytes(picked)))
        return result

    samples = (800 // 4) * (1280 // 4)

    def drawn():
        shown = halves()
        return shown if all(dark > samples * 0.8 and light > 50 for dark, light, _ in shown) \
            else None
    # Mapped is not yet drawn: on a busy machine the first frame comes later.
    first = drawn() or wait_for("a dark break screen with its countdown on each monitor", drawn,
                                seconds=20)
    time.sleep(2.2)
    second = halves()
    for index in range(2):
        check(first[index][2] != second[index][2], "the countdown on monitor %d did not move"
              % (index + 1))

    # A monitor unplugged during the break loses its window; plugged in
    # again, it has one again.
    subprocess.run(["xrandr", "--output", "DUMMY1", "--off"], check=True)
    wait_for("one window once the second monitor is gone", lambda: break_windows() == [
        ("0,0", "1280x800")], seconds=10)
    subprocess.run(["xrandr", "--output", "DUMMY1", "--auto", "--right-of", "DUMMY0"], check=True)
    wait_for("two windows once it is back", lambda: len(break_windows()) == 2, seconds=10)

    # Strict: Escape ends nothing, and no other program may take the keyboard.
    subprocess.run(["xdotool", "key", "Escape"])
    time.sleep(0.5)
    check(len(break_windows()) == 2, "Escape ended a strict break")
    # Mapped by the X server itself (no window manager in between), as the
    # first window of another program asking for the keyboard.
    probe = Gtk.Window(type=Gtk.WindowType.POPUP)
    probe.set_default_size(40, 40)
    probe.show()

    def viewable():
        while Gtk.events_pending():
            Gtk.main_iteration()
        return probe.get_window() is not None and probe.get_window().is_viewable()
    wait_for("the other program's window", viewable, seconds=10)
    seat = display.get_default_seat()
    status = seat.grab(probe.get_window(), Gdk.SeatCapabilities.KEYBOARD, False, None, None,
                       None, None)
    check(status == Gdk.GrabStatus.ALREADY_GRABBED,
          "another program took the keyboard during a strict break: %r" % status)

    # Killed during the break: its windows and its grab go with it.
    app.send_signal(signal.SIGKILL)
    app.wait()
    wait_for("the break windows to go", lambda: not break_windows(), seconds=10)
    status = seat.grab(probe.get_window(), Gdk.SeatCapabilities.KEYBOARD, False, None, None,
                       None, None)
    check(status == Gdk.GrabStatus.SUCCESS, "the keyboard stayed held after the kill: %r" % status)
    seat.ungrab()
    stderr.close()
    said = open(home + "/stderr").read().strip()
    print("two monitors, strict break: windows at %r; the program said %r" % (windows, said))


if __name__ == "__main__":
    main()
