#!/usr/bin/python3
"""The running program obeys its command line, its D-Bus interface and its
tray menu, as a status bar, a script or a tray host would use them.

Runs inside a private desktop (Xvfb and private buses) with a stand-in tray
host; the program is the real one, started as a user starts it. What the
window shows is read from the mapped window's pixels.

remote_control_test.py <program> <tray-watcher-template>
"""
import json
import os
import re
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import Gdk, GdkX11, Gio, GLib  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import verdict  # noqa: E402
from verdict import check, fail  # noqa: E402

APP_ID = "app.vimovimo.VimoVimo"
APP_PATH = "/app/vimovimo/VimoVimo"
TRACKING = "app.vimovimo.VimoVimo.Tracking"
# The status pill under the clock in the 440x720 window: a green dot and "REC".
PILL = (180, 210, 80, 30)
REC_GREEN = (0x32, 0xD7, 0x4B)


class Program:
    def __init__(self, path, home):
        self.path = path
        self.env = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data",
                        XDG_CONFIG_HOME=home + "/config", NO_AT_BRIDGE="1",
                        LC_ALL="C.UTF-8")
        self.database = home + "/data/" + APP_ID + "/vimovimo.sqlite"

    def run(self, *arguments, locale=None):
        """One command from a second process: (exit status, stdout, stderr, seconds).
        `locale`: the asker's LANG instead of the tests' LC_ALL."""
        started = time.monotonic()
        env = self.env
        if locale is not None:
            env = dict(self.env, LANG=locale)
            env.pop("LC_ALL", None)
        done = subprocess.run([self.path, *arguments], env=env, capture_output=True,
                              text=True, timeout=30)
        return done.returncode, done.stdout, done.stderr, time.monotonic() - started

    def start(self):
        return subprocess.Popen([self.path], env=self.env, stderr=subprocess.PIPE, text=True)

    def stored_sessions(self):
        with sqlite3.connect(self.database) as db:
            return db.execute("SELECT COUNT(*) FROM work_sessions").fetchone()[0]

    def last_session(self):
        """(end in seconds since the epoch, active seconds) of the latest session."""
        with sqlite3.connect(self.database) as db:
            ended, active = db.execute("SELECT ended_at, active_ms FROM work_sessions "
                                       "ORDER BY started_at DESC LIMIT 1").fetchone()
        return ended / 1000, active / 1000


def pump(seconds):
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(what, condition, seconds=20):
    """As the shared one, serving this process's bus calls while it waits."""
    return verdict.wait_for(what, condition, seconds, pause=lambda: pump(0.1))


def find_window():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Vimo-vimo$"],
                         capture_output=True, text=True).stdout.split()
    return int(out[0]) if out else None


def position_of(xid):
    """Where the window's top-left corner is on the screen, as (x, y)."""
    out = subprocess.run(["xdotool", "getwindowgeometry", str(xid)], capture_output=True,
                         text=True).stdout
    match = re.search(r"Position: (\d+),(\d+)", out)
    return (int(match.group(1)), int(match.group(2))) if match else None


def shows_rec(xid):
    """Whether the window's status pill is the green REC one."""
    window = GdkX11.X11Window.foreign_new_for_display(GdkX11.X11Display.get_default(), xid)
    pixbuf = Gdk.pixbuf_get_from_window(window, *PILL)
    if pixbuf is None:
        return False
    data, stride, channels = pixbuf.get_pixels(), pixbuf.get_rowstride(), pixbuf.get_n_channels()
    green = 0
    for y in range(pixbuf.get_height()):
        for x in range(pixbuf.get_width()):
            p = data[y * stride + x * channels:y * stride + x * channels + 3]
            if all(abs(a - b) < 30 for a, b in zip(p, REC_GREEN)):
                green += 1
    return green > 20


def call(bus, name, path, interface, method, args, reply_type=None):
    return bus.call_sync(name, path, interface, method, args,
                         GLib.VariantType(reply_type) if reply_type else None,
                         Gio.DBusCallFlags.NO_AUTO_START, 5000, None)


def tray_menu(bus, item):
    """The tray menu's entries as {label: id}, read as a tray host reads them."""
    layout = call(bus, item, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                  GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))").unpack()
    return {child[1]["label"]: child[0] for child in layout[1][2] if "label" in child[1]}


def click(bus, item, entry_id):
    call(bus, item, "/MenuBar", "com.canonical.dbusmenu", "Event",
         GLib.Variant("(isvu)", (entry_id, "clicked", GLib.Variant("i", 0), 0)))


