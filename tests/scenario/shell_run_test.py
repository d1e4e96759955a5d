#!/usr/bin/env python3
"""The shell in headless menu runs: the consent question holds the splash, the network check
leads to the menu or to the try-again panel (with offline play), and the back key asks before
leaving the game."""
import glob
import json
import os
import shutil
import sys

from scripted_runs import Runs

runs = Runs(sys.argv[1], "--ads", "empty")
run, expect = runs.run, runs.expect


def shown(r, panel):
    return panel in r.get("screens", []) or any(f"{panel}/" in b.get("path", "") for b in r.get("buttons", []))


def reports(name, param):
    """The values of the analytics reports with this parameter, in order."""
    out = []
    for path in glob.glob(os.path.join(runs.work, "home-" + name, "**", "analytics.jsonl*"), recursive=True):
        with open(path) as f:
            out += [json.dumps(json.loads(line)["value"]) for line in f if param in line]
    return out


def internet_reports(name):
    """The "InternetState" reports the run's analytics log holds, in order."""
    out = []
    for path in glob.glob(os.path.join(runs.work, "home-" + name, "**", "analytics.jsonl*"), recursive=True):
        with open(path) as f:
            out += [json.loads(line)["value"] for line in f if '"InternetState"' in line]
    return out


# A first start asks first; game time stands still under the question, so nothing else happens.
r = run("asked", [], "--max-seconds", "12")
expect("asked", f"screens {r.get('screens')}", shown(r, "ConsentDialog") and not shown(r, "MMPanel"))
expect("asked", f"no check while the question is open: {internet_reports('asked')}", internet_reports("asked") == [])

# Answered: 3 s, the check (3 s), 1 s of reveal, then the menu; one report of a reachable network.
r = run("lan", [{"t": 1, "click": "Yes"}], "--network", "lan", "--max-seconds", "9.5")
expect("lan", f"screens {r.get('screens')}", shown(r, "MMPanel") and not shown(r, "Splash"))
expect("lan", f"reports {internet_reports('lan')}", internet_reports("lan") == ["ReachableViaLocalAreaNetwork"])
expect("lan", "the menu's start report", reports("lan", '"MainMenuPanel"') == ['"Start"'])
r = run("lan-early", [{"t": 1, "click": "Yes"}], "--network", "lan", "--max-seconds", "7.5")
expect("lan-early", f"menu already at 7.5 s: {r.get('screens')}", not shown(r, "MMPanel"))

# No network: the try-again panel, then playing offline reaches the menu.
r = run("none", [{"t": 1, "click": "Yes"}], "--network", "none", "--max-seconds", "9")
expect("none", f"screens {r.get('screens')}", shown(r, "networkConnectionTryAgainPanel") and not shown(r, "MMPanel"))
expect("none", f"reports {internet_reports('none')}", internet_reports("none") == ["NotReachable"])
r = run("offline", [{"t": 1, "click": "Yes"}, {"t": 9, "click": "PlayOffline"}], "--network", "none",
        "--max-seconds", "11")
expect("offline", f"screens {r.get('screens')} errors {r.get('errors')}", shown(r, "MMPanel") and r.get("errors") == [])

# "Ask later" lets the splash go on, and the question comes back at the next start.
r = run("later", [{"t": 1, "click": "Decline"}], "--max-seconds", "2")
expect("later", f"screens {r.get('screens')}", not shown(r, "ConsentDialog"))
shutil.copytree(os.path.join(runs.work, "home-later"), os.path.join(runs.work, "home-later-again"))
r = run("later-again", [], "--max-seconds", "2")
expect("later-again", f"asked again: {r.get('screens')}", shown(r, "ConsentDialog"))

# The back key first closes what has a way back (the daily reward that opens on a first visit),
# then, on the main screen, asks before leaving; "keep playing" closes the question and the
# menu answers again.
esc = [{"t": 1, "click": "Yes"}, {"t": 10, "press": "Escape"}, {"t": 11, "press": "Escape"}]
r = run("exit", esc, "--max-seconds", "11.5")
expect("exit", f"screens {r.get('screens')}", (r.get("screens") or [None])[0] == "ExitDialog")
r = run("keep", esc + [{"t": 12, "click": "Btn_No"}, {"t": 13, "click": "ShowSettings"}], "--max-seconds", "14")
expect("keep", f"screens {r.get('screens')} errors {r.get('errors')}",
       not shown(r, "ExitDialog") and shown(r, "settingsPanel") and r.get("errors") == [])

runs.finish()
