#!/usr/bin/python3
"""Back from a meeting, the person counts the absence as work: from the
notification's button, then from the command line. Before that, a reminder
that falls due while a full-screen window has the focus waits for its end.

The real program runs on an X server and a session bus of its own (input from
tests beside it would end its idleness), with dbusmock's notification daemon
and openbox. The idle threshold and the question's threshold are 10 s; the
eye-rest interval is one minute.

away_time_test.py <program>
"""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

from gi.repository import Gio, GLib  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from private_display import start_private_display, start_private_session_bus  # noqa: E402
from program_home import APP_ID, quit_program, seeded_home  # noqa: E402
from verdict import check, fail, wait_for  # noqa: E402

THRESHOLD_SECONDS = 10
AWAY_SECONDS = 15
NOTIFICATIONS = ("org.freedesktop.Notifications", "/org/freedesktop/Notifications")

class NotificationDaemon:
    """dbusmock's notification server, read as the desktop's would be."""

    def __init__(self):
        self.process = subprocess.Popen(
            ["/usr/bin/python3", "-m", "dbusmock", "--template", "notification_daemon"],
            stdout=subprocess.DEVNULL)
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        wait_for("the notification daemon", self._running)

    def _running(self):
        try:
            self._calls()
            return True
        except GLib.Error:
            return False

    def _mock(self, method, args, reply):
        return self.bus.call_sync(*NOTIFICATIONS, "org.freedesktop.DBus.Mock", method, args,
                                  GLib.VariantType(reply) if reply else None,
                                  Gio.DBusCallFlags.NO_AUTO_START, 5000, None)

    def _calls(self):
        return self._mock("GetCalls", None, "(a(tsav))").unpack()[0]

    def shown(self):
        """Each Notify as (id the server gave, summary, body, action ids)."""
        shown, next_id = [], 1
        for _, method, args in self._calls():
            if method != "Notify":
                continue
            replaces = args[1]
            if replaces:
                given = replaces
            else:
                given, next_id = next_id, next_id + 1
            shown.append((given, args[3], args[4], args[5][0::2]))
        return shown

    def titled(self, summary):
        return [n for n in self.shown() if n[1] == summary]

    def invoke(self, notification_id, action):
        """The person presses a button: the server says so on the bus."""
        self._mock("EmitSignal", GLib.Variant("(sssav)", (
            NOTIFICATIONS[0], "ActionInvoked", "us",
            [GLib.Variant("u", notification_id), GLib.Variant("s", action)])), None)

    def stop(self):
        self.process.terminate()
        self.process.wait()

def root_property(name):
    """The root window's property as xprop prints it, or "" when unset."""
    out = subprocess.run(["xprop", "-root", name], capture_output=True, text=True).stdout
    return out if "#" in out else ""

