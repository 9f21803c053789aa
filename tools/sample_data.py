#!/usr/bin/env python3
"""Writes a sample database for screenshots: two projects with tasks and a few
weeks of sessions ending today. Usage: python3 tools/sample_data.py FILE"""

import random
import sqlite3
import sys
import time
from datetime import datetime, timedelta

db = sqlite3.connect(sys.argv[1])
db.executescript(open("tools/schema.sql").read())
now = int(time.time() * 1000)
for name in ("Client website", "Thesis"):
    db.execute("INSERT INTO projects (name, created_at) VALUES (?, ?)", (name, now))
for project, name in ((1, "Checkout page"), (1, "Bug fixes"), (2, "Chapter 3")):
    db.execute("INSERT INTO tasks (project_id, name, created_at) VALUES (?, ?, ?)", (project, name, now))
random.seed(7)
# What the time was for, drawn apart from the sessions so they stay as they were.
words = random.Random(11)
notes = {1: (("Checkout review", '["client"]'), ("Call with the designer", '["client","call"]'),
             ("Payment bug", '["bug"]'), ("", "")),
         2: (("Literature notes", '["reading"]'), ("Draft section 3.2", ""), ("", ""))}
today = datetime.now().replace(hour=0, minute=0, second=0, microsecond=0)
for back in range(120, -1, -1):
    day = today - timedelta(days=back)
    if day.weekday() >= 5 and random.random() < 0.7:
        continue
    hour = 8.5 + random.random()
    for _ in range(random.randint(1, 4)):
        minutes = random.randint(20, 95)
        if back == 0 and hour + minutes / 60 > datetime.now().hour + datetime.now().minute / 60:
            break
        start = int((day + timedelta(hours=hour)).timestamp() * 1000)
        project = random.choice((1, 1, 2))
        task = {1: random.choice((1, 2, None)), 2: random.choice((3, None))}[project]
        note, tags = words.choice(notes[project])
        db.execute("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, task_id, created_at, "
                   "note, tags) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   (start, start + minutes * 60000, minutes * 54000, minutes * 6000, project, task, now, note, tags))
        hour += minutes / 60 + random.random()
db.commit()
