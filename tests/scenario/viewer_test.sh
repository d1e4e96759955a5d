#!/usr/bin/env bash
# The result screen's replay: watching rides the run again exactly (whatever the seeks, pauses
# and speeds), changes no file of the home, and hands the result screen back on leaving;
# "Race ghost" restarts the level against the run just kept.
set -u
bin=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset TRAILFLIP_CONTENT
command -v jq >/dev/null || { echo "FAIL: jq is missing"; exit 1; }
fail=0

run() {  # name script-json linger
  local name=$1
  mkdir -p "$work/$name"
  printf '%s' "$2" >"$work/$name.input.json"
  "$bin" --headless --home "$work/$name" --mode 0 --level 3 --seed 1 --ads empty --max-seconds 80 \
    --linger "$3" --input "$work/$name.input.json" --report "$work/$name.json" >"$work/$name.log" 2>&1 ||
    { echo "FAIL: $name: the run failed"; cat "$work/$name.log"; fail=1; }
}
check() {  # name jq-expression what
  jq -e "$2" "$work/$1.json" >/dev/null ||
    { echo "FAIL: $1: $3"; jq -c '{outcome, starts, screens, errors, gameplayTimer, viewer}' "$work/$1.json"; fail=1; }
}
# What the ridden level shows at its end (the result card's texts count up after the replay's
# end, so they are compared once it is left).
ride() { jq -S '{gameplayTimer, trackDistance, score, backflipScore, frontflipScore, rewardedCoins,
                timeCompleteCoins, gameplayCoinsCollected, rewardedStars, splits,
                finalTime: .texts.finalTimeText}' "$work/$1.json"; }

ride_in='{"t":0.5,"hold":["Accelerate"]}'
run plain "{\"events\":[$ride_in]}" 25
check plain '.outcome == "complete"' "the scripted ride does not finish level 3"

