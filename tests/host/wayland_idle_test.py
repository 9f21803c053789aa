#!/usr/bin/python3
"""On a wlroots compositor the real program, on GTK's own Wayland backend,
pauses a session once no input came for the idle threshold and resumes it on
the next key, with the idle time taken from the compositor's idle protocol;
while it runs, its clock moves in the compositor's picture of the output.

Runs Sway 1.7 headless (it offers org_kde_kwin_idle), a session bus of its
own, and types through the compositor's virtual keyboard with wtype, as a
keyboard would. Sway refuses to run as root: as root it runs as an ordinary
user made for it, and the program and the tools connect to its socket.

wayland_idle_test.py <program>
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compositor_user import USER, ensure_user  # noqa: E402
from private_display import start_private_session_bus  # noqa: E402
from program_home import quit_program, seeded_home  # noqa: E402
from verdict import check, wait_for  # noqa: E402

THRESHOLD_SECONDS = 10




def start_sway():
    """Sway on a runtime folder of its own; returns the process and the folder."""
    runtime = tempfile.mkdtemp(prefix="vimo-wl-")
    command = ["env", "XDG_RUNTIME_DIR=" + runtime, "WLR_BACKENDS=headless",
               "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman", "sway", "-c", "/dev/null"]
    if os.getuid() == 0:
        ensure_user()
        shutil.chown(runtime, user=USER)
        command = ["runuser", "-u", USER, "--"] + command
    os.chmod(runtime, 0o700)
    log = open(os.path.join(tempfile.mkdtemp(prefix="vimo-sway-log-"), "sway.log"), "w")
    sway = subprocess.Popen(command, stdout=log, stderr=log, env=dict(os.environ, DISPLAY=""))
    sockets = wait_for("Sway's socket",
                       lambda: [p for p in glob.glob(runtime + "/wayland-*") if not p.endswith(".lock")])
    return sway, runtime, os.path.basename(sockets[0])


# Where the clock and today's total are on Sway's 1280x720 output, the
# program's window taking all of it; the button under them changes when
# pressed, so it is left out.
CLOCKS = "460,190 360x210"


def screenshot(wayland, path):
    """The compositor's picture of the clocks, as grim takes it."""
    subprocess.run(["grim", "-g", CLOCKS, path], env=wayland, check=True, timeout=20)
    with open(path, "rb") as picture:
        return picture.read()


def main():
    program = sys.argv[1]
    bus = start_private_session_bus()
    sway, runtime, socket = start_sway()
    wayland = dict(os.environ, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=socket,
                   GDK_BACKEND="wayland", XDG_SESSION_TYPE="wayland", NO_AT_BRIDGE="1")
    wayland.pop("DISPLAY", None)
    home = tempfile.mkdtemp(prefix="vimo-wl-home-")
    env = seeded_home(home, wayland, THRESHOLD_SECONDS)
    errors = open(home + "/stderr.txt", "w+")
    app = subprocess.Popen([program], env=env, stderr=errors, stdout=subprocess.DEVNULL)

    def status():
        done = subprocess.run([program, "--status"], env=env, capture_output=True, text=True,
                              timeout=30)
        return done.stdout.strip()

    def key():
        subprocess.run(["wtype", "-k", "Shift_L"], env=wayland, check=True, timeout=10)

    try:
        offered = subprocess.run(["wayland-info"], env=wayland, capture_output=True, text=True,
                                 timeout=10).stdout
        check("org_kde_kwin_idle" in offered, "Sway does not offer org_kde_kwin_idle:\n" + offered)
        wait_for("the program on the bus", lambda: status() not in ("", "not running"))
        check(subprocess.run([program, "--start"], env=env, timeout=30).returncode == 0,
              "--start was refused")
        key()
        started = time.monotonic()
        check(status().startswith("running"), "not running after --start: " + status())
        # The clock and today's total move on screen as read back from the
        # compositor: two pictures of them a second and more apart differ.
        before = screenshot(wayland, home + "/before.png")
        wait_for("the clock to move on screen while tracking",
                 lambda: screenshot(wayland, home + "/after.png") != before, 30,
                 pause=lambda: time.sleep(0.5))
        # No input: the compositor says so after its short timeout, and the
        # session pauses once the threshold is reached. The deadline is for a
        # machine busy with other work; the pause is checked not to come early.
        wait_for("the automatic pause", lambda: status().startswith("paused"),
                 THRESHOLD_SECONDS + 70)
        waited = time.monotonic() - started
        check(waited >= THRESHOLD_SECONDS - 1,
              "paused after %.1f s, before the %d s threshold" % (waited, THRESHOLD_SECONDS))
        key()
        wait_for("the session to resume on a key", lambda: status().startswith("running"), 40)
        errors.seek(0)
        said = errors.read()
        check("vimo: idle time from the compositor's idle notifications" in said and
              "offers org_kde_kwin_idle" in said,
              "the idle source was not the compositor's protocol; stderr:\n" + said)
        print("paused after %.1f s without input, resumed on a key; %s" %
              (waited, [line for line in said.splitlines() if line.startswith("vimo:")]))
    finally:
        quit_program(program, env, app)
        sway.terminate()
        sway.wait(timeout=20)
        bus.terminate()


if __name__ == "__main__":
    main()