def main():
    program = sys.argv[1]
    x_server = start_private_display()
    bus_daemon = start_private_session_bus()
    home = tempfile.mkdtemp(prefix="vimo-away-")
    env = seeded_home(home, dict(os.environ, NO_AT_BRIDGE="1", XDG_SESSION_TYPE="x11",
                                 XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="vimo-away-run-")),
                      THRESHOLD_SECONDS)
    settings_file = home + "/data/" + APP_ID + "/settings.json"
    with open(settings_file) as f:
        settings = json.load(f)
    settings.update({"vimo.away_question_after_sec": THRESHOLD_SECONDS,
                     "vimo.reminder_mode": "eyeRest", "vimo.eye_rest_interval_min": 1})
    with open(settings_file, "w") as f:
        json.dump(settings, f)
    daemon = NotificationDaemon()
    window_manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
    errors = open(home + "/stderr.txt", "w+")
    app = subprocess.Popen([program], env=env, stderr=errors, stdout=subprocess.DEVNULL)

    def run(*arguments):
        done = subprocess.run([program, *arguments], env=env, capture_output=True, text=True,
                              timeout=30)
        return done.returncode, done.stdout.strip(), done.stderr.strip()

    def status():
        code, out, _ = run("--status", "--json")
        return json.loads(out) if code == 0 and out.startswith("{") else {"status": ""}

    def move_the_mouse():
        subprocess.run(["xdotool", "mousemove", "5", "5", "mousemove", "300", "300"], check=True)

    def busy_for(seconds):
        """The person at work: input every two seconds, never idle."""
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            move_the_mouse()
            time.sleep(min(2, max(0, until - time.monotonic())))

    def away_and_back():
        """No input for 15 s (paused at 10 s), then input: returns once
        tracking runs again a function that tells how much more active time
        there is than the time run since the return."""
        left = time.monotonic()
        wait_for("the automatic pause", lambda: status()["status"] == "paused",
                 THRESHOLD_SECONDS + 15)
        time.sleep(max(0, AWAY_SECONDS - (time.monotonic() - left)))
        before = status()["active_seconds"]
        returned = time.monotonic()
        move_the_mouse()
        wait_for("tracking to resume on input", lambda: status()["status"] == "running", 10)
        return lambda: status()["active_seconds"] - before - (time.monotonic() - returned)

    try:
        wait_for("the program on the bus", lambda: status()["status"] == "stopped", 60)
        window = wait_for("the window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Vimo-vimo$"],
            capture_output=True, text=True).stdout.split())[0]

        # A presentation: the focused window fills the screen when the eye
        # rest falls due; the reminder waits and comes once it is left.
        # wmctrl only sends requests: on a loaded machine openbox may not be
        # managing the screen yet, so ask until the window is seen full screen
        # and focused, as the program will read it.
        def full_screen_and_focused():
            subprocess.run(["wmctrl", "-i", "-a", window], stderr=subprocess.DEVNULL)
            subprocess.run(["wmctrl", "-i", "-r", window, "-b", "add,fullscreen"],
                           stderr=subprocess.DEVNULL)
            time.sleep(0.5)
            active = root_property("_NET_ACTIVE_WINDOW")
            state = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"],
                                   capture_output=True, text=True).stdout
            return (active and int(active.split()[-1], 16) == int(window)
                    and "_NET_WM_STATE_FULLSCREEN" in state)
        wait_for("openbox to make the window full screen and focused",
                 full_screen_and_focused, 30, pause=lambda: None)
        check(run("--start")[0] == 0, "--start was refused")
        busy_for(66)
        check(not daemon.titled("Rest your eyes"),
              "an eye-rest reminder over the full-screen window: %r" % daemon.shown())
        subprocess.run(["wmctrl", "-i", "-r", window, "-b", "remove,fullscreen"], check=True)
        left_at = time.monotonic()
        wait_for("the eye-rest reminder once full screen is left",
                 lambda: daemon.titled("Rest your eyes"), 10)
        print("the held eye-rest reminder came %.1f s after full screen ended"
              % (time.monotonic() - left_at))
        check(len(daemon.titled("Rest your eyes")) == 1, "more than one eye-rest reminder")

        # First absence: the notification's "Count as work".
        added = away_and_back()
        question = wait_for("the welcome-back question", lambda: [
            n for n in daemon.shown() if "keep" in n[3] and n[1].startswith("Welcome back")])[-1]
        check(question[3] == ["keep", "leave"], "the question's buttons: %r" % (question,))
        daemon.invoke(question[0], "keep")
        counted = wait_for("the absence counted", lambda: (
            lambda extra: extra if extra >= AWAY_SECONDS - 2 else None)(added()), 10)
        print("Count as work added %.1f s for a %d s absence" % (counted, AWAY_SECONDS))

        # Second absence: the command line.
        added = away_and_back()
        check(added() < 2, "active time for the absence before any answer: %.1f s" % added())
        code, _, said = run("--away", "keep")
        check(code == 0, "--away keep: %d %s" % (code, said))
        counted = added()
        check(counted >= AWAY_SECONDS - 2,
              "--away keep added %.1f s for a %d s absence" % (counted, AWAY_SECONDS))
        code, _, said = run("--away", "keep")
        check(code != 0 and said, "a second --away keep for the same absence: %d %r"
              % (code, said))

        check(run("--stop")[0] == 0, "--stop")
        with sqlite3.connect(home + "/data/" + APP_ID + "/vimovimo.sqlite") as db:
            started, ended, active, idle = db.execute(
                "SELECT started_at, ended_at, active_ms, idle_ms FROM work_sessions").fetchone()
        length = (ended - started) / 1000
        check(active / 1000 >= length - 3,
              "the stored session: %.1f s long, %.1f s active, %.1f s idle"
              % (length, active / 1000, idle / 1000))
        print("stored: %.1f s long, %.1f s active, %.1f s idle" %
              (length, active / 1000, idle / 1000))
        errors.seek(0)
        said = [line for line in errors.read().splitlines()
                if "Gtk-WARNING" in line or "CRITICAL" in line]
        check(not said, "the program complained: %r" % said)
        print("away time: ok")
    except SystemExit:
        errors.seek(0)
        print(errors.read()[-3000:])
        raise
    finally:
        quit_program(program, env, app)
        window_manager.terminate()
        daemon.stop()
        bus_daemon.terminate()
        x_server.terminate()

if __name__ == "__main__":
    if len(sys.argv) != 2:
        fail("usage: away_time_test.py <program>")
    main()
