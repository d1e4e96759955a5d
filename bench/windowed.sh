#!/usr/bin/env bash
# Plays career level 3 with the reference rider and leaves the menu alone for a minute, each
# in a window on a private Xvfb server, and writes what the reports measured (frame times,
# process CPU, peak resident memory, frames not drawn) and the resting menu's CPU to
# bench-results/windowed.json. A third, shorter menu run has a sound device (SDL's dummy
# driver, which mixes and discards), so the clips and music count in its memory.
# usage: bench/windowed.sh [build/trailflip] [out.json]
set -u
game=${1:-build/trailflip}
out=${2:-bench-results/windowed.json}
if ! command -v Xvfb >/dev/null; then
  echo "windowed bench: skipped (Xvfb is not installed)"
  exit 0
fi
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
# Xvfb picks a free display and names it on fd 3.
Xvfb -displayfd 3 -screen 0 1280x720x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "windowed bench: skipped (Xvfb did not start)"
  exit 0
fi
export DISPLAY=":$(cat "$work/display")"

mkdir -p "$work/level" "$work/menu" "$(dirname "$out")"
"$game" --home "$work/level" --mode 0 --level 3 --bot --max-seconds 25 --report "$work/level.json" \
  >/dev/null 2>&1 || { echo "windowed bench: the level run failed"; exit 1; }
# A first run: the consent question, the daily reward, then nobody touches the menu. The
# process's CPU is also read from 40 s to 55 s, when the menu has come to rest.
printf '%s' '{"events":[{"t":0.5,"click":"No"},{"t":9,"click":"ClaimDailyReward"}]}' >"$work/menu-input.json"
"$game" --home "$work/menu" --input "$work/menu-input.json" --max-seconds 58 --report "$work/menu.json" \
  >/dev/null 2>&1 &
game_pid=$!
ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat" 2>/dev/null || echo 0; }
sleep 40
t0=$(ticks)
sleep 15
t1=$(ticks)
resting=$(awk -v a="$t0" -v b="$t1" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", (b - a) * 100 / (hz * 15) }')
wait "$game_pid" || { echo "windowed bench: the menu run failed"; exit 1; }
# The same first run with sound: the music is made while the menu shows.
mkdir -p "$work/sound"
SDL_AUDIODRIVER=dummy "$game" --home "$work/sound" --input "$work/menu-input.json" --max-seconds 20 \
  --report "$work/sound.json" >/dev/null 2>&1 || { echo "windowed bench: the sound run failed"; exit 1; }

python3 - "$work/level.json" "$work/menu.json" "$out" "$resting" "$work/sound.json" <<'PY'
import json, sys
keys = ("frameMs", "cpuPercent", "rssMB", "restingFrames", "wallSeconds", "launchSeconds")
runs = {}
for name, path in (("level3_bot", sys.argv[1]), ("menu_left_alone", sys.argv[2]),
                   ("menu_with_sound", sys.argv[5])):
    r = json.load(open(path))
    runs[name] = {k: r.get(k) for k in keys}
runs["menu_left_alone"]["restingCpuPercent"] = float(sys.argv[4])
json.dump(runs, open(sys.argv[3], "w"), indent=2)
for name, r in runs.items():
    print(f"{name}: cpu {r['cpuPercent']:.0f} % over the run, peak rss {r['rssMB']:.0f} MB, "
          f"frame p50 {r['frameMs']['p50']:.1f} ms, not drawn {r['restingFrames']}")
print(f"menu at rest (40-55 s): cpu {runs['menu_left_alone']['restingCpuPercent']} %")
print(f"launch to the first drawn menu: {runs['menu_left_alone']['launchSeconds']:.2f} s")
PY
