#!/usr/bin/env python3
"""Writes a sample sync folder for screenshots: another device, "laptop",
that tracks now (its live file) and stopped one session this morning (a
change file), in the format docs/sync.md describes.
Usage: python3 tools/sample_sync_folder.py FOLDER"""

import hashlib
import json
import os
import sys
import time

folder = sys.argv[1]
device = "5a0c3f2e-laptop-sample"
os.makedirs(os.path.join(folder, device), exist_ok=True)
now = int(time.time() * 1000)
since = now - 25 * 60 * 1000


def line(record):
    text = json.dumps(record, separators=(",", ":"), ensure_ascii=True)
    return hashlib.sha256(text.encode()).hexdigest()[:16] + " " + text


started = now - 3 * 3600 * 1000
records = [{"k": "session", "i": "s-sample-laptop-morning", "o": "put",
            "s": "%d.0.%s" % (now - 60000, device),
            "f": {"started_ms": started, "ended_ms": started + 50 * 60 * 1000,
                  "active_ms": 48 * 60 * 1000, "idle_ms": 2 * 60 * 1000, "device": "laptop"}}]
with open(os.path.join(folder, device, "changes-%d-0.vvsync" % (now - 60000)), "w") as f:
    f.write(json.dumps({"format": "vimo-vimo-sync", "version": 1, "device": device},
                       separators=(",", ":")) + "\n")
    for record in records:
        f.write(line(record) + "\n")
with open(os.path.join(folder, device, "live.json"), "w") as f:
    json.dump({"format": "vimo-vimo-live", "version": 1, "device": device, "name": "laptop",
               "written_ms": now, "tracking_since_ms": since}, f)
