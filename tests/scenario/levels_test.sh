#!/usr/bin/env bash
# Whole levels played headless through the command line, checked through the report, the save
# file and the analytics log.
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
run() {  # name home args...
  local name=$1 home=$2
  shift 2
  "$bin" --headless --home "$home" --report "$work/$name.json" "$@" >"$work/$name.log" 2>&1 ||
    { echo "FAIL: $name exited $?"; cat "$work/$name.log"; fail=1; }
}

echo '{"events":[{"t":0.5,"hold":["Accelerate"]}]}' > "$work/throttle.json"
echo '{"events":[{"t":0.5,"hold":["Accelerate","Left"]}]}' > "$work/wheelie.json"
echo '{"events":[{"t":1.5,"call":"Discleinfo"}]}' > "$work/idle.json"

# Holding the throttle clears the easy career level 3, pays coins and opens level 4.
run first "$work/h1" --mode 0 --level 3 --input "$work/throttle.json" --max-seconds 60
expect "throttle run outcome" "$(field "$work/first.json" outcome)" complete
expect "first run had no record" "$(field "$work/first.json" completed)" false
[ "$(field "$work/first.json" rewardedStars)" -ge 1 ] || { echo "FAIL: no stars"; fail=1; }
[ "$(field "$work/first.json" userCoins)" -gt 0 ] || { echo "FAIL: no coins paid"; fail=1; }
grep -q 'LevelNo' "$work/h1/data/trailflip/analytics.jsonl" || { echo "FAIL: no level reports"; fail=1; }
grep -q '"status":"complete"' "$work/h1/data/trailflip/analytics.jsonl" || { echo "FAIL: no completion report"; fail=1; }
grep -q 'completed="True"' "$work/h1/data/GameSave01.dat" || { echo "FAIL: save file has no completed level"; fail=1; }

# The same run again in the same home sees the record of the first.
run replay "$work/h1" --mode 0 --level 3 --input "$work/throttle.json" --max-seconds 60
expect "replay sees the record" "$(field "$work/replay.json" completed)" true
expect "replay outcome" "$(field "$work/replay.json" outcome)" complete

# Same seed and input: the same report, bit for bit, but for the wall clock.
run again "$work/h2" --mode 0 --level 3 --input "$work/throttle.json" --max-seconds 60
diff <(grep -v wallSeconds "$work/first.json") <(grep -v wallSeconds "$work/again.json") >/dev/null ||
  { echo "FAIL: two identical runs differ"; diff "$work/first.json" "$work/again.json"; fail=1; }
run bot1 "$work/h3" --mode 0 --level 7 --bot --seed 5
run bot2 "$work/h4" --mode 0 --level 7 --bot --seed 5
diff <(grep -v wallSeconds "$work/bot1.json") <(grep -v wallSeconds "$work/bot2.json") >/dev/null ||
  { echo "FAIL: two identical bot runs differ"; fail=1; }

# Throttle with the lean held back loops the bike over: a crash and the failure screen.
run crash "$work/h5" --mode 0 --level 3 --input "$work/wheelie.json" --max-seconds 60
expect "wheelie outcome" "$(field "$work/crash.json" outcome)" failed
[ "$(field "$work/crash.json" crashes)" -ge 1 ] || { echo "FAIL: no crash counted"; fail=1; }

# A challenge left standing runs out of time.
run timeout "$work/h6" --mode 1 --level 1 --input "$work/idle.json" --max-seconds 600
expect "time-out outcome" "$(field "$work/timeout.json" outcome)" failed
expect "time-out flag" "$(field "$work/timeout.json" timeUp)" true

# --max-seconds stops a level that is still running.
run cut "$work/h7" --mode 0 --level 5 --max-seconds 3
expect "cut run outcome" "$(field "$work/cut.json" outcome)" running
expect "cut run length" "$(field "$work/cut.json" simSeconds)" 3.0

exit $fail
