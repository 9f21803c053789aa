"""A fresh home for the real program in a test: its settings file seeded as a
person who has started it before would have it, and the environment that
points the program at that home."""
import json
import os
import subprocess

APP_ID = "app.vimovimo.VimoVimo"


def seeded_home(home, base_env, threshold_seconds):
    """Seeds `home` (English, first run done, closing quits, the given idle
    threshold) and returns `base_env` pointed at it, with the program's
    diagnostics on."""
    env = dict(base_env, HOME=home, XDG_DATA_HOME=home + "/data",
               XDG_CONFIG_HOME=home + "/config", LC_ALL="C.UTF-8", VIMO_DEBUG="1")
    folder = home + "/data/" + APP_ID
    os.makedirs(folder)
    with open(folder + "/settings.json", "w") as f:
        json.dump({"vimo.language": "en", "vimo.first_run_done": True,
                   "vimo.close_to_tray": False, "vimo.idle_threshold_sec": threshold_seconds}, f)
    return env


def quit_program(program, env, process):
    """Quits the program as a person would (--quit) and waits for it to end;
    one that does not end within 20 s is killed."""
    subprocess.run([program, "--quit"], env=env, timeout=30, capture_output=True)
    try:
        process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        process.kill()
