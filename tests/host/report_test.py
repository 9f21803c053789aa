#!/usr/bin/python3
"""Reports from the command line, read back by the tools a client would use:
pdftotext and pdfinfo (poppler), html5lib, python3-icalendar, the csv module.
The figures agree across the formats; names are data in each; the program
may be running or not; the file keeps no trace of a report.

The real program runs on an X server and a session bus of its own.

report_test.py <program>
"""
import csv
import datetime
import hashlib
import io
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

import html5lib
from icalendar import Calendar

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from private_display import start_private_display, start_private_session_bus  # noqa: E402
from program_home import APP_ID, quit_program, seeded_home  # noqa: E402
from verdict import check, wait_for  # noqa: E402

HOSTILE = "<script>alert(1)</script>"
FORMULA = '=HYPERLINK("http://x","y")'
COMMA = 'Web, Inc; "A"'
PERIOD = ["--from", "2026-12-01", "--to", "2026-12-31"]


def seed(database):
    """December 2026 in Paris: every day four sessions, one of them on a task,
    one on no project; and one in January that no December report shows."""
    db = sqlite3.connect(database)
    db.execute("INSERT INTO projects (id, name, created_at) VALUES (1, ?, 0), (2, ?, 0), (3, ?, 0)",
               (HOSTILE, FORMULA, COMMA))
    db.execute("INSERT INTO tasks (id, project_id, name, created_at) VALUES (10, 3, 'Bugs', 0)")
    rows = []
    for day in range(1, 32):
        for k, (project, task) in enumerate([(1, None), (2, None), (3, 10), (None, None)]):
            start = int(datetime.datetime(2026, 12, day, 8 + 2 * k, 7,
                                          tzinfo=datetime.timezone.utc).timestamp() * 1000)
            active = (20 * 60 + 7 * k + day) * 1000
            # The task's sessions say what they were for; the first day's
            # note is one a spreadsheet would run, were it not neutralised.
            note = (FORMULA if day == 1 else f"Login fix {day}") if task else ""
            tags = '["client","Call"]' if task else ('["call"]' if project == 1 else "")
            rows.append((start, start + active + 60_000, active, 60_000, project, task, start,
                         note, tags))
    january = int(datetime.datetime(2027, 1, 1, 9, tzinfo=datetime.timezone.utc).timestamp() * 1000)
    rows.append((january, january + 600_000, 600_000, 0, 1, None, january, "", ""))
    db.executemany("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, "
                   "project_id, task_id, created_at, note, tags) VALUES "
                   "(?, ?, ?, ?, ?, ?, ?, ?, ?)", rows)
    db.commit()
    db.close()
    return len(rows) - 1


def text_of(element):
    return "".join(element.itertext()).strip()


def html_tables(path):
    """Each table of the report as rows of cell texts, and the section titles."""
    with open(path, "rb") as f:
        document = html5lib.parse(f, namespaceHTMLElements=False)
    check(not document.findall(".//script"), "a script element in the HTML report")
    check(not document.findall(".//link") and not document.findall(".//img"),
          "the HTML report reaches outside itself")
    titles = [text_of(h2) for h2 in document.iter("h2")]
    tables = [[[text_of(cell) for cell in row] for row in table.iter("tr")]
              for table in document.iter("table")]
    return titles, tables


