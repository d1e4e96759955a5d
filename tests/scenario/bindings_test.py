#!/usr/bin/env python3
"""Key bindings from end to end: rebound in the menu's controls panel by clicks and key
presses, stored, read back by the next run, followed by a script's press of the action, kept
by a replay; a damaged stored value rides with the defaults."""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

binary = sys.argv[1]
work = tempfile.mkdtemp()
failures = []


def expect(name, what, ok):
    if not ok:
        failures.append(f"{name}: {what}")


def run(name, home, events, *args):
    script = os.path.join(work, name + ".json")
    with open(script, "w") as f:
        json.dump({"events": events}, f)
    report = os.path.join(work, name + ".report.json")
    done = subprocess.run([binary, "--headless", "--home", home, "--input", script, "--report", report,
                           "--ads", "empty", *args], capture_output=True, text=True)
    if done.returncode != 0:
        failures.append(f"{name}: exited {done.returncode}: {done.stderr.strip()}")
        return {}, done.stderr
    with open(report) as f:
        return json.load(f), done.stderr


def stored(home):
    db = sqlite3.connect(os.path.join(home, "data", "trailflip", "prefs.sqlite3"))
    row = db.execute("select value from prefs where key = 'Bindings'").fetchone()
    db.close()
    return json.loads(row[0]) if row and row[0] else None


def ride(name, home, press, *args):
    """Level 3 with one key or action held for 4 s: how fast the bike went."""
    r, err = run(name, home, [{"t": 0.5, "press": press, "hold": 4}], "--mode", "0", "--level", "3",
                 "--max-seconds", "6", *args)
    return r.get("maxSpeed", 0), r, err


home = os.path.join(work, "home")
# The first visit: consent, then the daily reward over the menu, then the settings.
menu_at = 10
events = [{"t": 1, "click": "No"}, {"t": 9.5, "click": "CloseDailyReward"},
          {"t": menu_at, "click": "ShowSettings"}, {"t": menu_at + 0.7, "click": "SelectSettingsPage 3"},
          {"t": menu_at + 1, "click": "OpenControlsSettings"},
          # The throttle onto I; then lean back onto D, lean forward's key: the two swap.
          {"t": menu_at + 2, "click": "Bind Accelerate"}, {"t": menu_at + 2.5, "press": "I"},
          {"t": menu_at + 3, "click": "Bind LeanBack"}, {"t": menu_at + 3.5, "press": "D"},
          # Escape is Back's: lean forward cannot take it (the panel closes, as Escape does).
          {"t": menu_at + 4, "click": "Bind LeanForward"}, {"t": menu_at + 4.5, "press": "Escape"}]
r, _ = run("rebind", home, events, "--max-seconds", str(menu_at + 6))
expect("rebind", f"errors {r.get('errors')}", r.get("errors") == [])
b = stored(home) or {}
expect("rebind", f"stored throttle keys {b.get('Accelerate')}", b.get("Accelerate", {}).get("keys") == ["I"])
expect("rebind", f"stored lean keys {b.get('LeanBack')} {b.get('LeanForward')}",
       b.get("LeanBack", {}).get("keys") == ["D"] and
       b.get("LeanForward", {}).get("keys") == ["RightArrow", "LeftArrow"])
expect("rebind", f"the controls panel is still up: {r.get('screens')}", "controlsPanel" not in r.get("screens", []))

# The next run rides with them: the action's press and the new key both drive, the old key
# no longer does.
by_action, _, _ = ride("by-action", home, "Accelerate")
by_key, _, _ = ride("by-key", home, "I")
old_key, _, _ = ride("old-key", home, "UpArrow")
expect("ride", f"speeds action {by_action} new key {by_key} old key {old_key}",
       by_action > 3 and abs(by_action - by_key) < 1e-6 and old_key < 2)

# A replay rides with the bindings it was recorded with, in a home that has the defaults.
rec = os.path.join(work, "rebound.replay")
_, recorded, _ = ride("record", home, "Accelerate", "--record", rec)
fresh = os.path.join(work, "fresh")
done = subprocess.run([binary, "--headless", "--home", fresh, "--replay", rec, "--report",
                       os.path.join(work, "replayed.json")], capture_output=True, text=True)
expect("replay", f"exited {done.returncode}: {done.stderr.strip()}", done.returncode == 0)
if done.returncode == 0:
    with open(os.path.join(work, "replayed.json")) as f:
        replayed = json.load(f)
    for k in ("maxSpeed", "trackDistance", "frames", "gameplayTimer"):
        expect("replay", f"{k} {recorded.get(k)} then {replayed.get(k)}", recorded.get(k) == replayed.get(k))

# A damaged value: the defaults ride, and the log says so once.
db = sqlite3.connect(os.path.join(home, "data", "trailflip", "prefs.sqlite3"))
db.execute("update prefs set value = ? where key = 'Bindings'", ('{"Accelerate":{"keys":["NoSuchKey"]}}',))
db.commit()
db.close()
damaged, _, err = ride("damaged", home, "UpArrow")
lines = [l for l in err.splitlines() if "Bindings:" in l]
expect("damaged", f"speed {damaged}, log {lines}", damaged > 3 and len(lines) == 1 and "NoSuchKey" in lines[0])

for f in failures:
    print("FAIL:", f)
print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
