#!/usr/bin/env bash
# The best completed run of a level is kept as its ghost, replaced only by a faster one; the
# next runs race it and split against its checkpoint times; a damaged ghost is set aside.
set -u
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)/reports
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset TRAILFLIP_CONTENT
fail=0
home="$work/home"
kept="$home/data/trailflip/ghosts/set0-level3.ghost"

run() {  # report-name args...
  local name=$1
  shift
  (cd "$here" && "$bin" --headless --home "${HOME_DIR:-$home}" --mode 0 --level 3 --max-seconds 60 \
     --report "$work/$name.json" "$@") >"$work/$name.log" 2>&1 ||
    { echo "FAIL: $name: the run failed"; cat "$work/$name.log"; fail=1; }
}
check() {  # report-name jq-expression what
  jq -e "$2" "$work/$1.json" >/dev/null ||
    { echo "FAIL: $1: $3"; jq -c '{outcome, gameplayTimer, ghost, splits}' "$work/$1.json"; fail=1; }
}

# A slow scripted finish first: nothing to race, kept as the first best.
run slow --seed 1 --input ride.input.json
check slow '.outcome == "complete" and .ghost.loaded == false and ([.splits[].best] | all(. == null))' \
  "a first run races no ghost and has no best splits"
[ -f "$kept" ] || { echo "FAIL: the first completed run was not kept"; fail=1; }
cp "$kept" "$work/slow.ghost"

# The bot is faster: it races the slow ghost, splits against it, and replaces it.
run fast --seed 5 --bot
check fast ".ghost.loaded and .ghost.finishTime == $(jq .gameplayTimer "$work/slow.json")" \
  "the faster run does not race the kept slow run"
check fast '.gameplayTimer < .ghost.finishTime' "the bot is not faster than the script"
jq -e --slurpfile s "$work/slow.json" '
  [.splits[] as $x | $s[0].splits[$x.checkpoint - 1].time as $b
   | ($x.best == $b) and (($x.delta - ($x.time - $b)) | fabs < 1e-9)] | length > 0 and all' \
  "$work/fast.json" >/dev/null || { echo "FAIL: fast: splits are not against the slow run's"; fail=1; }
cmp -s "$kept" "$work/slow.ghost" && { echo "FAIL: the faster run did not replace the ghost"; fail=1; }

# Slow again: races the fast ghost, and does not replace it.
cp "$kept" "$work/fast.ghost"
run slow2 --seed 1 --input ride.input.json
check slow2 ".ghost.finishTime == $(jq .gameplayTimer "$work/fast.json")" "the slow run does not race the fast one"
check slow2 '[.splits[] | select(.delta != null) | .delta] | any(. > 0)' "the slow run is never behind"
cmp -s "$kept" "$work/fast.ghost" || { echo "FAIL: a slower run replaced the best ghost"; fail=1; }

# --ghost races a given file in a fresh home.
HOME_DIR="$work/other" run given --seed 5 --bot --ghost "$work/slow.ghost"
check given ".ghost.loaded and .ghost.finishTime == $(jq .gameplayTimer "$work/slow.json")" \
  "--ghost FILE is not the ghost raced"

# Racing a ghost changes nothing of the ride: the same bot run with no ghost reports the same.
HOME_DIR="$work/plain" run plain --seed 5 --bot
diff <(jq -S 'del(.wallSeconds, .ghost, .splits)' "$work/plain.json") \
     <(jq -S 'del(.wallSeconds, .ghost, .splits)' "$work/given.json") >/dev/null ||
  { echo "FAIL: racing a ghost changed the run"; fail=1; }

# A damaged kept ghost: set aside, not raced, and the run's own kept in its place.
head -c 500 "$work/fast.ghost" >"$kept"
run damaged --seed 5 --bot
check damaged '.ghost.loaded == false' "a damaged ghost was raced"
ls "$kept".damaged-* >/dev/null 2>&1 || { echo "FAIL: the damaged ghost was not set aside"; fail=1; }
cmp -s "$kept" "$work/fast.ghost" || { echo "FAIL: the run after the damaged ghost was not kept"; fail=1; }

[ "$fail" = 0 ] && echo "ghosts: ok"
exit "$fail"
