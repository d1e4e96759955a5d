#!/usr/bin/env bash
# The ends of a ride played headless: a challenge finish without its flips and a fall off the
# track, checked through the report and the analytics log.
set -u
bin="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
field() {  # report key -> value (first match)
  sed -n "s/^ *\"$2\": \"\{0,1\}\([^\",]*\)\"\{0,1\},\{0,1\}$/\1/p" "$1" | head -n 1
}
expect() {  # description actual expected
  if [ "$2" != "$3" ]; then echo "FAIL: $1: got '$2', wanted '$3'"; fail=1; fi
}
run() {  # name args...
  local name=$1
  shift
  "$bin" --headless --home "$work/$name" --report "$work/$name.json" "$@" >"$work/$name.log" 2>&1 ||
    { echo "FAIL: $name exited $?"; cat "$work/$name.log"; fail=1; }
}

# Challenge level 1 wants a back flip; full throttle from the briefing to the line does none.
echo '{"events":[{"t":0.5,"call":"Discleinfo"},{"t":3.0,"hold":["Accelerate"]}]}' > "$work/noflips.json"
run at_line --mode 1 --level 1 --input "$work/noflips.json" --max-seconds 120
run after --mode 1 --level 1 --input "$work/noflips.json" --max-seconds 120 --linger 4
for r in at_line after; do expect "$r outcome" "$(field "$work/$r.json" outcome)" stunt_failed; done
expect "race clock after the finish" "$(field "$work/after.json" gameplayTimer)" \
  "$(field "$work/at_line.json" gameplayTimer)"
expect "time limit after the finish" "$(field "$work/after.json" Reverse_Time)" \
  "$(field "$work/at_line.json" Reverse_Time)"
expect "time-up after the finish" "$(field "$work/after.json" timeUp)" false
expect "stunt failures reported" \
  "$(grep -c '"status":"fail"' "$work/after/data/trailflip/analytics.jsonl")" 1

# Reversing off the back of the start piece: a crash and the failure screen, not a fall
# without end.
echo '{"events":[{"t":2.5,"hold":["Reverse"]}]}' > "$work/reverse.json"
run off --mode 0 --level 5 --input "$work/reverse.json" --max-seconds 30
expect "fall outcome" "$(field "$work/off.json" outcome)" failed
expect "fall crashes" "$(field "$work/off.json" crashes)" 1

# After the finish a click, tap or key away from the result screen's buttons does nothing;
# Home goes to the menu. Level 3's screen shows its buttons about 22 s into the run.
throttle='{"t":0.5,"hold":["Accelerate"]},{"t":20,"release":["Accelerate"]}'
echo '{"events":['"$throttle"',{"t":32,"click":[40,40]},{"t":32.5,"click":[640,530]},
  {"t":33,"tap":[1200,400],"hold":0.2},{"t":33.5,"press":"Space","hold":0.2},
  {"t":34,"click":[640,700]}]}' > "$work/offbuttons.json"
echo '{"events":['"$throttle"',{"t":32,"click":"LevelComplete/Card/Buttons/Menu"}]}' > "$work/home.json"
run offbuttons --mode 0 --level 3 --input "$work/offbuttons.json" --ads empty --linger 20
expect "clicks off the buttons: scene" "$(field "$work/offbuttons.json" scene)" 1
expect "clicks off the buttons: level starts" "$(field "$work/offbuttons.json" starts)" 1
expect "clicks off the buttons: outcome" "$(field "$work/offbuttons.json" outcome)" complete
grep -q '"LevelComplete"' "$work/offbuttons.json" || { echo "FAIL: result screen gone"; fail=1; }
run home --mode 0 --level 3 --input "$work/home.json" --ads empty --linger 20
expect "Home: scene" "$(field "$work/home.json" scene)" 0
expect "Home: level starts" "$(field "$work/home.json" starts)" 1

exit $fail
