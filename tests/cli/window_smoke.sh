#!/usr/bin/env bash
# A level in a real window on a private X server, driven by real X key and mouse events:
# the first frames are drawn, holding Up moves the bike, a click on the pause button stops it.
# Skipped (exit 77) only when no X server can be started here.
set -u
bin="$1"
skip=77
work=$(mktemp -d)
xpid= gpid=
cleanup() {
  for p in $gpid $xpid; do
    kill "$p" 2>/dev/null
    for _ in $(seq 20); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$p" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/game.log" ] && { echo "--- game output"; tail -n 20 "$work/game.log"; }
  [ -n "${keep:-}" ] && cp "$work"/*.png "$keep"/ 2>/dev/null
  exit 1
}
keep=${TRAILFLIP_SMOKE_SHOTS:-}  # a folder to copy the screenshots to when the test fails

command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit $skip; }
for t in xdotool import identify compare; do
  command -v "$t" >/dev/null || fail "$t is missing (scripts/install-deps.sh installs it)"
done

# A free display: Xvfb refuses a number another server holds, and writes the number to the
# descriptor once it accepts clients. Numbers from 100 up stay clear of the usual ones.
display=
first=$((100 + $$ % 800))
for n in $(seq "$first" $((first + 29))); do
  : >"$work/ready"
  Xvfb ":$n" -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/ready" >"$work/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 100); do
    [ -s "$work/ready" ] && break
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -s "$work/ready" ] && kill -0 "$xpid" 2>/dev/null; then display=":$n"; break; fi
  kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; xpid=
done
[ -n "$display" ] || { echo "SKIP: Xvfb cannot start here:"; tail -n 5 "$work/xvfb.log"; exit $skip; }
export DISPLAY=$display

SDL_AUDIODRIVER=dummy "$bin" --home "$work/home" --level 1 --width 1280 --height 720 >"$work/game.log" 2>&1 &
gpid=$!
win=$(timeout 30 xdotool search --sync --pid "$gpid" --name trailflip 2>/dev/null | head -n 1)
[ -n "$win" ] || fail "no trailflip window appeared"
xdotool windowfocus --sync "$win" || fail "cannot focus the window"

shot() { import -window "$win" "$work/$1.png" || fail "cannot take a screenshot"; }
spread() { identify -format '%[fx:standard_deviation]' "$work/$1.png"; }
# pct = share of pixels, in percent, that differ by more than 5% between two shots.
changed() {
  local n
  n=$(compare -metric AE -fuzz 5% "$work/$1.png" "$work/$2.png" null: 2>&1)
  [[ "$n" =~ ^[0-9.e+]+$ ]] || fail "cannot compare $1 and $2: $n"
  pct=$(awk -v n="$n" 'BEGIN { printf "%d", n * 100 / (1280 * 720) }')
}
alive() { kill -0 "$gpid" 2>/dev/null || fail "the game quit"; }

# The first frames: wait until the window shows a picture rather than a cleared screen.
for i in $(seq 100); do
  shot start
  awk -v s="$(spread start)" 'BEGIN { exit !(s > 0.05) }' && break
  alive
  [ "$i" = 100 ] && fail "the window stays blank or uniform (spread $(spread start))"
  sleep 0.2
done

# Standing still the view settles (the camera finds the bike, then nothing moves); with Up
# held the bike rides off and the view follows.
idle=100
for i in $(seq 30); do
  sleep 0.3
  shot idle
  changed start idle; idle=$pct
  [ "$idle" -lt 2 ] && break
  alive
  mv "$work/idle.png" "$work/start.png"
done
[ "$idle" -lt 2 ] || fail "with no input the view never holds still (last change $idle%)"
xdotool keydown Up
for i in $(seq 50); do
  sleep 0.2
  shot ride
  changed idle ride; moved=$pct
  [ "$moved" -ge 20 ] && break
  alive
done
xdotool keyup Up
[ "$moved" -ge 20 ] || fail "holding Up changed only $moved% of the view"

# The pause button sits in the top right corner; once it is clicked the coasting bike stops,
# so the view holds still.
xdotool mousemove --window "$win" 1205 52 click 1
still=100
for i in $(seq 25); do
  sleep 0.2
  shot paused1
  sleep 0.3
  shot paused2
  changed paused1 paused2; still=$pct
  [ "$still" -lt 3 ] && break
  alive
done
[ "$still" -lt 3 ] || fail "after the click on pause the view still changes by $still%"
alive
echo "ok on $display: a picture drawn, still when idle ($idle%), Up moved the view by $moved%, still when paused ($still%)"
exit 0
