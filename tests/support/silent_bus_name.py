"""Owns a name on the session bus and never answers a call to it.

Stands in for a desktop service that hangs (or is being started and takes its
time): every call waits for its timeout. No main loop runs, so messages are
never read.
"""
import sys
import time

import dbus

bus = dbus.SessionBus()
bus.request_name(sys.argv[1], dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
while True:
    time.sleep(60)
