#!/usr/bin/python3
"""Two real programs, each with its own home, X server and session bus, keep
one history through a synchronised folder, as a laptop and a desktop would:
a plain shared folder, or two real Syncthing daemons on loopback (one folder
each, kept the same by them).

The laptop (A) is driven from its command line; the desktop (B) from its
accessibility tree, as a person clicks it. Checked: B joins through
--sync-folder and --device-name and refuses a folder that is not there; A's
project reaches B; B shows "Tracking on laptop since HH:MM" while A tracks; a
session stopped on A is in B's database and today's total soon after its file
reaches B's folder, and B's --status --json names the laptop; a History edit
on B reaches A; a project deleted on B goes from A and B's Undo brings it
back on both; an edit made on A while it was away loses to B's later one,
though A sends it last; a session stopped on A while the shared folder's disk
is full reaches B once there is room again (the plain folder, a file system
of its own when the test runs as root); once every change file is deleted,
both write their history again and a third machine that joins then gets all
of it.

sync_test.py <program> folder|syncthing
"""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from private_display import _start_and_read_line  # noqa: E402
from verdict import check, fail, wait_for  # noqa: E402

APP_ID = "app.vimovimo.VimoVimo"
SCHEMA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                      "schema.sql")
BUS_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "dbus",
                          "test-bus.conf")
# Once its file is in the other device's folder, a change is on its screens
# within this many seconds.
DELIVERED_TO_SHOWN = 10


def private_desktop():
    """An X server and a session bus of their own: (processes, environment)."""
    server, number = _start_and_read_line(
        ["Xvfb", "-noreset", "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
        subprocess.DEVNULL, ["-displayfd", "%d"])
    bus, address = _start_and_read_line(["dbus-daemon", "--config-file=" + BUS_CONFIG,
                                         "--nofork"], subprocess.DEVNULL, ["--print-address=%d"])
    if not number or not address:
        fail("a private desktop did not start")
    return [server, bus], {"DISPLAY": ":" + number, "DBUS_SESSION_BUS_ADDRESS": address}


class Device:
    def __init__(self, program, root, name, desktop, settings):
        self.program = program
        home = os.path.join(root, name)
        self.env = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data",
                        XDG_CONFIG_HOME=home + "/config", LC_ALL="C.UTF-8", **desktop)
        self.env.pop("NO_AT_BRIDGE", None)
        folder = home + "/data/" + APP_ID
        os.makedirs(folder)
        with open(folder + "/settings.json", "w") as f:
            json.dump(dict({"vimo.language": "en", "vimo.first_run_done": True,
                            "vimo.autostart_unconsented_revoked": True,
                            "vimo.close_to_tray": False}, **settings), f)
        self.database = folder + "/vimovimo.sqlite"
        self.process = None

    def start(self, accessible=False):
        env = dict(self.env)
        if not accessible:
            env["NO_AT_BRIDGE"] = "1"
        self.process = subprocess.Popen([self.program], env=env, stderr=subprocess.PIPE,
                                        text=True)

    def run(self, *arguments):
        done = subprocess.run([self.program, *arguments], env=self.env, capture_output=True,
                              text=True, timeout=30)
        return done.returncode, done.stdout, done.stderr

    def status(self):
        code, out, err = self.run("--status", "--json")
        check(code == 0, "--status --json failed: " + err)
        return json.loads(out)

    def query(self, sql, *parameters):
        if not os.path.exists(self.database):
            return []
        with sqlite3.connect(self.database, timeout=5) as db:
            # A program just started has made its file before its tables:
            # nothing in it yet.
            if db.execute("SELECT COUNT(*) FROM sqlite_master WHERE name = 'work_sessions'"
                          ).fetchone()[0] == 0:
                return []
            return db.execute(sql, parameters).fetchall()

    def sessions(self):
        return self.query("SELECT started_at, ended_at, active_ms FROM work_sessions "
                          "ORDER BY started_at")

    def projects(self):
        return [name for (name,) in self.query("SELECT name FROM projects ORDER BY id")]

    def quit(self):
        if self.process is None:
            return ""
        self.run("--quit")
        try:
            _, err = self.process.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            _, err = self.process.communicate()
        self.process = None
        return err


