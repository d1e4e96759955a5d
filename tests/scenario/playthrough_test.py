#!/usr/bin/env python3
"""A new player's first levels, played in a real window under Xvfb with real X input.

Career levels 1 and 2 are ridden by keyboard through their lessons, level 3 by holding the
throttle and clicking Next on the result screen, level 4 by crashing once, clicking No thanks
and Restart, then finishing it and clicking the menu button. Like a person, the player looks
at the screen before acting: the game's live report says which panels and buttons are drawn
and where, and every press is an X event (xdotool) at the place the button is drawn.

usage: playthrough_test.py path/to/trailflip
Exits 77 (skipped) only where Xvfb or xdotool cannot run here.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
BIN = os.path.abspath(sys.argv[1])
WIDTH, HEIGHT = 1280, 720
work = tempfile.mkdtemp(prefix="playthrough-")
report_path = os.path.join(work, "report.json")
procs = []


def log(*a):
    print(f"[{time.monotonic() - T0:7.1f}s]", *a, flush=True)


def fail(msg):
    log("FAIL:", msg)
    shot = os.path.join(work, "failure.png")
    if shutil.which("import"):
        subprocess.run(["import", "-window", "root", shot], env=ENV, capture_output=True)
        log("screen at the failure:", shot)
    r = read_report()
    if r:
        log("last report:", json.dumps({k: r.get(k) for k in
                                        ("scene", "mode", "level", "outcome", "starts", "crashes", "screens",
                                         "errors")}))
        log("buttons:", [b["name"] for b in r.get("buttons", [])])
    cleanup()
    print("0 passed, 1 failed")
    sys.exit(1)


def cleanup():
    for p in reversed(procs):
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()


def start_xvfb():
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("SKIP: Xvfb or xdotool is not installed")
        sys.exit(SKIP)
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    procs.append(xvfb)
    number = b""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline and not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    if not number.strip():
        print("SKIP: Xvfb could not start")
        cleanup()
        sys.exit(SKIP)
    return ":" + number.decode().strip()


def read_report():
    try:
        with open(report_path) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def wait_for(what, pred, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if game.poll() is not None:
            fail(f"the game quit (exit {game.returncode}) while waiting for {what}")
        r = read_report()
        if r and pred(r):
            return r
        time.sleep(0.1)
    fail(f"timed out waiting for {what}")


def xdo(*args):
    subprocess.run(["xdotool", *args], env=ENV, check=False, capture_output=True)


def button(r, name):
    """The drawn button of that name, or whose path from its panel ends in it ("GameOver/Restart")."""
    return next((b for b in r.get("buttons", []) if name in (b["name"], b.get("path")) or b.get("path", "").endswith("/" + name)),
                None)


def click(name, timeout=30):
    """Waits until the button is drawn, then clicks its middle as a person would."""
    r = wait_for(f"the {name} button", lambda r: button(r, name) is not None, timeout)
    x, y, w, h = button(r, name)["rect"]
    log(f"click {name} at {x + w // 2},{y + h // 2}")
    xdo("mousemove", "--window", WINDOW, str(x + w // 2), str(y + h // 2))
    time.sleep(0.05)
    xdo("click", "--window", WINDOW, "1")
    return r


AD_SCREENS = ("FullScreenAd", "Interstitial", "RewardedVideo")


def ad_on_top(r):
    return any(s in AD_SCREENS for s in r.get("screens", [])[:1])


def close_ads_until(what, pred, timeout):
    """Waits for pred; an ad that shows meanwhile is closed by its close control."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        r = wait_for(what, lambda r: pred(r) or any(s in AD_SCREENS for s in r.get("screens", [])[:1]),
                     deadline - time.monotonic())
        if pred(r):
            return r
        log("an ad covers the game:", r["screens"][0])
        click("AdClose", timeout=15)
        time.sleep(0.3)
    fail(f"timed out waiting for {what}")


