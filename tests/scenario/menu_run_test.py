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



def shown(r, panel):
    """The panel is drawn at the end of the run, on its own or inside another."""
    return panel in r.get("screens", []) or any(f"{panel}/" in b.get("path", "") for b in r.get("buttons", []))


# A first visit: the splash may ask for consent, which a player answers; then it waits, finds
# the network and reveals the menu, where the daily reward may open by itself. The report says
# a reward waits exactly when its panel is up.
r = run("first", [], "--max-seconds", "0.5")
OPEN = [{"t": 1, "click": "No"}] if shown(r, "ConsentDialog") else []
MENU_AT = 10  # seconds into a run: the splash is over
r = run("first-menu", OPEN, "--max-seconds", str(MENU_AT))
daily = shown(r, "dailyRewardPanel")
expect("first-menu", f"errors {r.get('errors')} screens {r.get('screens')}", r.get("errors") == [] and shown(r, "MMPanel"))
expect("first-menu", f"dailyRewardAvailable {r.get('menu', {}).get('dailyRewardAvailable')} with the panel up: {daily}",
       r.get("menu", {}).get("dailyRewardAvailable") is daily)
# A player claims it before the menu behind it answers.
CLAIM = [{"t": MENU_AT, "click": "ClaimDailyReward"}] if daily else []
PLAY_AT = MENU_AT + 1.5 * len(CLAIM)


def to_level(n, start=0, t=PLAY_AT):
    """The clicks from the main screen to career level n: Play, on past the rider and the bike
    to the sets, the career set, the level; 1.5 s apart, so each lands after the screen change
    before it (a fade out and in). The run's first visit begins with the splash's answers."""
    path = ["PlayButton", "CharacterSelection_To_Vehicleselection", "VehicleSelection_To_ModesSelection",
            "SelectModeButton 0", f"Level {n}"]
    first = OPEN + CLAIM if start == 0 else []
    return first + [{"start": start, "t": t + 1.5 * i, "click": name} for i, name in enumerate(path)]


# Menu, level 1 ridden to its end, then one more second on the result screen.
r = run("career", to_level(1), "--linger", "1", "--max-seconds", "120")
expect("career", f"errors {r.get('errors')}", r.get("errors") == [])
expect("career", f"outcome {r.get('outcome')} starts {r.get('starts')}",
       (r.get("outcome"), r.get("starts")) == ("complete", 1))
expect("career", f"level {r.get('mode')}/{r.get('level')} scene {r.get('scene')}",
       (r.get("mode"), r.get("level"), r.get("scene")) == (0, 1, 1))
expect("career", f"record before the run {r.get('record')}", r.get("record", {}).get("completed") is False)
menu = r.get("menu", {})
expect("career", f"menu {menu}", (menu.get("modeType"), menu.get("currentLevel"), menu.get("dailyRewardAvailable")) ==
       (0, 1, False))
# The balances are the level's coins and the claimed reward's, as the user's stats hold them.
won, coins, gems = r.get("rewardedCoins", 0), menu.get("coins", -1), menu.get("gems", -1)
expect("career", f"coins {coins} gems {gems} userCoins {r.get('userCoins')} won {won} (daily reward: {daily})",
       coins == r.get("userCoins") and won > 0 and
       ((coins - won) + gems > 0 if daily else (coins, gems) == (won, 0)))
# A first run starts the meter full, and a full meter shows no countdown.
expect("career", f"energy {menu.get('energy')} text {menu.get('energyText')!r}",
       (menu.get("energy"), menu.get("energyText")) == (8, ""))
# The run's clock began in the menu, the level's at its start.
expect("career", f"simSeconds {r.get('simSeconds')} sinceStart {r.get('sinceStart')}",
       r.get("simSeconds", 0) - r.get("sinceStart", 0) >= 5)
expect("career", "result screen", "LevelComplete" in r.get("screens", []))

# The same home contents and script give the same report, but for the wall clock.
again = run("career-again", to_level(1), "--linger", "1", "--max-seconds", "120")
for rep in (r, again):
    rep.pop("wallSeconds", None)
expect("career-again", "reports differ", json.dumps(r, sort_keys=True) == json.dumps(again, sort_keys=True))

# A later run on that home: the status bar shows what the home holds, the reward is not offered
# again the same day, and a meter that is not full shows its countdown.
shutil.copytree(os.path.join(runs.work, "home-career"), os.path.join(runs.work, "home-returning"))
r = run("returning", [{"t": MENU_AT, "click": "PlayButton"}], "--max-seconds", str(MENU_AT + 2))
menu = r.get("menu", {})
expect("returning", f"errors {r.get('errors')} screens {r.get('screens')}", r.get("errors") == [] and shown(r, "CSPanel"))
expect("returning", f"menu {menu} userCoins {r.get('userCoins')}",
       (menu.get("coins"), menu.get("gems"), menu.get("dailyRewardAvailable")) == (coins, gems, False))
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

# No level started: the run ends at its cap with the level fields describing none.
r = run("idle", OPEN + CLAIM + [{"t": PLAY_AT, "click": "PlayButton"}], "--max-seconds", str(PLAY_AT + 2))
expect("idle", f"errors {r.get('errors')}", r.get("errors") == [])
expect("idle", f"outcome {r.get('outcome')} {r.get('mode')}/{r.get('level')} starts {r.get('starts')}",
       (r.get("outcome"), r.get("mode"), r.get("level"), r.get("starts")) == ("menu", -1, 0, 0))
expect("idle", f"scene {r.get('scene')} simSeconds {r.get('simSeconds')}", (r.get("scene"), r.get("simSeconds")) == (0, PLAY_AT + 2))
expect("idle", f"screens {r.get('screens')}", shown(r, "CSPanel"))
# A menu click that comes due after the level began is reported, not sent into the level.
late = len(to_level(1))
r = run("late", to_level(1) + [{"t": PLAY_AT + 15, "click": "PlayButton"}], "--linger", "0", "--max-seconds", "120")
expect("late", f"errors {r.get('errors')}",
       [e for e in r.get("errors", []) if e.startswith(f"events[{late}]: the menu (start 0) was left")] == r.get("errors") != [])

runs.finish()
