#!/usr/bin/python3
"""The real window, read and driven as a screen reader and a keyboard user do.

Runs inside a private desktop (Xvfb, openbox, private buses) with the
accessibility bus started here; the program is the real one. In each
language, every screen's accessibility tree is walked: any push button,
toggle button, radio button, menu item, slider or check box without a name
fails the test. The keyboard drives the window: Tab order, Enter to open a
screen, the arrow keys in a segmented choice, a menu opened from the keyboard
and shown in the tree, Escape to go back, Ctrl+Space to start tracking.

accessibility_test.py <program>
"""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from private_display import start_private_display, start_private_session_bus  # noqa: E402,E501
from verdict import check, fail, wait_for  # noqa: E402

APP_ID = "app.vimovimo.VimoVimo"
NAMED_ROLES = {"push button", "toggle button", "radio button", "menu item", "slider",
               "check box", "spin button", "combo box"}




def walk(node, out, depth=0):
    """Every showing node under `node` (menus included while they are up)."""
    if node is None or depth > 60:
        return out
    try:
        # The application itself is never "showing"; its windows are.
        if depth > 0 and not node.getState().contains(pyatspi.STATE_SHOWING):
            return out
        out.append(node)
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), out, depth + 1)
    except Exception:  # a node that went away while being read
        pass
    return out


class Window:
    def __init__(self, pid):
        self.pid = pid

    def app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None

    def nodes(self):
        app = self.app()
        return walk(app, []) if app else []

    def described(self):
        """(node, role, name, states) of every node that can still be read: a
        node may go away between the walk and the reading (a closed menu)."""
        for node in self.nodes():
            try:
                yield node, node.getRoleName(), node.name or "", node.getState()
            except Exception:
                continue

    def find(self, role, name):
        for node, node_role, node_name, _ in self.described():
            if node_role == role and node_name == name:
                return node
        return None

    def wait(self, role, name):
        return wait_for("%s “%s”" % (role, name), lambda: self.find(role, name))

    def focused(self):
        for node, _, _, states in self.described():
            if states.contains(pyatspi.STATE_FOCUSED):
                return node
        return None

    def focus_moved_from(self, previous):
        """The focused node once the focus has left `previous` (a node or None)."""
        def moved():
            node = self.focused()
            return node if node is not None and identity(node) != identity(previous) else None
        return wait_for("the focus to move from %s" % describe(previous), moved, seconds=10)

    def unnamed(self):
        return sorted({"%s under %s" % (role, n.parent.getRoleName() if n.parent else "-")
                       for n, role, name, _ in self.described()
                       if role in NAMED_ROLES and not name.strip()})


def identity(node):
    """Where a node sits: names alone repeat (every card has a ⋮ button)."""
    path = []
    try:
        while node is not None and len(path) < 60:
            path.append((node.getRoleName(), node.name, node.getIndexInParent()))
            node = node.parent
    except Exception:  # gone while being read
        path.append(("gone", "", -1))
    return tuple(path)


def describe(node):
    return "nothing" if node is None else "%s “%s”" % (node.getRoleName(), node.name)


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)
    time.sleep(0.3)


def seed(home, program, language):
    """A project with a task, so the board has every kind of control."""
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data",
               XDG_CONFIG_HOME=home + "/config")
    folder = home + "/data/" + APP_ID
    os.makedirs(folder, exist_ok=True)
    with open(folder + "/settings.json", "w") as f:
        json.dump({"vimo.language": language, "vimo.first_run_done": True,
                   "vimo.close_to_tray": False}, f)
    first = subprocess.Popen([program], env=dict(env, NO_AT_BRIDGE="1"),
                             stderr=subprocess.DEVNULL)
    database = folder + "/vimovimo.sqlite"
    wait_for("the database", lambda: os.path.exists(database))
    time.sleep(1)
    subprocess.run([program, "--quit"], env=env, timeout=20)
    first.wait(timeout=20)
    now = int(time.time() * 1000)
    with sqlite3.connect(database) as db:
        db.execute("INSERT INTO projects (name, archived, created_at) VALUES ('Écriture', 0, ?)",
                   (now,))
        db.execute("INSERT INTO tasks (project_id, name, archived, created_at) "
                   "VALUES (1, 'Relecture', 0, ?)", (now,))
    return env


def check_names(window, screen, language):
    unnamed = window.unnamed()
    check(not unnamed, "%s screen (%s): controls without a name: %s" % (screen, language, unnamed))


def tab_until(window, role, name, limit=40):
    previous = window.focused()
    for _ in range(limit):
        key("Tab")
        node = window.focus_moved_from(previous)
        if node.getRoleName() == role and node.name == name:
            return node
        previous = node
    fail("Tab never reached %s “%s”" % (role, name))