def edit_start(window, menu_item, minutes):
    """Opens History on the desktop's window and moves the first session's
    start `minutes` earlier through its Edit dialog, as a person would."""
    window.wait("push button", "History").queryAction().doAction(0)
    actions = wait_for("the session's actions", lambda: next(
        (n for n, role, name, _ in window.described()
         if role == "push button" and name.startswith("More actions for ")), None))
    actions.queryAction().doAction(0)
    window.wait("menu item", menu_item).queryAction().doAction(0)
    window.wait("dialog", "Edit session")
    field = wait_for("the start field", lambda: next(
        (n for n, role, name, _ in window.described()
         if role == "text" and name.startswith("Start") and len(name.split()[-1]) <= 5), None))
    shown = field.queryText().getText(0, -1)
    hours, mins = (int(part) for part in shown.split(":"))
    total = (hours * 60 + mins - minutes) % (24 * 60)
    field.queryEditableText().setTextContents("%02d:%02d" % (total // 60, total % 60))
    window.wait("push button", "Save").queryAction().doAction(0)
    wait_for("the dialog to close", lambda: window.find("dialog", "Edit session") is None)
    window.wait("push button", "Back").queryAction().doAction(0)


def full_disk_that_frees_up(laptop, desktop, folder):
    """The shared folder is a small file system of its own: filled, then
    emptied again."""
    filler = os.path.join(folder, ".filler")
    fd = os.open(filler, os.O_WRONLY | os.O_CREAT)
    try:
        while os.write(fd, b"\0" * 65536) > 0:
            pass
    except OSError:
        pass
    finally:
        os.close(fd)
    before = desktop.sessions()
    for command in (["--start", "--project", "Writing"], ["--stop"]):
        code, _, err = laptop.run(*command)
        check(code == 0, "%s on the laptop failed: %r" % (command[0], err))
        time.sleep(2)
    wait_for("the session stopped on the full disk, in the laptop's database",
             lambda: len(laptop.sessions()) == len(before) + 1)
    time.sleep(3)
    check(desktop.sessions() == before, "a session reached the desktop through a full disk")
    os.remove(filler)
    # Tried again 30 s after the write failed, with no one's help.
    wait_for("the session on the desktop once the disk has room",
             lambda: desktop.sessions() == laptop.sessions(), seconds=75)


def laptop_id(device):
    """The sync id a device's settings give it."""
    with open(os.path.join(device.env["XDG_DATA_HOME"], APP_ID, "settings.json")) as f:
        return json.load(f).get("vimo.sync_device_id", "")


def change_files(folder):
    """Every change file under the folder, by its path."""
    found = set()
    for device in os.listdir(folder) if os.path.isdir(folder) else []:
        place = os.path.join(folder, device)
        if os.path.isdir(place):
            found |= {os.path.join(place, name) for name in os.listdir(place)
                      if name.endswith(".vvsync") and not name.startswith(".")}
    return found


def main():
    program, mode = sys.argv[1], sys.argv[2]
    root = tempfile.mkdtemp(prefix="vimo-sync-")
    processes = []
    pair = None
    full_disk = False
    if mode == "syncthing":
        from syncthing_pair import SyncthingPair
        folder_a, folder_b = os.path.join(root, "Sync-a"), os.path.join(root, "Sync-b")
        for folder in (folder_a, folder_b):
            os.makedirs(os.path.join(folder, ".stfolder"))
        pair = SyncthingPair(root, folder_a, folder_b)
        pair.start()
    else:
        folder_a = folder_b = os.path.join(root, "Shared")
        os.makedirs(folder_a)
        # On a file system of its own, so that it can be filled.
        full_disk = os.geteuid() == 0 and subprocess.run(
            ["mount", "-t", "tmpfs", "-o", "size=16m", "tmpfs", folder_a]).returncode == 0

    started, desktop_a = private_desktop()
    processes += started
    started, desktop_b = private_desktop()
    processes += started
    # This process reads B's accessibility tree: pyatspi finds the bus it
    # talks to in the environment it is loaded in.
    os.environ.update(desktop_b)
    processes.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    time.sleep(1)
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from accessibility_test import Window  # noqa: E402

    # The laptop was set up earlier: its settings name the folder, and the
    # folder carries the marker its setup wrote.
    laptop = Device(program, root, "laptop", desktop_a,
                    {"vimo.sync_folder": folder_a, "vimo.sync_device_name": "laptop"})
    with open(os.path.join(folder_a, ".vimo-vimo-folder"), "w") as marker:
        marker.write("This folder keeps Vimo-vimo's history in step between devices.\n")
    desktop = Device(program, root, "desktop", desktop_b, {})
    now = int(time.time() * 1000)
    with sqlite3.connect(laptop.database) as db:
        db.executescript(open(SCHEMA).read())
        db.execute("INSERT INTO projects (name, created_at) VALUES ('Writing', ?)", (now,))
    errors = {}
    try:
        laptop.start()
        desktop.start(accessible=True)
        window = Window(desktop.process.pid)
        window.wait("push button", "Start tracking")

        # The desktop joins from its command line; a folder that is not there is refused.
        code, _, err = desktop.run("--sync-folder", os.path.join(root, "nowhere"))
        check(code == 1 and "There is no folder at" in err,
              "a missing folder was not refused: %d %r" % (code, err))
        code, _, err = desktop.run("--sync-folder", folder_b, "--device-name", "desktop")
        check(code == 0, "--sync-folder failed: %r" % err)
        # The first delivery waits for the daemons to find each other.
        wait_for("the laptop's project on the desktop", lambda: desktop.projects() == ["Writing"],
                 seconds=90 if pair else 30)

        # Tracking on the laptop shows on the desktop's main screen.
        code, _, err = laptop.run("--start", "--project", "Writing", "--note",
                                  "Call with the désigner #client #call")
        check(code == 0, "--start on the laptop failed: %r" % err)
        since = time.strftime("%H:%M")
        wait_for("“Tracking on laptop since …” on the desktop", lambda: any(
            name.startswith("Tracking on laptop since ") for _, role, name, _ in window.described()
            if role == "label"), seconds=30)
        label = next(name for _, role, name, _ in window.described()
                     if role == "label" and name.startswith("Tracking on laptop since "))
        check(label[-5:] in (since, time.strftime("%H:%M", time.localtime(time.time() - 60))),
              "the desktop says %r, the laptop started at %s" % (label, since))

        # Stopped on the laptop: on the desktop soon after the file reaches it.
        time.sleep(2)
        before = change_files(folder_b)
        code, _, err = laptop.run("--stop")
        check(code == 0, "--stop on the laptop failed: %r" % err)
        stored = wait_for("the session stored on the laptop", laptop.sessions)
        wait_for("the laptop's file in the desktop's folder",
                 lambda: change_files(folder_b) - before, seconds=60)
        landed = time.monotonic()
        wait_for("the session in the desktop's database", lambda: desktop.sessions() == stored,
                 seconds=DELIVERED_TO_SHOWN)
        words = desktop.query("SELECT note, tags FROM work_sessions")
        check(words == [("Call with the désigner", '["client","call"]')],
              "the note and tags typed on the laptop, on the desktop: %r" % words)
        active = stored[0][2] // 1000
        wait_for("today's total on the desktop", lambda: desktop.status()["today_seconds"] >= active,
                 seconds=max(1, DELIVERED_TO_SHOWN - (time.monotonic() - landed)))
        status = desktop.status()
        check(status["devices"] == ["laptop"] and status["last_received"],
              "the desktop's status does not name the laptop: %r" % status)
        wait_for("“Tracking on laptop” to go", lambda: not any(
            name.startswith("Tracking on laptop") for _, _, name, _ in window.described()),
            seconds=30)

        # A History edit on the desktop: the session starts a minute earlier, on both.
        window.wait("push button", "History").queryAction().doAction(0)
        actions = wait_for("the session's actions", lambda: next(
            (n for n, role, name, _ in window.described()
             if role == "push button" and name.startswith("More actions for ")), None))
        actions.queryAction().doAction(0)
        window.wait("menu item", "Edit").queryAction().doAction(0)
        window.wait("dialog", "Edit session")
        started_at = stored[0][0] // 1000
        earlier = time.strftime("%H:%M", time.localtime(started_at - 60))
        start_field = wait_for("the start field", lambda: next(
            (n for n, role, name, _ in window.described()
             if role == "text" and name.startswith("Start") and len(name.split()[-1]) <= 5),
            None))
        start_field.queryEditableText().setTextContents(earlier)
        window.wait("push button", "Save").queryAction().doAction(0)
        wait_for("the dialog to close", lambda: window.find("dialog", "Edit session") is None)
        edited = wait_for("the edit on the desktop", lambda: (lambda rows: rows if rows and rows[0][0]
                                                              != stored[0][0] else None)(
            desktop.sessions()))
        wait_for("the edit on the laptop", lambda: laptop.sessions() == edited, seconds=60)
        window.wait("push button", "Back").queryAction().doAction(0)

        # A project deleted on the desktop goes from the laptop; Undo brings it back on both.
        window.wait("toggle button", "More actions for Writing").queryAction().doAction(0)
        window.wait("menu item", "Delete").queryAction().doAction(0)
        # A session names it: the desktop asks first, and it is deleted anyway.
        window.wait("push button", "Delete").queryAction().doAction(0)
        wait_for("the project to go from the laptop", lambda: laptop.projects() == [], seconds=60)
        check(desktop.projects() == [], "the desktop still has the project")
        window.wait("push button", "Undo").queryAction().doAction(0)
        wait_for("the project back on the laptop", lambda: laptop.projects() == ["Writing"],
                 seconds=60)
        check(desktop.projects() == ["Writing"], "the desktop did not bring the project back")
        check(len(laptop.sessions()) == 1 and len(desktop.sessions()) == 1,
              "a session was counted twice: %r / %r" % (laptop.sessions(), desktop.sessions()))

        # An edit made on the laptop while it was away keeps the time it was
        # made: the desktop's later edit of the same times wins on both, though
        # the laptop sends its own only when it is back.
        errors["laptop, before it went away"] = laptop.quit()
        with sqlite3.connect(laptop.database, timeout=5) as db:
            db.execute("UPDATE work_sessions SET active_ms = active_ms - 1000")
        time.sleep(1)
        edit_start(window, "Edit", 2)
        later = wait_for("the desktop's later edit", lambda: (lambda rows: rows if rows and rows[0][0]
                                                              != edited[0][0] else None)(
            desktop.sessions()))
        laptop.start()
        wait_for("the laptop back, with the desktop's later edit",
                 lambda: laptop.sessions() == later, seconds=60)
        time.sleep(3)
        check(desktop.sessions() == later and laptop.sessions() == later,
              "the earlier edit made away won: %r / %r" % (laptop.sessions(), desktop.sessions()))

        # A full disk that frees up (the laptop's own folder on a small
        # file system of its own, filled): a session stopped meanwhile waits
        # in the laptop's database and reaches the desktop once there is room.
        if full_disk:
            full_disk_that_frees_up(laptop, desktop, folder_a)

        # The folder's files deleted: both devices write their history again,
        # and a machine that joins afterwards gets all of it.
        for path in change_files(folder_a):
            os.remove(path)
        wait_for("both histories written again", lambda: {
            os.path.basename(os.path.dirname(path)) for path in change_files(folder_b)} >= {
            laptop_id(laptop), laptop_id(desktop)}, seconds=90 if pair else 30)
        started, desktop_c = private_desktop()
        processes += started
        tablet = Device(program, root, "tablet", desktop_c,
                        {"vimo.sync_folder": folder_b, "vimo.sync_device_name": "tablet"})
        tablet.start()
        try:
            wait_for("the whole history on the machine that joined",
                     lambda: tablet.sessions() == laptop.sessions()
                     and tablet.projects() == ["Writing"],
                     seconds=60)
        finally:
            errors["tablet"] = tablet.quit()
    except SystemExit:
        # What each side's folder held, and what the programs said.
        for folder in sorted({folder_a, folder_b}):
            for place, _, names in os.walk(folder):
                print(place, sorted(names))
        for device in (laptop, desktop):
            err = device.quit()
            print(device.env["HOME"], "stderr:", err[-2000:])
        if pair:
            print(pair.log_tail())
        raise
    finally:
        errors["laptop"] = laptop.quit()
        errors["desktop"] = desktop.quit()
        if pair:
            pair.stop()
        for process in processes:
            process.terminate()
        if full_disk:
            subprocess.run(["umount", "-l", folder_a])
    for name, err in errors.items():
        # The disk filled and the folder emptied on purpose: each device says
        # what it could not write, and that it wrote its history again.
        noise = [line for line in err.splitlines()
                 if line.strip() and "Gtk-WARNING" not in line and "at-spi" not in line.lower()
                 and not line.endswith("its history is written again")
                 and not line.endswith("No space left on device")]
        check(not noise, "the %s wrote on stderr: %s" % (name, noise))
    print("PASS: one history on two machines through %s" %
          ("two Syncthing daemons" if mode == "syncthing" else "a shared folder"))


if __name__ == "__main__":
    main()