def check_quit_stored(program, app, how, asked_at, sessions, active_at_least):
    """The program ends cleanly after `how`, having stored the open session to
    the second, not to its last ten-second checkpoint."""
    try:
        code = app.wait(timeout=10)
    except subprocess.TimeoutExpired:
        fail(how + " did not end the program")
    errors = app.stderr.read()
    check(code == 0, "after %s the program ended with %d: %s" % (how, code, errors))
    check("CRITICAL" not in errors and "WARNING" not in errors, "stderr: " + errors)
    check(program.stored_sessions() == sessions, how + " stored no session")
    ended, active = program.last_session()
    # The request's own process takes a second to start under the sanitizers;
    # the last checkpoint would be seconds before it, or missing.
    check(-0.5 < ended - asked_at < 4 and active >= active_at_least,
          "%s stored a session ending %.1f s from it, %.1f s active"
          % (how, ended - asked_at, active))


def main():
    program = Program(sys.argv[1], tempfile.mkdtemp())
    watcher = subprocess.Popen(["/usr/bin/python3", "-m", "dbusmock", "--template", sys.argv[2]],
                               stdout=subprocess.DEVNULL)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    changes = []
    bus.signal_subscribe(APP_ID, "org.freedesktop.DBus.Properties", "PropertiesChanged", APP_PATH,
                         TRACKING, Gio.DBusSignalFlags.NONE,
                         lambda *args: changes.append(args[5].unpack()[1]))
    # A window manager, so that the close button hides the window to the tray.
    window_manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
    app = None
    try:
        status, out, _, _ = program.run("--status")
        check((status, out) == (3, "not running\n"), "--status with nothing running: %r" % out)
        status, out, _, _ = program.run("--help")
        check(status == 0 and '" · PROJECT"' in out, "--help under C.UTF-8: %r" % out)
        # A status bar's form succeeds, so the bar keeps the module and its click.
        status, out, _, _ = program.run("--status", "--json")
        check(status == 0 and json.loads(out)["text"] == "not running",
              "--status --json with nothing running: %d %r" % (status, out))
        status, out, err, _ = program.run("--stop")
        check(status == 3 and find_window() is None, "--stop started the program: " + err)
        # A name that is not text is refused at the door, before anything starts.
        status, _, err, _ = program.run("--start", "--project", b"Caf\xe9")
        check(status == 2 and "UTF-8" in err and find_window() is None,
              "a name in Latin-1: %d %r" % (status, err))

        app = program.start()
        xid = wait_for("the window", find_window)
        wait_for("the status interface", lambda: program.run("--status")[1] == "stopped\n")
        check(not shows_rec(xid), "REC before anything started")

        status, _, err, seconds = program.run("--toggle")
        check(status == 0, "--toggle: " + err)
        print("--toggle answered in %.0f ms" % (seconds * 1000))
        wait_for("REC on the window", lambda: shows_rec(xid), 5)
        # The first second counted; asked again while a loaded machine (the
        # sanitizer build beside the accessibility test) is slow to tick.
        def status_after_a_second():
            status, out, _, _ = program.run("--status")
            return status == 0 and re.fullmatch(r"running 00:00:0[1-9]\n", out)
        pump(1.2)
        wait_for("--status to count the first second", status_after_a_second, 10)
        wait_for("PropertiesChanged to running", lambda: {"Status": "running"} in changes, 5)

        properties = call(bus, APP_ID, APP_PATH, "org.freedesktop.DBus.Properties", "GetAll",
                          GLib.Variant("(s)", (TRACKING,)), "(a{sv})").unpack()[0]
        check(properties["Status"] == "running" and properties["ActiveSeconds"] >= 1
              and properties["TodaySeconds"] >= properties["ActiveSeconds"]
              and properties["Project"] == "", "properties: %r" % properties)

        # From here on the window is hidden in the tray, as it is most of the day.
        # Moved first: it must come back where the person left it.
        subprocess.run(["xdotool", "windowmove", str(xid), "333", "222"], check=True)
        pump(0.5)
        left_at = position_of(xid)
        subprocess.run(["wmctrl", "-i", "-c", str(xid)], check=True)
        wait_for("the window to hide", lambda: find_window() is None, 5)

        # The tray: its tooltip and the "Stop" entry, clicked as a tray host does.
        item = call(bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                    "org.freedesktop.DBus.Properties", "Get",
                    GLib.Variant("(ss)", ("org.kde.StatusNotifierWatcher",
                                          "RegisteredStatusNotifierItems")), "(v)").unpack()[0][0]
        tip = call(bus, item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                   GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "ToolTip")),
                   "(v)").unpack()[0]
        check(re.fullmatch(r"Vimo-vimo — REC \d+ min", tip[2]), "tooltip %r" % (tip,))
        menu = tray_menu(bus, item)
        check(list(menu) == ["Stop", "Show", "Quit"], "tray menu %r" % list(menu))
        click(bus, item, menu["Stop"])
        wait_for("PropertiesChanged to stopped", lambda: {"Status": "stopped"} in changes, 5)
        check(program.stored_sessions() == 1, "the tray's Stop stored no session")
        check("Start tracking" in tray_menu(bus, item), "the entry did not become Start tracking")

        # --start then --stop: exactly one more session; a second --stop adds none.
        check(program.run("--start")[0] == 0, "--start")
        check(program.run("--start")[0] == 0, "--start while running")
        pump(1.1)
        check(program.run("--stop")[0] == 0, "--stop")
        check(program.run("--stop")[0] == 0, "--stop while stopped")
        check(program.stored_sessions() == 2, "--start/--stop stored %d sessions in all"
              % program.stored_sessions())
        # A start moved back may not reach into the session just stored, and
        # nothing open has no start to move.
        status, _, err, _ = program.run("--start", "--since", "1m")
        check(status == 1 and "The previous session ends at" in err, "--start --since: %r" % err)
        status, _, err, _ = program.run("--since", "1m")
        check(status == 1 and err == "vimo-vimo: Nothing is being tracked.\n", "--since: %r" % err)
        check(program.run("--status")[1] == "stopped\n", "a refused --since started tracking")
        status, _, err, _ = program.run("--start", "--project", "Nowhere")
        check(status == 1 and "Nowhere" in err, "an unknown project: %r" % err)
        # The refusal keeps its characters in any locale: plain quotes where
        # the terminal's character set is ASCII, never question marks.
        status, _, err, _ = program.run("--start", "--project", "Nowhere", locale="C")
        check(status == 1 and err == 'vimo-vimo: There is no active project named "Nowhere".\n',
              "the refusal under LANG=C: %r" % err)
        check(program.run("--status")[1] == "stopped\n", "an unknown project started tracking")

        check(find_window() is None, "a command showed the hidden window")
        check(program.run("--show")[0] == 0, "--show")
        xid = wait_for("--show to bring the window back", find_window, 5)
        # Within a title bar: while openbox is still framing the window, GDK may
        # read the window's own corner rather than its frame's.
        def near_where_left():
            now = position_of(xid)
            return now is not None and abs(now[0] - left_at[0]) <= 4 and \
                abs(now[1] - left_at[1]) <= 40
        wait_for("the window back where it was left, %r (it is at %r)"
                 % (left_at, position_of(xid)), near_where_left, 5)
        wait_for("the window to show no REC", lambda: not shows_rec(xid), 5)

        subprocess.run(["gapplication", "action", APP_ID, "toggle"], check=True, env=program.env)
        wait_for("the toggle action", lambda: program.run("--status")[1].startswith("running"), 5)

        # What it is for, from a terminal, read back as a status bar reads it;
        # stored with the session at the quit.
        check(program.run("--note", "Call with the designer", "--tag", "client")[0] == 0, "--note")
        status, out, _, _ = program.run("--status", "--json")
        shown = json.loads(out)
        check(shown["note"] == "Call with the designer" and shown["tags"] == ["client"],
              "--status --json after --note: %r" % out)
        check(program.run("--status")[1].endswith("· Call with the designer #client\n"),
              "--status after --note: %r" % program.run("--status")[1])

        pump(2.5)
        quit_at = time.time()
        status, _, err, _ = program.run("--quit")
        check(status == 0, "--quit: " + err)
        check_quit_stored(program, app, "--quit", quit_at, sessions=3, active_at_least=2)
        app = None

        # A logout: SIGTERM quits the same way.
        app = program.start()
        wait_for("the window", find_window)
        wait_for("the status interface", lambda: program.run("--status")[1] == "stopped\n")
        check(program.run("--start")[0] == 0, "--start after the restart")
        pump(3.5)
        signalled_at = time.time()
        app.send_signal(signal.SIGTERM)
        check_quit_stored(program, app, "SIGTERM", signalled_at, sessions=4, active_at_least=3)
        app = None
        print("remote control: ok")
    finally:
        if app is not None:
            app.terminate()
            app.wait()
        watcher.terminate()
        watcher.wait()
        window_manager.terminate()
        window_manager.wait()


if __name__ == "__main__":
    main()
