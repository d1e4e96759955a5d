#!/usr/bin/env python3
"""Scripted runs that click, tap and press as a person does, checked through their reports."""
import os
import sys

from scripted_runs import Runs

runs = Runs(sys.argv[1])
run, expect, work = runs.run, runs.expect, runs.work


def button(report, name):
    return next((b for b in report.get("buttons", []) if b["name"] == name), None)


# A finger held on the drawn throttle button rides the level to its end.
r = run("touch", [{"t": 0.5, "tap": "Accelerate", "hold": 60}], "--mode", "0", "--level", "3",
        "--max-seconds", "60")
expect("touch", f"outcome {r.get('outcome')}", r.get("outcome") == "complete")
expect("touch", f"errors {r.get('errors')}", r.get("errors") == [])

# The throttle key held the same way does too.
r = run("key", [{"t": 0.5, "press": "UpArrow", "hold": 60}], "--mode", "0", "--level", "3",
        "--max-seconds", "60")
expect("key", f"outcome {r.get('outcome')}", r.get("outcome") == "complete")

# Clicking the drawn pause button opens the pause panel; its buttons are what can be pressed.
r = run("pause", [{"t": 2, "click": "Pause"}], "--mode", "0", "--level", "3", "--max-seconds", "4")
expect("pause", f"screens {r.get('screens')}", "Pause" in r.get("screens", []))
expect("pause", "no Resume button listed", button(r, "Resume") is not None)
expect("pause", "HUD buttons listed under the pause panel", button(r, "Accelerate") is None or
       r["buttons"].index(button(r, "Accelerate")) > r["buttons"].index(button(r, "Resume")))
for b in r.get("buttons", []):
    x, y, w, h = b["rect"]
    expect("pause", f"button {b['name']} off the 1280x720 frame: {b['rect']}",
           x >= 0 and y >= 0 and x + w <= 1280 and y + h <= 720)

# The panel covers the HUD: a click where the HUD's restart button is drawn hits the panel,
# so nothing restarts; Resume then closes it.
hud = run("hud", [], "--mode", "0", "--level", "3", "--max-seconds", "2")
restart = button(hud, "Restart")
expect("hud", "no HUD restart button", restart is not None)
if restart:
    x, y, w, h = restart["rect"]
    r = run("covered", [{"t": 2, "click": "Pause"}, {"t": 3, "click": [x + w / 2, y + h / 2]},
                        {"t": 4, "click": "Resume"}], "--mode", "0", "--level", "3", "--max-seconds", "6")
    expect("covered", f"starts {r.get('starts')}", r.get("starts") == 1)
    expect("covered", f"screens {r.get('screens')}", "Pause" not in r.get("screens", []))
    # Uncovered, the same click restarts: the run goes on into the second start, whose events
    # count from that start.
    r = run("restart", [{"t": 2, "click": [x + w / 2, y + h / 2]},
                        {"t": 1, "start": 2, "click": "Pause"}], "--mode", "0", "--level", "3",
            "--max-seconds", "8")
    expect("restart", f"starts {r.get('starts')}", r.get("starts") == 2)
    expect("restart", f"level {r.get('mode')}/{r.get('level')}", (r.get("mode"), r.get("level")) == (0, 3))
    expect("restart", f"screens {r.get('screens')}", "Pause" in r.get("screens", []))
    expect("restart", f"sinceStart {r.get('sinceStart')} vs simSeconds {r.get('simSeconds')}",
           0 < r.get("sinceStart", 0) < r.get("simSeconds", 0) - 1)

# A control that is not drawn is reported, not silently skipped; an event of a start that
# never comes is reported too.
r = run("missing", [{"t": 1, "click": "NoSuchButton"}, {"t": 1, "start": 2, "press": "Space"},
                    {"t": 2, "start": 1, "click": "Next"}], "--mode", "0", "--level", "3", "--max-seconds", "3")
errs = " ".join(r.get("errors", []))
expect("missing", f"errors {r.get('errors')}", "NoSuchButton" in errs and '"Next"' in errs)

# A damaged save is told to the player on the first screen; a click on the notice closes it.
home = os.path.join(work, "home-damaged")
os.makedirs(os.path.join(home, "data"), exist_ok=True)
with open(os.path.join(home, "data", "GameSave01.dat"), "w") as f:
    f.write("<garbage")
r = run("damaged", [], "--mode", "0", "--level", "3", "--max-seconds", "2")
notice = button(r, "Notice")
expect("damaged", f"screens {r.get('screens')}", r.get("screens", [""])[0] == "Notice")
expect("damaged", f"notice {notice}", notice is not None and "save file was damaged" in notice["text"])
with open(os.path.join(home, "data", "GameSave01.dat"), "w") as f:
    f.write("<garbage")
r = run("damaged", [{"t": 1, "click": "Notice"}], "--mode", "0", "--level", "3", "--max-seconds", "2")
expect("damaged", f"notice not dismissed: {r.get('screens')}", "Notice" not in r.get("screens", []))

# Same script, same report (but for the wall clock).
a = run("same1", [{"t": 0.5, "tap": [1160, 600], "hold": 5}, {"t": 6, "press": "Space"}], "--mode", "0",
        "--level", "5", "--max-seconds", "8")
b = run("same2", [{"t": 0.5, "tap": [1160, 600], "hold": 5}, {"t": 6, "press": "Space"}], "--mode", "0",
        "--level", "5", "--max-seconds", "8")
a.pop("wallSeconds", None)
b.pop("wallSeconds", None)
expect("determinism", "two runs of one script differ", a == b and a != {})

runs.finish()
