#!/usr/bin/env python3
"""Scripted runs through the failure and revive screens, pressed as a player presses them."""
import os
import sys

from scripted_runs import Runs

runs = Runs(sys.argv[1], "--ads", "empty")
run, expect, work = runs.run, runs.expect, runs.work


def crash(start=1):
    """Level 4 at full throttle past its checkpoint, then leaning back until the rider goes over."""
    return [{"start": start, "t": 2.5, "hold": ["Accelerate"]}, {"start": start, "t": 3.5, "hold": ["Left"]},
            {"start": start, "t": 12.5, "release": ["Left", "Accelerate"]}]


LEVEL4 = ("--mode", "0", "--level", "4", "--linger", "12")

# Two crashes, each declined and restarted by mouse; the second ends in the crash cut-scene,
# which must give the failure screen its clicks.
r = run("twice", crash(1) + [{"t": 15, "click": "NoThanks"}, {"t": 16, "click": "Restart"}] +
        crash(2) + [{"start": 2, "t": 22, "click": "NoThanks"}, {"start": 2, "t": 23, "click": "Restart"}],
        *LEVEL4, "--max-seconds", "50")
expect("twice", f"errors {r.get('errors')}", r.get("errors") == [])
expect("twice", f"starts {r.get('starts')}", r.get("starts") == 3)
expect("twice", f"scene {r.get('scene')} level {r.get('level')}", (r.get("scene"), r.get("level")) == (1, 4))

# Keys answer the screen: Escape declines the offer, Enter restarts from the choice that follows.
r = run("keys", crash(1) + [{"t": 15, "press": "Escape"}, {"t": 16, "press": "Return"}], *LEVEL4,
        "--max-seconds", "20")
expect("keys", f"errors {r.get('errors')}", r.get("errors") == [])
expect("keys", f"starts {r.get('starts')}", r.get("starts") == 2)

# C and R behind the failure screen do nothing: no fresh bike (its clock would run on), no restart.
still = run("still", crash(1), *LEVEL4, "--max-seconds", "20")
r = run("behind", crash(1) + [{"t": 14, "press": "C"}, {"t": 14.5, "press": "R"}], *LEVEL4, "--max-seconds", "20")
expect("behind", f"starts {r.get('starts')}", r.get("starts") == 1)
expect("behind", f"screens {r.get('screens')}", "LevelFailed" in r.get("screens", []))
expect("behind", f"clock {r.get('gameplayTimer')} vs {still.get('gameplayTimer')} without the keys",
       r.get("gameplayTimer") == still.get("gameplayTimer"))

# A challenge failed for its missing flips restarts on Restart, not in the menu.
r = run("challenge", [{"t": 0.5, "click": "Start"}, {"t": 3, "hold": ["Accelerate"]},
                      {"t": 40, "release": ["Accelerate"]}, {"t": 41, "click": "Restart"}],
        "--mode", "1", "--level", "1", "--linger", "30", "--max-seconds", "50")
expect("challenge", f"errors {r.get('errors')}", r.get("errors") == [])
expect("challenge", f"scene {r.get('scene')} starts {r.get('starts')}", (r.get("scene"), r.get("starts")) == (2, 2))
expect("challenge", f"level {r.get('mode')}/{r.get('level')}", (r.get("mode"), r.get("level")) == (1, 1))
expect("challenge", f"screens {r.get('screens')}", "ChallengeInfo" in r.get("screens", []))

runs.finish()
