"""An X server and a session bus of the test's own, for tests that drive the
keyboard or read pixels: other tests running beside them map windows on the
shared server, and a window manager gives those the focus, or lets them
cover ours; and on a shared bus a second program would only hand its
arguments to the first (one instance per session)."""
import os
import subprocess
import tempfile
import time


def start_private_display():
    """Starts Xvfb, points DISPLAY at it, and returns the process to stop."""
    folder = tempfile.mkdtemp(prefix="vimo-x-")
    read, write = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-noreset", "-screen", "0", "1600x1000x24",
         "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
        stderr=open(folder + "/xvfb.log", "w"))
    os.close(write)
    number = b""
    deadline = time.monotonic() + 10
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    if not number.strip():
        raise RuntimeError("Xvfb did not start: " + open(folder + "/xvfb.log").read())
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    return server


def start_private_session_bus():
    """Starts a session bus daemon, points DBUS_SESSION_BUS_ADDRESS at it, and
    returns the process to stop."""
    read, write = os.pipe()
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork",
                               "--print-address=%d" % write], pass_fds=(write,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    address = b""
    deadline = time.monotonic() + 10
    while not address.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(read, 256)
        if not chunk:
            break
        address += chunk
    os.close(read)
    if not address.strip():
        raise RuntimeError("dbus-daemon did not start")
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address.decode().strip()
    return daemon
