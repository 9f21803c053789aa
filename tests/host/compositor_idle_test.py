#!/usr/bin/python3
"""On KDE's and GNOME's own compositors the real program, on GTK's Wayland
backend, pauses a session once no input came for the idle threshold, with
the idle time taken from what that desktop offers:

- kwin: KWin 5.27 headless, whose ext_idle_notifier_v1 the program binds.
  KWin gives ordinary clients no virtual keyboard, so the resume on input is
  proven on Sway and on GNOME Shell.
- gnome: GNOME Shell 43 headless, whose org.gnome.Mutter.IdleMonitor the
  program asks; a key typed through Mutter's remote-desktop interface, as a
  remote keyboard would, resumes the session.

Both refuse to run as root or need a user's session: as root, the
compositor runs as an ordinary user made for it. GNOME's session bus admits
only its own user, so there the program runs as that user too. A compositor
that is not installed fails the test with the package to install: the test
command installs both.

compositor_idle_test.py <program> kwin|gnome
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compositor_user import USER, ensure_user  # noqa: E402
from program_home import seeded_home  # noqa: E402
from verdict import check, wait_for  # noqa: E402

THRESHOLD_SECONDS = 10
HERE = os.path.dirname(os.path.abspath(__file__))
TEST_BUS_CONFIG = os.path.join(HERE, "..", "support", "dbus", "test-bus.conf")


def as_user():
    """The prefix that runs a command as the compositor's user: nothing
    unless the test runs as root."""
    if os.getuid() != 0:
        return []
    ensure_user()
    return ["runuser", "-u", USER, "--"]


def own_folder(prefix):
    folder = tempfile.mkdtemp(prefix=prefix)
    if os.getuid() == 0:
        ensure_user()
        shutil.chown(folder, user=USER)
    os.chmod(folder, 0o700)
    return folder


def start_bus(log):
    """A bus of the compositor's user, activating only the tests' own services;
    returns the process and its address."""
    argv = as_user() + ["dbus-daemon", "--config-file=" + TEST_BUS_CONFIG, "--nofork",
                        "--print-address=1"]
    daemon = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=log, text=True,
                              start_new_session=True)
    address = daemon.stdout.readline().strip()
    check(address != "", "dbus-daemon did not start")
    return daemon, address


def require(binary, package):
    check(shutil.which(binary) is not None,
          "%s is not installed (Debian package %s); the test command installs it" % (binary, package))


class Desktop:
    """A compositor with a runtime folder, a home and a session bus of its own."""

    def __init__(self, name):
        self.name = name
        self.processes = []
        self.runtime = own_folder("vimo-%s-run-" % name)
        self.home = own_folder("vimo-%s-home-" % name)
        self.log = open(os.path.join(tempfile.mkdtemp(prefix="vimo-%s-log-" % name), "log"), "w+")
        bus, self.bus_address = start_bus(self.log)
        self.processes.append(bus)
        self.socket = "wayland-vimo-" + name
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, HOME=self.home,
                        DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)

    def start(self, argv, env):
        compositor = subprocess.Popen(as_user() + ["env"] + ["%s=%s" % kv for kv in env.items()] +
                                      argv, stdout=self.log, stderr=self.log, env=env,
                                      start_new_session=True)
        self.processes.append(compositor)
        socket = os.path.join(self.runtime, self.socket)
        try:
            wait_for("%s's socket" % self.name, lambda: os.path.exists(socket), 90)
        except BaseException:
            self.log.seek(0)
            print(self.log.read()[-4000:])
            self.stop()  # nothing of a failed start outlives the test
            raise

    def stop(self):
        # Each process leads a group of its own, runuser and what it runs: the
        # whole group goes (a terminated runuser could leave its daemon behind).
        for process in reversed(self.processes):
            signal_group(process, signal.SIGTERM)
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                signal_group(process, signal.SIGKILL)
                process.wait()
            signal_group(process, signal.SIGKILL)


def signal_group(process, number):
    try:
        os.killpg(process.pid, number)
    except ProcessLookupError:
        pass


def start_kwin():
    require("kwin_wayland", "kwin-wayland")
    desktop = Desktop("kwin")
    # The installed binary carries a file capability that an ordinary user
    # may not exec here; a copy has none, and must keep its name (KWin's Qt
    # platform plugin checks it).
    copy = os.path.join(own_folder("vimo-kwin-bin-"), "kwin_wayland")
    shutil.copy("/usr/bin/kwin_wayland", copy)
    os.chmod(os.path.dirname(copy), 0o755)
    desktop.start([copy, "--virtual", "--width", "1280", "--height", "800",
                   "--socket", desktop.socket], desktop.env)
    return desktop, "KDE"


def start_gnome_shell():
    require("gnome-shell", "gnome-shell")
    desktop = Desktop("gnome")
    # Mutter asks logind for its session on the system bus: a bus of its own
    # with dbusmock's logind is enough.
    system, desktop.system_address = start_bus(desktop.log)
    desktop.processes.append(system)
    logind = subprocess.Popen(as_user() + ["env", "DBUS_SYSTEM_BUS_ADDRESS=" + desktop.system_address,
                                           "/usr/bin/python3", "-m", "dbusmock", "--system", "-t",
                                           "logind"], stdout=desktop.log, stderr=desktop.log,
                              start_new_session=True)
    desktop.processes.append(logind)
    desktop.env["DBUS_SYSTEM_BUS_ADDRESS"] = desktop.system_address
    try:
        wait_for("logind's stand-in", lambda: subprocess.run(
            as_user() + ["dbus-send", "--bus=" + desktop.system_address, "--print-reply",
             "--dest=org.freedesktop.login1", "/org/freedesktop/login1",
             "org.freedesktop.DBus.Peer.Ping"], capture_output=True).returncode == 0, 90)
    except BaseException:
        desktop.stop()
        raise
    desktop.start(["gnome-shell", "--headless", "--wayland", "--no-x11", "--virtual-monitor",
                   "1280x800", "--wayland-display", desktop.socket], desktop.env)
    return desktop, "GNOME"


# Types one key through Mutter's remote-desktop session, on one connection:
# the session ends with the connection that made it.
REMOTE_KEY = """
import dbus, time
bus = dbus.SessionBus()
rd = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
session = bus.get_object("org.gnome.Mutter.RemoteDesktop",
                         rd.CreateSession(dbus_interface="org.gnome.Mutter.RemoteDesktop"))