# Watched at 4x to its end: the same ride, and not one byte of the home changed by watching.
run watch "{\"events\":[$ride_in,{\"t\":22,\"click\":\"WatchReplay\"},
  {\"t\":22.5,\"click\":\"SpeedUp\"},{\"t\":23,\"click\":\"SpeedUp\"}]}" 25
check watch '.viewer.watching and .viewer.speed == 4 and .viewer.paused and .viewer.restarts == 1
  and .viewer.position == .viewer.length and .viewer.framesRidden < .viewer.frames' \
  "the replay did not play to its end at 4x"
check watch '.starts == 1 and .errors == []' "watching counted as a level start or a click missed"
diff <(ride plain) <(ride watch) >/dev/null || { echo "FAIL: the watched ride differs from the ridden one"; fail=1; }
for f in data/GameSave01.dat data/trailflip/analytics.jsonl data/trailflip/ghosts/set0-level3.ghost; do
  cmp -s "$work/plain/$f" "$work/watch/$f" || { echo "FAIL: watching changed $f"; fail=1; }
done
# The preferences, less the wall-clock moment the energy count began.
prefs() { python3 -c 'import sqlite3, sys
print(sorted(r for r in sqlite3.connect(sys.argv[1]).execute("select * from prefs") if r[0] != "EnergyRefillFrom"))' \
  "$work/$1/data/trailflip/prefs.sqlite3"; }
[ "$(prefs plain)" = "$(prefs watch)" ] || { echo "FAIL: watching changed the preferences"; fail=1; }

# Paused, seeked back by the bar and by key, then played on: still the same ride.
run seek "{\"events\":[$ride_in,{\"t\":22,\"click\":\"WatchReplay\"},
  {\"t\":27,\"click\":\"PlayPause\"},{\"t\":27.5,\"click\":\"SeekBar\"},{\"t\":28,\"press\":\"J\"},
  {\"t\":28.5,\"click\":\"SeekForward\"},{\"t\":29,\"click\":\"PlayPause\"},
  {\"t\":29.5,\"click\":\"SpeedUp\"},{\"t\":30,\"click\":\"SpeedUp\"},
  {\"t\":31,\"press\":\"RightArrow\",\"hold\":0.5}]}" 30
check seek '.viewer.restarts >= 2 and .viewer.position == .viewer.length' "seeking back did not ride again"
check seek '.viewer.following == false' "the arrow keys did not free the camera"
diff <(ride plain) <(ride seek) >/dev/null || { echo "FAIL: a seek changed the ride"; fail=1; }

# Leaving hands back the result screen, whose Next goes on as before.
run back "{\"events\":[$ride_in,{\"t\":22,\"click\":\"WatchReplay\"},{\"t\":23,\"click\":\"ExitViewer\"}]}" 25
check back '.viewer.watching == false and .starts == 1 and (.screens | index("LevelComplete"))
  and (.buttons | map(.name) | index("Next"))' "leaving did not hand back the result screen"
# Less the clocks and where pulsing buttons happen to be drawn.
same() { jq -S 'del(.wallSeconds, .frames, .viewer, .sinceStart, .buttons[]?.rect)' "$work/$1.json"; }
diff <(same plain) <(same back) ||
  { echo "FAIL: the result screen handed back differs from the one ridden"; fail=1; }
run leave "{\"events\":[$ride_in,{\"t\":22,\"click\":\"WatchReplay\"},{\"t\":23,\"click\":\"ExitViewer\"},
  {\"t\":30,\"click\":\"Next\"}]}" 25
check leave '.viewer.watching == false and .viewer.framesRidden == .viewer.frames' "leaving did not ride the whole run"
check leave '.starts == 2 and .level == 4 and .errors == []' "the result screen's Next did not work after leaving"

# An ad closed on the result screen before watching stays closed when the screen is handed back.
mkdir -p "$work/ad"
printf '%s' "{\"events\":[$ride_in,{\"t\":24,\"click\":\"AdClose\"},{\"t\":30,\"click\":\"WatchReplay\"},
  {\"t\":31,\"click\":\"ExitViewer\"}]}" >"$work/ad.input.json"
"$bin" --headless --home "$work/ad" --mode 0 --level 3 --seed 1 --ads fill --linger 20 \
  --input "$work/ad.input.json" --report "$work/ad.json" >"$work/ad.log" 2>&1 || { echo "FAIL: ad: the run failed"; fail=1; }
check ad '.errors == [] and (.screens | index("FullScreenAd") | not) and (.buttons | map(.name) | index("Next"))' \
  "the result screen came back under the ad"

# By keys alone: the focus walks to REPLAY, Enter opens it, Escape hands the result screen back.
run keys "{\"events\":[$ride_in,{\"t\":22,\"key\":\"LeftArrow\"},{\"t\":22.3,\"key\":\"LeftArrow\"},
  {\"t\":22.6,\"key\":\"Return\"},{\"t\":24,\"key\":\"Escape\"}]}" 12
check keys '.starts == 1 and .viewer.watching == false and (.screens | index("LevelComplete"))
  and (.buttons | map(.name) | index("Next"))' "the keys did not open and leave the replay"

# Export from the viewer shares the run itself: played back, it rides the same finish.
run export "{\"events\":[$ride_in,{\"t\":22,\"click\":\"WatchReplay\"},{\"t\":23,\"click\":\"Export\"}]}" 10
shared=$(ls "$work"/export/data/trailflip/replays/*.tfrun 2>/dev/null | head -n 1)
if [ -z "$shared" ]; then
  echo "FAIL: Export wrote no run"; fail=1
else
  mkdir -p "$work/again"
  "$bin" --headless --home "$work/again" --replay "$shared" --report "$work/again.json" >"$work/again.log" 2>&1 ||
    { echo "FAIL: the exported run does not play"; cat "$work/again.log"; fail=1; }
  check again ".outcome == \"complete\" and .viewer == null and .gameplayTimer == $(jq .gameplayTimer "$work/plain.json")" \
    "the exported run is not the ride"
fi

# Race ghost: the level again, against the run just kept.
run race "{\"events\":[$ride_in,{\"t\":22,\"click\":\"RaceGhost\"}]}" 5
check race ".starts == 2 and .ghost.loaded and .ghost.finishTime == $(jq .gameplayTimer "$work/plain.json")" \
  "Race ghost did not restart against the kept run"

[ "$fail" = 0 ] && echo "viewer: ok"
exit "$fail"
