#!/usr/bin/env bash
# Crash markers: each crash of a level is kept (the last 20), the next runs show them unless the
# setting hides them, a damaged list is set aside. Rides from outside: a ghost file dropped into
# ghosts/ is raced, a damaged or foreign one is refused with one line naming it. Runs begun in
# the menu keep their crashes too.
set -u
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)/reports
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset TRAILFLIP_CONTENT
fail=0
home="$work/home"
data="$home/data/trailflip"
list="$data/crashes/set0-level3.json"

run() {  # report-name args...
  local name=$1
  shift
  (cd "$here" && "$bin" --headless --home "${HOME_DIR:-$home}" --max-seconds 60 \
     --report "$work/$name.json" "$@") >"$work/$name.log" 2>&1 ||
    { echo "FAIL: $name: the run failed"; cat "$work/$name.log"; fail=1; }
}
crash() { run "$1" --mode 0 --level 3 --seed 1 --input wheelie.input.json; }
check() {  # report-name jq-expression what
  jq -e "$2" "$work/$1.json" >/dev/null ||
    { echo "FAIL: $1: $3"; jq -c '{outcome, crashMarkers, ghost}' "$work/$1.json"; fail=1; }
}
points() { jq '.points | length' "$list"; }

crash first
check first '.crashMarkers == {"shown": 0, "added": 1, "drawn": 0}' "a first crash shows none and adds one"
crash second
check second '.crashMarkers == {"shown": 1, "added": 1, "drawn": 1}' "the first crash is not shown"
[ "$(points)" = 2 ] || { echo "FAIL: two crashes left $(points) points"; fail=1; }
jq -e '.points[0][0] > 5 and .points[0] == .points[1]' "$list" >/dev/null ||
  { echo "FAIL: the same ride did not crash at one point down the track: $(cat "$list")"; fail=1; }

# The setting hides them; a finished ride adds none.
sqlite3 "$data/prefs.sqlite3" "insert or replace into prefs values('CrashMarkers', 0)"
run hidden --mode 0 --level 3 --seed 1 --input ride.input.json
check hidden '.outcome == "complete" and .crashMarkers == {"shown": 2, "added": 0, "drawn": 0}' \
  "hidden markers were drawn, or a finish was kept as a crash"
sqlite3 "$data/prefs.sqlite3" "delete from prefs where key = 'CrashMarkers'"

# Twenty kept: the oldest goes.
jq -c '.points = [range(20) | [1000 + ., 1]]' "$list" >"$work/full.json" && cp "$work/full.json" "$list"
crash full
check full '.crashMarkers.shown == 20 and .crashMarkers.drawn == 20' "twenty markers are not all shown"
jq -e '(.points | length) == 20 and .points[0][0] == 1001 and .points[19][0] < 1000' "$list" >/dev/null ||
  { echo "FAIL: the list did not drop its oldest for the new crash: $(cat "$list")"; fail=1; }

# A damaged list: set aside, said, and the level starts afresh.
printf '{"format":1,"points":[[1,' >"$list"
crash damaged
check damaged '.crashMarkers == {"shown": 0, "added": 1, "drawn": 0}' "a damaged list was shown"
ls "$list".damaged-* >/dev/null 2>&1 || { echo "FAIL: the damaged list was not set aside"; fail=1; }
grep -q "crash markers .*set0-level3.json are damaged" "$work/damaged.log" ||
  { echo "FAIL: the damaged list was not told"; fail=1; }

# A friend's ride dropped into ghosts/ is raced in place of the kept best; junk beside it is
# refused with one line naming it, and the level goes on.
HOME_DIR="$work/friend" run friend --mode 0 --level 3 --seed 1 --input ride.input.json
mkdir -p "$data/ghosts"
cp "$work/friend/data/trailflip/ghosts/set0-level3.ghost" "$data/ghosts/from a friend.ghost"
head -c 300 "$data/ghosts/from a friend.ghost" >"$data/ghosts/cut.ghost"
echo "not a ride" >"$data/ghosts/notes.txt"
run dropped --mode 0 --level 3 --seed 5 --bot
check dropped ".ghost.loaded and .ghost.finishTime == $(jq .gameplayTimer "$work/friend.json")" \
  "the dropped ride was not raced"
[ -f "$data/ghosts/set0-level3.ghost" ] || { echo "FAIL: racing a dropped ride kept no best of its own"; fail=1; }
for f in cut.ghost notes.txt; do
  [ "$(grep -c "ghost .*/ghosts/$f: " "$work/dropped.log")" = 1 ] ||
    { echo "FAIL: $f was not refused in one line"; cat "$work/dropped.log"; fail=1; }
done
grep -q "cut.ghost: it is damaged or cut short" "$work/dropped.log" || { echo "FAIL: the cut file's reason is missing"; fail=1; }

# --ghost with a file that holds inputs only: refused, and no ghost.
run recorded --mode 0 --level 3 --seed 1 --input ride.input.json --record "$work/inputs.replay"
HOME_DIR="$work/given" run given --mode 0 --level 3 --seed 5 --bot --ghost "$work/inputs.replay"
check given '.ghost.loaded == false and .outcome == "complete"' "a replay of inputs only was raced"
grep -q "inputs.replay: it holds inputs only" "$work/given.log" || { echo "FAIL: the replay's refusal is not told"; fail=1; }

# Begun in the menu: level 1's crashes are kept too.
cat >"$work/menu.json" <<'EOF'
{"events":[{"t":1,"click":"No"},{"t":10,"click":"ClaimDailyReward"},
 {"t":11.5,"click":"PlayButton"},{"t":13,"click":"CharacterSelection_To_Vehicleselection"},
 {"t":14.5,"click":"VehicleSelection_To_ModesSelection"},{"t":16,"click":"SelectModeButton 0"},
 {"t":17.5,"click":"Level 1"},{"start":1,"t":0.5,"hold":["Accelerate","Left"]}]}
EOF
for n in menu1 menu2; do HOME_DIR="$work/menu" run "$n" --input "$work/menu.json" --ads empty; done
check menu1 '.starts == 1 and .level == 1 and .crashMarkers.added > 0' "a menu run's crash was not kept"
check menu2 ".crashMarkers.shown == $(jq .crashMarkers.added "$work/menu1.json")" \
  "the next menu run does not show the last one's crashes"

[ "$fail" = 0 ] && echo "markers: ok"
exit "$fail"