interface = "org.gnome.Mutter.RemoteDesktop.Session"
session.Start(dbus_interface=interface)
for pressed in (True, False):
    session.NotifyKeyboardKeysym(dbus.UInt32(0xffe1), pressed, dbus_interface=interface)
time.sleep(0.3)
session.Stop(dbus_interface=interface)
"""


def main():
    program, which = sys.argv[1], sys.argv[2]
    desktop, name = start_kwin() if which == "kwin" else start_gnome_shell()
    wayland = dict(desktop.env, WAYLAND_DISPLAY=desktop.socket, GDK_BACKEND="wayland",
                   XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP=name, NO_AT_BRIDGE="1")
    home = desktop.home
    env = seeded_home(home, wayland, THRESHOLD_SECONDS)
    if os.getuid() == 0:
        for root, folders, files in os.walk(home):
            for entry in folders + files:
                shutil.chown(os.path.join(root, entry), user=USER)

    def run(argv, **kwargs):
        return subprocess.run(as_user() + ["env"] + ["%s=%s" % kv for kv in env.items()] + argv,
                              env=env, **kwargs)

    errors = open(os.path.join(tempfile.mkdtemp(prefix="vimo-%s-err-" % which), "stderr"), "w+")
    app = subprocess.Popen(as_user() + ["env"] + ["%s=%s" % kv for kv in env.items()] + [program],
                           env=env, stderr=errors, stdout=subprocess.DEVNULL)

    def status():
        return run([program, "--status"], capture_output=True, text=True, timeout=30).stdout.strip()

    def said():
        errors.seek(0)
        return errors.read()

    try:
        offered = run(["wayland-info"], capture_output=True, text=True, timeout=10).stdout
        if which == "kwin":
            check("ext_idle_notifier_v1" in offered, "KWin does not offer ext_idle_notifier_v1:\n" +
                  offered)
        wait_for("the program on the bus", lambda: status() not in ("", "not running"), 60)
        # The idle time counts from the last input, not from --start.
        started = time.monotonic()
        if which == "gnome":
            run(["/usr/bin/python3", "-c", REMOTE_KEY], check=True, timeout=30)
        check(run([program, "--start"], timeout=30).returncode == 0, "--start was refused")
        check(status().startswith("running"), "not running after --start: " + status())
        # The deadline is for a machine busy with other work (a sanitized
        # build beside it); the pause itself is checked not to come early.
        wait_for("the automatic pause", lambda: status().startswith("paused"),
                 THRESHOLD_SECONDS + 80)
        waited = time.monotonic() - started
        check(waited >= THRESHOLD_SECONDS - 1,
              "paused after %.1f s, before the %d s threshold" % (waited, THRESHOLD_SECONDS))
        if which == "kwin":
            check("the compositor offers ext_idle_notifier_v1" in said() and
                  "idle time from the compositor's idle notifications" in said(),
                  "the idle source was not KWin's ext_idle_notifier_v1; stderr:\n" + said())
        else:
            check("idle time from GNOME's idle monitor" in said(),
                  "the idle source was not Mutter's idle monitor; stderr:\n" + said())
            run(["/usr/bin/python3", "-c", REMOTE_KEY], check=True, timeout=30)
            wait_for("the session to resume on a key", lambda: status().startswith("running"), 40)
        print("%s: paused after %.1f s without input%s; %s" %
              (name, waited, ", resumed on a key" if which == "gnome" else "",
               [line for line in said().splitlines() if line.startswith("vimo:")]))
    finally:
        run([program, "--quit"], timeout=30, capture_output=True)
        try:
            app.wait(timeout=20)
        except subprocess.TimeoutExpired:
            app.kill()
        desktop.stop()


if __name__ == "__main__":
    main()