def run_language(program, language, texts):
    home = tempfile.mkdtemp(prefix="vimo-a11y-")
    env = seed(home, program, language)
    env.pop("NO_AT_BRIDGE", None)
    process = subprocess.Popen([program], env=env, stderr=subprocess.PIPE, text=True)
    window = Window(process.pid)
    try:
        window.wait("push button", texts["start"])
        xid = wait_for("the window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
            capture_output=True, text=True).stdout.split())[-1]
        subprocess.run(["xdotool", "windowactivate", "--sync", xid])
        time.sleep(0.5)

        # Home: named controls, reading order from the top bar to the board.
        check_names(window, "home", language)
        order = []
        previous = None
        for _ in range(5):
            key("Tab")
            previous = window.focus_moved_from(previous)
            order.append(previous.name)
        check(order == [texts["projects"], texts["settings"], texts["statistics"],
                        texts["history"], texts["start"]],
              "Tab order on the main screen (%s): %s" % (language, order))
        key("shift+Tab")
        check(window.focus_moved_from(previous).name == texts["history"],
              "Shift+Tab did not go back")

        # Ctrl+Space starts tracking wherever the focus is; the pill says so.
        key("ctrl+space")
        started = time.monotonic()
        window.wait("push button", texts["stop"])
        wait_for("the recording status",
                 lambda: any(name == texts["recording"]
                             for _, _, name, _ in window.described()))
        # A session under a second is not stored; History below lists this one.
        time.sleep(max(0.0, 1.5 - (time.monotonic() - started)))
        key("ctrl+space")
        window.wait("push button", texts["start"])

        # Settings, opened from the keyboard.
        tab_until(window, "push button", texts["settings"])
        key("Return")
        window.wait("push button", texts["back"])
        check_names(window, "settings", language)
        switch = window.find("toggle button", texts["close_to_tray"])
        check(switch is not None, "the close-to-tray switch is not named by its row")
        relations = [r.getRelationType() for r in switch.getRelationSet()]
        check(pyatspi.RELATION_LABELLED_BY in relations, "the switch has no label relation")
        check(window.find("push button", texts["decrease_idle"]) is not None,
              "the idle stepper's minus button is not named after its row")
        # The language menu opens from the keyboard and is in the tree.
        tab_until(window, "toggle button", texts["language_button"])
        key("space")
        window.wait("menu item", "English")
        window.wait("menu item", "Français")
        key("Escape")
        wait_for("the menu to close", lambda: window.find("menu item", "English") is None)
        check(window.find("push button", texts["back"]) is not None,
              "Escape on an open menu left the screen instead of closing the menu")
        # The reminder segments: checked state, and the arrows move it.
        off = window.find("radio button", texts["off"])
        check(off is not None and off.getState().contains(pyatspi.STATE_CHECKED),
              "the chosen reminder mode is not exposed as checked")
        tab_until(window, "radio button", texts["off"])
        key("Right")
        eye = wait_for("20-20-20 checked", lambda: (lambda n: n if n and n.getState().contains(
            pyatspi.STATE_CHECKED) else None)(window.find("radio button", "20-20-20")))
        check(eye is not None, "the arrow key did not move the reminder mode")
        # The interval's row appears below, reached by Tab (which scrolls it
        # into view on a screen too short for the whole page).
        tab_until(window, "push button", texts["decrease_interval"])
        window.wait("label", texts["interval"])
        check_names(window, "settings with the eye-rest reminder", language)
        key("Left")
        key("Escape")
        window.wait("push button", texts["start"])
        check(window.find("push button", texts["back"]) is None, "Escape did not go back")

        # Statistics.
        tab_until(window, "push button", texts["statistics"])
        key("Return")
        window.wait("push button", texts["previous"])
        check_names(window, "statistics", language)
        day = window.find("radio button", texts["day"])
        check(day is not None and day.getState().contains(pyatspi.STATE_CHECKED),
              "the chosen period is not exposed as checked")
        # The day's figures lead to its history, and back.
        tab_until(window, "push button", texts["day_history"])
        key("Return")
        window.wait("push button", texts["previous_day"])
        key("Escape")
        window.wait("push button", texts["previous"])
        key("Escape")
        window.wait("push button", texts["start"])

        # History: named controls, and its add dialog named field by field.
        tab_until(window, "push button", texts["history"])
        key("Return")
        window.wait("push button", texts["previous_day"])
        check_names(window, "history", language)
        # The session tracked above is listed; its actions menu is in the tree.
        actions = wait_for("a session's actions button", lambda: next(
            (n for n, role, name, _ in window.described() if role == "push button" and
             name.startswith(texts["more_prefix"])), None))
        actions.queryAction().doAction(0)
        window.wait("menu item", texts["edit"])
        key("Escape")
        wait_for("the menu to close", lambda: window.find("menu item", texts["edit"]) is None)
        press = window.wait("push button", texts["add_session"])
        press.queryAction().doAction(0)
        window.wait("dialog", texts["add_session"])
        check_names(window, "the add-session dialog", language)
        fields = [n for n, role, _, _ in window.described() if role in ("text", "combo box")]
        unnamed_fields = [n.getRoleName() for n in fields if not n.name]
        check(not unnamed_fields, "unnamed fields in the session dialog: %s" % unnamed_fields)
        # Yesterday 09:00 to 10:00, typed into the fields and saved.
        yesterday = time.strftime("%Y-%m-%d", time.localtime(time.time() - 86400))
        for node in fields:
            # The date and time fields, named by their hints ("YYYY-MM-DD",
            # "HH:MM"); not the note, nor History's search behind the dialog.
            if node.getRoleName() != "text" or not any(c in node.name.split()[-1] for c in "-:"):
                continue
            is_start = node.name.startswith(texts["start_field"])
            value = yesterday if len(node.name.split()[-1]) > 5 else ("09:00" if is_start else
                                                                      "10:00")
            node.queryEditableText().setTextContents(value)
        window.wait("push button", texts["save"]).queryAction().doAction(0)
        wait_for("the dialog to close", lambda: window.find("dialog", texts["add_session"]) is None)
        # Stored on another day, the screen goes to that day by itself.
        window.wait("label", "09:00\u00a0–\u00a010:00")
        # Deleted from its menu, then brought back with the message bar's Undo.
        row_actions = window.wait("push button", texts["more_prefix"] + "09:00\u00a0–\u00a010:00")
        row_actions.queryAction().doAction(0)
        window.wait("menu item", texts["delete"]).queryAction().doAction(0)
        wait_for("the row to go", lambda: window.find("label", "09:00\u00a0–\u00a010:00") is None)
        window.wait("push button", texts["undo"]).queryAction().doAction(0)
        window.wait("label", "09:00\u00a0–\u00a010:00")
        key("Escape")
        window.wait("push button", texts["start"])

        # The board: chevrons, menus and play buttons named after their row.
        tab_until(window, "push button", texts["projects"])
        key("Return")
        window.wait("push button", texts["back"])
        check_names(window, "projects", language)
        more = window.find("toggle button", texts["more_project"])
        check(more is not None, "the project's ⋮ button is not named")
        tab_until(window, "toggle button", texts["more_project"])
        key("space")
        entry = window.wait("menu item", texts["add_task"])
        # The dialog a menu entry opens is in the tree, named, and Escape closes it.
        entry.queryAction().doAction(0)
        window.wait("dialog", texts["new_task"])
        check_names(window, "the add-task dialog", language)
        check(window.find("push button", texts["cancel"]) is not None, "the dialog has no Cancel")
        key("Escape")
        wait_for("the dialog to close", lambda: window.find("dialog", texts["new_task"]) is None)
        window.wait("push button", texts["back"])
        key("Escape")
        window.wait("push button", texts["start"])
    finally:
        process.terminate()
        try:
            _, err = process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            _, err = process.communicate()
    noise = [line for line in err.splitlines() if line.strip() and "Gtk-WARNING" not in line]
    check(not noise, "the program wrote on stderr (%s): %s" % (language, noise))


