"""The ordinary user the tests' Wayland compositors run as when the tests run
as root (they refuse root, or need a user's session). Each test that needs it
makes it, whatever ran before: a new machine has no such user, and tests
starting their compositors at once may all find it missing."""
import fcntl
import os
import pwd
import subprocess
import tempfile

USER = "vimo-wl"


def ensure_user():
    """The user's passwd entry, made first if it is missing. One test at a
    time asks and makes: two useradd at once each wrote the user with a uid of
    its own here, and a folder given to the first was not the second's."""
    lock_path = os.path.join(tempfile.gettempdir(), "vimo-test-user.lock")
    with open(lock_path, "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            return pwd.getpwnam(USER)
        except KeyError:
            pass
        made = subprocess.run(["useradd", "-M", "-s", "/usr/sbin/nologin", USER],
                              capture_output=True, text=True)
        if made.returncode != 0:
            raise RuntimeError("could not make the user %s: %s" % (USER, made.stderr.strip()))
        return pwd.getpwnam(USER)