def press_on(name, what, pred, timeout=60):
    """Clicks the button until pred holds, closing any ad that covers the game meanwhile, as a
    person clicks again when a click landed just as an ad came up."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        r = wait_for(what, lambda r: True, 5)
        if pred(r):
            return r
        top = r.get("screens", [""])[:1]
        if any(s in AD_SCREENS for s in top) and button(r, "AdClose"):
            log("an ad covers the game:", top[0])
            click("AdClose", timeout=5)
        elif button(r, name):
            click(name, timeout=5)
        time.sleep(1.0)
    fail(f"timed out waiting for {what}")


LESSON_KEYS = (("Race", "Up"), ("Brake", "Down"), ("Reverse", "x"), ("LeanBack", "Left"),
               ("LeanForward", "Right"), ("Hop", "space"))


def ride_lessons(level, timeout):
    """Holds the throttle and follows each hint as it shows, until the level is complete."""
    xdo("keydown", "Up")
    done = set()
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        r = wait_for(f"level {level}", lambda r: True, 5)
        if r.get("outcome") == "complete" and r.get("level") == level:
            xdo("keyup", "Up")
            return r
        if r.get("outcome") == "failed":
            fail(f"level {level} failed during its lessons")
        for screen in r.get("screens", []):
            for hint, key in LESSON_KEYS:
                if screen.startswith(hint) and screen not in done:
                    log(f"hint {screen}: press {key}")
                    done.add(screen)
                    if key == "Up":
                        xdo("keyup", "Up")
                        time.sleep(0.2)
                        xdo("keydown", "Up")
                    else:
                        if key in ("Down", "x"):
                            xdo("keyup", "Up")
                        xdo("keydown", key)
                        time.sleep(0.6)
                        xdo("keyup", key)
                        xdo("keydown", "Up")
        time.sleep(0.1)
    xdo("keyup", "Up")
    fail(f"level {level} was not complete after {timeout} s")


def check(what, ok):
    if not ok:
        fail(what)
    log("ok:", what)


T0 = time.monotonic()
display = start_xvfb()
ENV = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
ENV.pop("SDL_VIDEODRIVER", None)
home = os.path.join(work, "home")
game = subprocess.Popen([BIN, "--home", home, "--mode", "0", "--level", "1", "--seed", "1",
                         "--width", str(WIDTH), "--height", str(HEIGHT),
                         "--report", report_path, "--report-every", "0.2", "--linger", "3600",
                         "--max-seconds", "3000"],
                        env=ENV, stdout=open(os.path.join(work, "game.log"), "w"), stderr=subprocess.STDOUT)
procs.append(game)
found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "trailflip"], env=ENV,
                       capture_output=True, text=True, timeout=60)
if found.returncode != 0 or not found.stdout.split():
    fail("no trailflip window appeared")
WINDOW = found.stdout.split()[0]
xdo("windowfocus", "--sync", WINDOW)
log("window", WINDOW, "on", display)

# Career 1 and 2: the lessons, by keyboard.
r = wait_for("career level 1", lambda r: r.get("level") == 1 and r.get("starts") == 1, 60)
r = ride_lessons(1, 240)
check("career 1 complete", r["outcome"] == "complete" and r["rewardedStars"] >= 1)
r = press_on("Next", "career level 2", lambda r: r.get("starts") == 2)
check("Next opens career level 2", r["level"] == 2 and r["mode"] == 0 and r["scene"] == 1)
r = ride_lessons(2, 240)
check("career 2 complete", r["outcome"] == "complete")

# Career 3: the throttle alone, then Next from the result screen.
r = press_on("Next", "career level 3", lambda r: r.get("starts") == 3)
check("Next opens career level 3", r["level"] == 3)
coins_before = r["userCoins"]
xdo("keydown", "Up")
r = wait_for("career 3 complete", lambda r: r.get("outcome") != "running", 120)
xdo("keyup", "Up")
check("career 3 complete", r["outcome"] == "complete")
# Clicks away from the buttons on the result screen do nothing.
xdo("mousemove", "--window", WINDOW, "60", "60")
xdo("click", "--window", WINDOW, "1")
xdo("key", "space")
time.sleep(1.0)
r = wait_for("the result screen to stay", lambda r: True, 5)
check("a stray click stays on the result screen", r["starts"] == 3 and r["outcome"] == "complete")
r = press_on("Next", "career level 4", lambda r: r.get("starts") == 4)
check("Next opens career level 4", r["level"] == 4)
check("career 3 paid coins", r["userCoins"] > coins_before)

# Career 4: one crash, No thanks, Restart, then the finish and the menu.
xdo("keydown", "Up")
# Leaning back from the start line on: the wheelie balances for seconds and goes over past
# the first checkpoint, so the crash can offer to ride on from it.
wait_for("the start line", lambda r: r.get("checkpointsPassed", 0) >= 1, 60)
xdo("keydown", "Left")
r = wait_for("a crash", lambda r: r.get("crashes", 0) >= 1, 60)
xdo("keyup", "Left")
xdo("keyup", "Up")
log("crashed")
r = wait_for("the revive offer", lambda r: button(r, "CheckpointOffer/NoThanks") is not None, 30)
check("a crash offers the revive", "LevelFailed" in r["screens"])
press_on("CheckpointOffer/NoThanks", "the restart offer", lambda r: button(r, "GameOver/Restart") is not None)
# The restarted level waits under the failure's ad until it is closed.
r = press_on("GameOver/Restart", "career level 4 again",
             lambda r: r.get("starts") == 5 and r.get("outcome") == "running" and not ad_on_top(r))
check("Restart restarts career 4", r["level"] == 4 and r["crashes"] == 0)
xdo("keydown", "Up")
r = wait_for("career 4 finished", lambda r: r.get("outcome") != "running", 150)
xdo("keyup", "Up")
check("career 4 complete after the restart", r["outcome"] == "complete")
r = press_on("LevelComplete/Card/Buttons/Menu", "the menu", lambda r: r.get("scene") == 0)
check("the menu button leads to the menu", r["starts"] == 5 and not r["errors"])

check("the window's report measures its CPU, memory and launch",
      r.get("cpuPercent", 0) > 0 and 10 < r.get("rssMB", 0) < 4096
      and 0 < r.get("launchSeconds", 0) < 30 and r.get("restingFrames", -1) >= 0)
log("played through; the window stayed open until the end; frame times:", r.get("frameMs"),
    "cpu", r.get("cpuPercent"), "rss", r.get("rssMB"), "launch", r.get("launchSeconds"))
cleanup()
shutil.rmtree(work, ignore_errors=True)
print("1 passed, 0 failed")
