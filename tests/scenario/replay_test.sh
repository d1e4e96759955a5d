#!/usr/bin/env bash
# Recorded runs replayed in a fresh home give the same report, field for field (all but the
# wall clock); replays that cannot be trusted are refused before anything is played.
set -u
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)/reports
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset TRAILFLIP_CONTENT
fail=0

same_report() {  # name recorded.json replayed.json
  if ! diff <(jq -S 'del(.wallSeconds)' "$2") <(jq -S 'del(.wallSeconds)' "$3") >"$work/$1.diff"; then
    echo "FAIL: $1: the replay's report differs"; head -40 "$work/$1.diff"; fail=1
  fi
}

# name | arguments of the recorded run
cases=(
  "bot|--mode 0 --level 3 --seed 5 --bot --max-seconds 60"
  "script|--mode 1 --level 5 --seed 3 --input challenge.input.json --max-seconds 25 --linger 1"
)
for c in "${cases[@]}"; do
  name=${c%%|*}
  read -r -a args <<<"${c#*|}"
  (cd "$here" && "$bin" --headless --home "$work/rec-$name" --report "$work/$name.rec.json" \
     --record "$work/$name.replay" "${args[@]}") >"$work/$name.log" 2>&1 ||
    { echo "FAIL: $name: the recorded run failed"; cat "$work/$name.log"; fail=1; continue; }
  "$bin" --headless --home "$work/play-$name" --replay "$work/$name.replay" \
    --report "$work/$name.play.json" >"$work/$name.play.log" 2>&1 ||
    { echo "FAIL: $name: the replay failed"; cat "$work/$name.play.log"; fail=1; continue; }
  grep -q "the run ended at frame" "$work/$name.play.log" &&
    { echo "FAIL: $name: the replay ran another number of frames"; fail=1; }
  same_report "$name" "$work/$name.rec.json" "$work/$name.play.json"
done

# The challenge run's inputs (taps, keys, clicks) must move the run: a replay that dropped
# them would end elsewhere.
[ "$(jq -r .checkpointsPassed "$work/script.rec.json")" -ge 1 ] ||
  { echo "FAIL: script: the recorded run passed no checkpoint"; fail=1; }
# Its script's errors are the run's too: the replay reports them though it has no script.
[ "$(jq '.errors | length' "$work/script.rec.json")" = 1 ] ||
  { echo "FAIL: script: the recorded run should report its one bad call"; fail=1; }

# Refused: exit 2, a message naming the file and the fault, no report written.
good="$work/bot.replay"
size=$(stat -c %s "$good")
head -c $((size / 2)) "$good" >"$work/cut.replay"
cp "$good" "$work/huge.replay" && truncate -s 9M "$work/huge.replay"
printf 'not a replay at all\n' >"$work/text.replay"
# Recorded on content that differs by one byte.
cp -r "$(dirname "$here")/../../assets/content" "$work/content"
printf '\n' >>"$work/content/economy.json"
TRAILFLIP_CONTENT="$work/content" "$bin" --headless --home "$work/rec-other" --mode 0 --level 3 \
  --bot --max-seconds 5 --report "$work/other.json" --record "$work/other.replay" >/dev/null 2>&1 ||
  { echo "FAIL: the run on changed content failed"; fail=1; }
refusals=(
  "cut|checksum"
  "huge|more than a replay can be"
  "text|not a trailflip replay"
  "missing|no such file"
  "other|other content"
)
for r in "${refusals[@]}"; do
  name=${r%%|*}
  want=${r#*|}
  file="$work/$name.replay"
  "$bin" --headless --home "$work/refuse-$name" --replay "$file" --report "$work/$name.refused.json" \
    >"$work/$name.out" 2>&1
  rc=$?
  [ "$rc" = 2 ] || { echo "FAIL: $name: exit $rc, want 2"; fail=1; }
  grep -q "replay $file: .*$want" "$work/$name.out" ||
    { echo "FAIL: $name: message does not name the file and \"$want\":"; cat "$work/$name.out"; fail=1; }
  [ -e "$work/$name.refused.json" ] && { echo "FAIL: $name: a report was written"; fail=1; }
done

[ "$fail" = 0 ] && echo "replays: ok"
exit "$fail"
