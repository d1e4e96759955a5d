#!/usr/bin/env python3
"""Headless runs that begin in the menu: named clicks pick a career level, the reference rider
rides whatever level the menu starts, and the report tells the menu's state with the level's."""
import json
import os
import re
import shutil
import sys

from scripted_runs import Runs

runs = Runs(sys.argv[1], "--ads", "empty", "--bot")
run, expect = runs.run, runs.expect


# The menu's first control on the way to a level, and the screen it opens.
FIRST_CLICK, FIRST_SCREEN = "Set CAREER", "Frame"


def to_level(n, start=0, t=1):
    """The clicks from the menu's first screen to career level n, a second apart."""
    path = [FIRST_CLICK, f"Level {n}"]
    return [{"start": start, "t": t + i, "click": name} for i, name in enumerate(path)]


# Menu, level 1 ridden to its end, then one more second on the result screen.
r = run("career", to_level(1), "--linger", "1", "--max-seconds", "120")
expect("career", f"errors {r.get('errors')}", r.get("errors") == [])
expect("career", f"outcome {r.get('outcome')} starts {r.get('starts')}",
       (r.get("outcome"), r.get("starts")) == ("complete", 1))
expect("career", f"level {r.get('mode')}/{r.get('level')} scene {r.get('scene')}",
       (r.get("mode"), r.get("level"), r.get("scene")) == (0, 1, 1))
expect("career", f"record before the run {r.get('record')}", r.get("record", {}).get("completed") is False)
menu = r.get("menu", {})
expect("career", f"menu {menu}", (menu.get("modeType"), menu.get("currentLevel")) == (0, 1))
expect("career", f"coins {menu.get('coins')} vs won {r.get('rewardedCoins')}",
       menu.get("coins") == r.get("userCoins") == r.get("rewardedCoins") > 0)
expect("career", f"gems {menu.get('gems')} dailyRewardAvailable {menu.get('dailyRewardAvailable')}",
       isinstance(menu.get("gems"), int) and isinstance(menu.get("dailyRewardAvailable"), bool))
# A first run starts the meter full, and a full meter shows no countdown.
expect("career", f"energy {menu.get('energy')} text {menu.get('energyText')!r}",
       (menu.get("energy"), menu.get("energyText")) == (8, ""))
# The run's clock began in the menu, the level's at its start.
expect("career", f"simSeconds {r.get('simSeconds')} sinceStart {r.get('sinceStart')}",
       r.get("simSeconds", 0) - r.get("sinceStart", 0) >= 1.5)
expect("career", "result screen", "LevelComplete" in r.get("screens", []))

# The same home contents and script give the same report, but for the wall clock.
again = run("career-again", to_level(1), "--linger", "1", "--max-seconds", "120")
for rep in (r, again):
    rep.pop("wallSeconds", None)
expect("career-again", "reports differ", json.dumps(r, sort_keys=True) == json.dumps(again, sort_keys=True))

# A later run on that home: the status bar shows what the home holds, and a meter that is not
# full shows its countdown.
shutil.copytree(os.path.join(runs.work, "home-career"), os.path.join(runs.work, "home-returning"))
r = run("returning", [{"t": 1, "click": FIRST_CLICK}], "--max-seconds", "3")
menu = r.get("menu", {})
expect("returning", f"errors {r.get('errors')} screens {r.get('screens')}",
       r.get("errors") == [] and FIRST_SCREEN in r.get("screens", []))
expect("returning", f"coins {menu.get('coins')} userCoins {r.get('userCoins')}", menu.get("coins") == r.get("userCoins") == 205)
expect("returning", f"energy {menu.get('energy')} text {menu.get('energyText')!r}",
       menu.get("energyText") == "" if menu.get("energy") == 8 else re.fullmatch(r"\d\d:\d\d", menu.get("energyText", "")))

# Back to the menu from the result screen and on to level 2: the rider rides that one too, and
# the report describes the latest level.
r = run("second", to_level(1) + [{"start": 1, "t": 30, "click": "Menu"}] + to_level(2, start=1, t=35),
        "--linger", "30", "--max-seconds", "240")
expect("second", f"errors {r.get('errors')}", r.get("errors") == [])
expect("second", f"starts {r.get('starts')} level {r.get('level')} outcome {r.get('outcome')}",
       (r.get("starts"), r.get("level"), r.get("outcome")) == (2, 2, "complete"))
expect("second", f"currentLevel {r.get('menu', {}).get('currentLevel')}", r.get("menu", {}).get("currentLevel") == 2)

# No level started: the run ends at its cap with the level fields describing none, and a menu
# click that came due after the level began is reported, not sent into the level.
r = run("idle", [{"t": 1, "click": FIRST_CLICK}], "--max-seconds", "3")
expect("idle", f"errors {r.get('errors')}", r.get("errors") == [])
expect("idle", f"outcome {r.get('outcome')} {r.get('mode')}/{r.get('level')} starts {r.get('starts')}",
       (r.get("outcome"), r.get("mode"), r.get("level"), r.get("starts")) == ("menu", -1, 0, 0))
expect("idle", f"scene {r.get('scene')} simSeconds {r.get('simSeconds')}", (r.get("scene"), r.get("simSeconds")) == (0, 3.0))
expect("idle", f"screens {r.get('screens')}", FIRST_SCREEN in r.get("screens", []))
r = run("late", to_level(1) + [{"t": 15, "click": FIRST_CLICK}], "--linger", "0", "--max-seconds", "120")
expect("late", f"errors {r.get('errors')}",
       [e for e in r.get("errors", []) if e.startswith(f"events[{len(to_level(1))}]: the menu (start 0) was left")] == r.get("errors") != [])

runs.finish()
