"""An X server and a session bus of the test's own, for tests that drive the
keyboard or read pixels: other tests running beside them map windows on the
shared server, and a window manager gives those the focus, or lets them
cover ours; and on a shared bus a second program would only hand its
arguments to the first (one instance per session)."""
import os
import subprocess
import tempfile


def _start_and_read_line(argv, stderr, flag):
    """Starts `argv` with `flag` (arguments, "%d" for the pipe) naming a pipe the program writes one line on
    once it is ready (a display number, a bus address); returns the process
    and that line, empty when it never came."""
    read, write = os.pipe()
    process = subprocess.Popen(argv + [part.replace("%d", str(write)) for part in flag], pass_fds=(write,),
                               stdout=subprocess.DEVNULL, stderr=stderr)
    os.close(write)
    with os.fdopen(read, "rb") as ready:
        line = ready.readline()  # ends when the program writes it or exits
    return process, line.decode().strip()


def start_private_display():
    """Starts Xvfb, points DISPLAY at it, and returns the process to stop."""
    log = os.path.join(tempfile.mkdtemp(prefix="vimo-x-"), "xvfb.log")
    with open(log, "w") as errors:
        server, number = _start_and_read_line(
            ["Xvfb", "-noreset", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], errors,
            ["-displayfd", "%d"])
    if not number:
        raise RuntimeError("Xvfb did not start: " + open(log).read())
    os.environ["DISPLAY"] = ":" + number
    return server


def start_private_session_bus():
    """Starts a session bus daemon, points DBUS_SESSION_BUS_ADDRESS at it, and
    returns the process to stop."""
    # Activates only the tests' own services, never what the machine has installed.
    config = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "dbus",
                          "test-bus.conf")
    daemon, address = _start_and_read_line(["dbus-daemon", "--config-file=" + config, "--nofork"],
                                           subprocess.DEVNULL, ["--print-address=%d"])
    if not address:
        raise RuntimeError("dbus-daemon did not start")
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    return daemon
