#!/usr/bin/env python3
"""The settings card played through named clicks in a headless menu run: the throttle set to
toggle on SAVE makes one tap ride on in a later level run of the same home, and that run's
replay, played in a fresh home, rides it the same way again."""
import json
import os
import subprocess
import sys
import tempfile

binary = sys.argv[1]
work = tempfile.mkdtemp()
failures = []


def run(name, home, events, *args):
    script = os.path.join(work, name + ".json")
    with open(script, "w") as f:
        json.dump({"events": events}, f)
    report = os.path.join(work, name + ".report.json")
    cmd = [binary, "--headless", "--home", os.path.join(work, home), "--report", report, *args]
    if events is not None:
        cmd += ["--ads", "empty", "--input", script]
    done = subprocess.run(cmd, capture_output=True, text=True)
    if done.returncode != 0:
        failures.append(f"{name}: exited {done.returncode}: {done.stderr.strip()}")
        return {}
    with open(report) as f:
        return json.load(f)


def expect(name, what, ok):
    if not ok:
        failures.append(f"{name}: {what}")


def shown(r, panel):
    return panel in r.get("screens", []) or any(f"{panel}/" in b.get("path", "") for b in r.get("buttons", []))


# What a fresh home's menu opens with (the consent question, the daily reward) is answered first.
MENU_AT = 10
first = [{"t": 1, "click": "No"}] if shown(run("probe0", "probe0", [], "--max-seconds", "0.5"), "ConsentDialog") else []
r = run("probe", "probe", first, "--max-seconds", str(MENU_AT + 2))
t = MENU_AT
if any(b.get("name") == "ClaimDailyReward" for b in r.get("buttons", [])):
    first.append({"t": t, "click": "ClaimDailyReward"})
    t += 1.5
# The throttle row sits on the ride page: its tab first, then the choice, then SAVE.
clicks = ["ShowSettings", "SelectSettingsPage 1", "SelectThrottleToggle 1", "SaveSettings"]
events = first + [{"t": t + i, "click": c} for i, c in enumerate(clicks)]
r = run("settings", "home", events, "--max-seconds", str(t + len(clicks) + 1))
expect("settings", f"errors {r.get('errors')}", r.get("errors") == [])
expect("settings", f"screens {r.get('screens')}", not shown(r, "settingsPanel"))

# One short tap of Up once the countdown is over.
tap = [{"t": 3.0, "press": "UpArrow", "hold": 0.2}]
level = ["--mode", "0", "--level", "3", "--seed", "5", "--max-seconds", "12"]
replay = os.path.join(work, "toggle.replay")
toggled = run("toggled", "home", tap, *level, "--record", replay)
held = run("held", "fresh-held", tap, *level)
expect("toggled", f"maxSpeed {toggled.get('maxSpeed')} against {held.get('maxSpeed')} held",
       toggled.get("maxSpeed", 0) > held.get("maxSpeed", 0) + 3)

# The replay reads the setting from its file, not from the home it plays in (whose balances,
# without the claimed daily reward, are its own).
played = run("played", "fresh-play", None, "--replay", replay)
mine = ("wallSeconds", "userCoins", "menu")
strip = lambda rep: {k: v for k, v in rep.items() if k not in mine}
moved = sorted(k for k in strip(toggled) if strip(played).get(k) != strip(toggled)[k])
expect("played", f"the replay differs from the recorded run in {moved}", played and not moved)

for f in failures:
    print("FAIL:", f)
print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
