#!/usr/bin/env python3
"""Headless runs of career level 1 killed at random moments around the level end.

After every kill the save must parse and be whole, and hold a state some sequence of whole
level results leads to: never "completed" without the first-completion coins. The next start
must raise the unlock counter to what the save shows, and a replay from the state left must
pay what that state pays. Prints how the kills fell."""
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

BIN = sys.argv[1]
KILLS = int(sys.argv[2]) if len(sys.argv) > 2 else 100
work = tempfile.mkdtemp()
home = os.path.join(work, "home")
failures = []
rng = random.Random(20261225)
RUN = [BIN, "--headless", "--home", home, "--mode", "0", "--level", "1", "--bot", "--seed", "1",
       "--linger", "20"]


def state():
    """(completed, coins, LevelsUnlocked) from the files as they are."""
    save = os.path.join(home, "data", "GameSave01.dat")
    if not os.path.exists(save):
        return None
    root = ET.parse(save).getroot()  # raises on a torn or malformed file
    level1 = next(e for e in root.find("Levels") if e.get("id") == "1")
    coins = int(root.find("UserStats").find("Coins").get("value"))
    unlocked = 1
    db = os.path.join(home, "data", "trailflip", "prefs.sqlite3")
    if os.path.exists(db):
        con = sqlite3.connect(db)
        row = con.execute("SELECT value FROM prefs WHERE key='LevelsUnlocked'").fetchone()
        con.close()
        unlocked = row[0] if row else 1
    return level1.get("completed") == "True", coins, unlocked


def start_only():
    subprocess.run(RUN + ["--max-seconds", "0"], capture_output=True, check=True)


# One whole run from a fresh home gives the first-completion pay, a second the replay pay.
subprocess.run(RUN, capture_output=True, check=True)
first_pay = state()[1]
# Replays also measure when, after the spawn, the level end writes the save (the median of a
# few: the machine is shared).
marks = []
for _ in range(3):
    began = time.time()
    subprocess.run(RUN, capture_output=True, check=True)
    marks.append(os.stat(os.path.join(home, "data", "GameSave01.dat")).st_mtime - began)
write_at = sorted(marks)[1]
replay_pay = (state()[1] - first_pay) // 3
assert first_pay > replay_pay >= 0, (first_pay, replay_pay)


def consistent(s):
    completed, coins, _ = s
    if not completed:
        return coins == 0
    return coins >= first_pay and (coins - first_pay) % max(replay_pay, 1) == 0


counts = {"before the result": 0, "after the result": 0, "save ahead of the unlock": 0,
          "run ended first": 0}
shutil.rmtree(home)
# Bounded in time: a loaded machine gets fewer kills, not a failure, down to a floor.
deadline = time.monotonic() + 45
done = 0
for i in range(KILLS):
    if time.monotonic() > deadline:
        if i < 30:
            failures.append(f"only {i} kills in the time bound")
        break
    done = i + 1
    # Mostly first completions, where a lost write costs the big reward; some replays.
    if os.path.exists(home) and rng.random() < 0.7:
        shutil.rmtree(home)
    before = state() or (False, 0, 1)
    game = subprocess.Popen(RUN, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Around the level end, where the writes are; start-up time varies from run to run.
    time.sleep(max(0.0, write_at + rng.uniform(-0.04, 0.03)))
    if game.poll() is None:
        game.kill()
    else:
        counts["run ended first"] += 1
    game.wait()
    try:
        after = state()
    except Exception as e:  # noqa: BLE001 - a torn file is the failure this loop looks for
        failures.append(f"kill {i}: save unreadable: {e}")
        continue
    if after is None:
        counts["before the result"] += 1
        continue
    if not consistent(after):
        failures.append(f"kill {i}: mixed save {after} (before {before})")
    if after[1] == before[1]:
        counts["before the result"] += 1
    elif after[0] and after[2] < 2:
        counts["save ahead of the unlock"] += 1
    else:
        counts["after the result"] += 1
    damaged = [n for n in os.listdir(os.path.join(home, "data")) if ".damaged-" in n]
    if damaged:
        failures.append(f"kill {i}: a start saw damage: {damaged}")
    if after[0]:
        start_only()
        if state()[2] < 2:
            failures.append(f"kill {i}: the start left LevelsUnlocked at {state()[2]}")

# A replay from what the kills left pays what that state pays.
s = state() or (False, 0, 1)
subprocess.run(RUN, capture_output=True, check=True)
paid = state()[1] - s[1]
expected = replay_pay if s[0] else first_pay
if paid != expected:
    failures.append(f"replay from {s} paid {paid}, not {expected}")

print(f"{done} kills, save written at {write_at * 1000:.0f} ms, first pay {first_pay}, replay pay "
      f"{replay_pay}: " + ", ".join(f"{k} {v}" for k, v in counts.items()))
shutil.rmtree(work, ignore_errors=True)
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