def main():
    program = sys.argv[1]
    start_private_display()
    start_private_session_bus()
    home = tempfile.mkdtemp(prefix="vimo-report-")
    out = tempfile.mkdtemp(prefix="vimo-report-out-")
    env = seeded_home(home, dict(os.environ, NO_AT_BRIDGE="1", TZ="Europe/Paris",
                                 XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="vimo-report-run-")), 300)
    database = home + "/data/" + APP_ID + "/vimovimo.sqlite"

    def run(*arguments, environment=None):
        done = subprocess.run([program, *arguments], env=environment or env, capture_output=True,
                              text=True, timeout=60)
        return done.returncode, done.stdout, done.stderr

    def status():
        code, output, _ = run("--status", "--json")
        return json.loads(output) if code == 0 and output.startswith("{") else {}

    # The program makes its file as it starts; the test fills it as a month
    # of tracking would.
    app = subprocess.Popen([program], env=env, stderr=subprocess.DEVNULL)
    wait_for("the program on the bus", lambda: status().get("status") == "stopped", 60)
    quit_program(program, env, app)
    sessions = seed(database)

    def fingerprint():
        with open(database, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest()

    # While the program runs, and again once it has ended: the same report.
    app = subprocess.Popen([program], env=env, stderr=subprocess.DEVNULL)
    wait_for("the program on the bus", lambda: status().get("status") == "stopped", 60)
    running = {}
    for fmt in ("pdf", "html", "csv", "ics"):
        code, said, error = run("--report", *PERIOD, "--round", "15:up:session", "--format", fmt,
                                "--output", f"{out}/running.{fmt}")
        check(code == 0, f"--report --format {fmt} beside the running program: {code} {error}")
        check(said.strip() == f"Report saved to {out}/running.{fmt}", said)
        with open(f"{out}/running.{fmt}", "rb") as f:
            running[fmt] = f.read()
    quit_program(program, env, app)
    before = fingerprint()
    for fmt in ("html", "csv", "ics"):
        code, _, error = run("--report", *PERIOD, "--round", "15:up:session", "--format", fmt,
                             "--output", f"{out}/r.{fmt}")
        check(code == 0, f"--report --format {fmt} without the program: {code} {error}")
        with open(f"{out}/r.{fmt}", "rb") as f:
            check(f.read() == running[fmt] or fmt == "ics",
                  f"the {fmt} report differs with the program running")

    # CSV: as a spreadsheet reads it; a kind column keeps the sums apart from
    # the lines, times are decimal hours; a formula is text.
    with open(f"{out}/r.csv", newline="") as f:
        rows = list(csv.reader(f))
    check(rows[0] == ["kind", "Project", "Task", "Tracked", "Billed", "Notes", "Tags"],
          f"CSV header {rows[0]}")
    check(any(r[1] == "'" + FORMULA for r in rows),
          f"the formula-like name is not neutralised: {rows}")
    check(any(r[1] == HOSTILE for r in rows), "the name with markup is not verbatim in the CSV")
    csv_total = rows[-1]
    check(csv_total[:3] == ["total", "", "Total"], f"CSV total row {csv_total}")

    # Each section's total is the sum of its lines (whole minutes, rounded).
    def decimal_minutes(text):
        return round(float(text) * 60)

    sections = {}
    for row in rows[1:-1]:
        check(row[0] in ("line", "subtotal"), f"CSV kind {row}")
        if row[0] == "line":
            sections.setdefault(row[1], []).append(decimal_minutes(row[4]))
        else:
            check(sum(sections[row[1]]) == decimal_minutes(row[4]),
                  f"section total {row} of {sections}")
    check(sum(sum(v) for v in sections.values()) == decimal_minutes(csv_total[4]), "grand total")

    # HTML: the same figures as the table shows them, the markup shown as text.
    def minutes(text):
        hours, mins = text.split(":")[:2]
        return int(hours) * 60 + int(mins)

    titles, tables = html_tables(f"{out}/r.html")
    check(HOSTILE in titles and FORMULA in titles and COMMA in titles,
          f"section titles in the HTML: {titles}")
    html_total = tables[-1][-1]
    check(minutes(html_total[2]) == decimal_minutes(csv_total[4]),
          f"HTML total {html_total} vs CSV {csv_total}")

    # PDF: its text holds the same totals; A4 under C.UTF-8, which names no
    # region (it was US Letter, after the English interface's most populous
    # country).
    pdf = f"{out}/running.pdf"
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    check("A4" in info, f"page size for English under C.UTF-8: {info}")
    us = dict(env, LANG="en_US.UTF-8")
    us.pop("LC_ALL", None)
    code, _, error = run("--report", *PERIOD, "--format", "pdf", "--output", f"{out}/us.pdf",
                         environment=us)
    info = subprocess.run(["pdfinfo", f"{out}/us.pdf"], capture_output=True, text=True).stdout
    check(code == 0 and "letter" in info, f"page size in the United States: {code} {error} {info}")
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True,
                          text=True).stdout
    check(HOSTILE in text and FORMULA in text, "the names are not in the PDF's text")
    check(f"Total {html_total[1]} {html_total[2]}" in " ".join(text.split()),
          f"the PDF's grand total is not the HTML's {html_total}")

    # A long report runs onto more pages, each table's header repeated; in
    # French, on A4 where French is spoken.
    settings_file = home + "/data/" + APP_ID + "/settings.json"
    with open(settings_file) as f:
        settings = json.load(f)
    settings["vimo.language"] = "fr"
    with open(settings_file, "w") as f:
        json.dump(settings, f)
    french = dict(env, LANG="fr_FR.UTF-8")
    french.pop("LC_ALL", None)
    code, said, error = run("--report", *PERIOD, "--group", "day-project", "--format", "pdf",
                            "--output", f"{out}/long.pdf", environment=french)
    check(code == 0 and said.startswith("Rapport enregistré"), f"{code} {said} {error}")
    info = subprocess.run(["pdfinfo", f"{out}/long.pdf"], capture_output=True, text=True).stdout
    pages = int(next(line.split()[-1] for line in info.splitlines() if line.startswith("Pages:")))
    check(pages >= 3, f"a month of days on {pages} pages")
    check("A4" in info, f"page size for France: {info}")
    for page in range(1, pages + 1):
        page_text = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), f"{out}/long.pdf",
                                    "-"], capture_output=True, text=True).stdout
        check("Suivi" in page_text and "Facturé" in page_text,
              f"page {page} of {pages} has no table header")
        check(f"Page {page} sur {pages}" in page_text, f"page {page} of {pages}: no page number")
    code, _, error = run("--report", *PERIOD, "--format", "docx", "--output", f"{out}/x",
                         environment=french)
    check(code == 2 and "n’est pas un format de rapport" in error, f"{code} {error}")

    # iCalendar: one event per session of the period, as stored.
    with open(f"{out}/r.ics", "rb") as f:
        calendar = Calendar.from_ical(f.read())
    events = [e for e in calendar.walk("VEVENT")]
    check(len(events) == sessions, f"{len(events)} events for {sessions} sessions")
    db = sqlite3.connect(database)
    first = db.execute("SELECT started_at, ended_at FROM work_sessions ORDER BY started_at "
                       "LIMIT 1").fetchone()
    db.close()
    check(events[0].decoded("dtstart") == datetime.datetime.fromtimestamp(
        first[0] / 1000, datetime.timezone.utc), f"first DTSTART {events[0].decoded('dtstart')}")
    summaries = {str(e.get("summary")) for e in events}
    check({HOSTILE, FORMULA, COMMA + " / Bugs", "No project"} <= summaries,
          f"summaries: {summaries}")
    check(len({str(e.get("uid")) for e in events}) == sessions, "UIDs are not unique")

    # A tag narrows the report to its sessions, in any case; each day's line
    # says its sessions' notes, the formula-like one as text, and the tags.
    for fmt in ("csv", "html", "pdf"):
        code, _, error = run("--report", *PERIOD, "--tag", "CLIENT", "--group", "project-day",
                             "--format", fmt, "--output", f"{out}/client.{fmt}")
        check(code == 0, f"--report --tag CLIENT --format {fmt}: {code} {error}")
    with open(f"{out}/client.csv", newline="") as f:
        tagged = list(csv.reader(f))
    lines = [r for r in tagged if r[0] == "line"]
    check(len(lines) == 31 and all(r[1] == COMMA for r in lines),
          f"a line per day of the tagged project only: {lines[:3]}")
    check(lines[0][-2:] == ["'" + FORMULA, "client, Call"] and
          lines[1][-2:] == ["Login fix 2", "client, Call"], f"the notes columns: {lines[:2]}")
    _, client_tables = html_tables(f"{out}/client.html")
    check(client_tables[0][0][-1] == "Notes" and
          client_tables[0][1][-1] == FORMULA + " #client #Call",
          f"the HTML's Notes column: {client_tables[0][:2]}")
    client_text = subprocess.run(["pdftotext", "-layout", f"{out}/client.pdf", "-"],
                                 capture_output=True, text=True).stdout
    check("Login fix 2 #client #Call" in client_text and FORMULA in client_text,
          "the notes are not in the PDF's text")

    check(fingerprint() == before, "a report changed the database file")
    print(f"{sessions} sessions: PDF of {pages} pages, totals {csv_total[2]} / {csv_total[3]}")


if __name__ == "__main__":
    main()