def main():
    program = sys.argv[1]
    display = start_private_display()
    session_bus = start_private_session_bus()
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window_manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
    time.sleep(1)
    try:
        run_language(program, "en", {
            "start": "Start tracking", "stop": "Stop", "recording": "REC",
            "projects": "Projects & tasks",
            "settings": "Settings", "statistics": "Statistics", "back": "Back",
            "close_to_tray": "Close to tray", "decrease_idle": "Decrease “Idle pause after”",
            "decrease_interval": "Decrease “Reminder interval”",
            "language_button": "English ▾", "off": "Off", "interval": "Reminder interval",
            "previous": "Previous", "day": "Day", "more_project": "More actions for Écriture",
            "add_task": "Add task", "new_task": "New task", "cancel": "Cancel",
            "history": "History",
            "previous_day": "Previous day", "add_session": "Add session",
            "day_history": "History of this day", "more_prefix": "More actions for ",
            "edit": "Edit", "start_field": "Start", "save": "Save", "delete": "Delete",
            "undo": "Undo"})
        run_language(program, "fr", {
            "start": "Démarrer le suivi", "stop": "Arrêter", "recording": "En cours",
            "projects": "Projets & tâches",
            "settings": "Réglages", "statistics": "Statistiques", "back": "Retour",
            "close_to_tray": "Réduire dans la zone de notification",
            "decrease_idle": "Diminuer «\u00a0Pause après inactivité\u00a0»",
            "decrease_interval": "Diminuer «\u00a0Intervalle du rappel\u00a0»",
            "language_button": "Français ▾", "off": "Désactivé",
            "interval": "Intervalle du rappel", "previous": "Précédent", "day": "Jour",
            "more_project": "Plus d’actions pour Écriture", "add_task": "Ajouter une tâche",
            "new_task": "Nouvelle tâche",
            "cancel": "Annuler", "history": "Historique", "previous_day": "Jour précédent",
            "add_session": "Ajouter une session", "day_history": "Historique de ce jour",
            "more_prefix": "Plus d’actions pour ", "edit": "Modifier",
            "start_field": "Début", "save": "Enregistrer", "delete": "Supprimer", "undo": "Annuler"})
    finally:
        window_manager.terminate()
        bus.terminate()
        display.terminate()
        session_bus.terminate()
    print("PASS: every control is named and reachable from the keyboard, in both languages")


if __name__ == "__main__":
    main()
