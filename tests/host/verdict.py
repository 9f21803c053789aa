"""How the real-program tests fail: one line saying what went wrong."""
import sys
import time


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def wait_for(what, condition, seconds=20, pause=lambda: time.sleep(0.1)):
    """The first true value of `condition()`, asked until `seconds` have
    passed, with `pause()` between two questions; fails past the deadline."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        pause()
    fail("timed out waiting for " + what)
