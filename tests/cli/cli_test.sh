#!/usr/bin/env bash
# Exit codes and messages of the command line.
set -u
bin="$1"
fail=0
check() {  # expected-code description command...
  local want=$1 what=$2
  shift 2
  "$@" >/tmp/tf_cli_out.$$ 2>&1
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: exit $got, wanted $want"; cat /tmp/tf_cli_out.$$; fail=1
  fi
}
check 0 "--help" "$bin" --help
check 0 "--version" "$bin" --version
check 2 "unknown option" "$bin" --no-such-option
check 2 "bad number" "$bin" --headless --level abc
"$bin" --no-such-option 2>&1 | grep -q "usage: trailflip" || { echo "FAIL: usage not printed"; fail=1; }
"$bin" --version | grep -q "^trailflip [0-9]" || { echo "FAIL: version text"; fail=1; }
home=$(mktemp -d)
check 2 "level out of range" "$bin" --headless --home "$home" --mode 0 --level 999
check 2 "mode out of range" "$bin" --headless --home "$home" --mode 5 --level 1
# Every option is checked against its range and combination.
touch "$home/a-file"
while IFS='|' read -r what args; do
  # shellcheck disable=SC2086
  check 2 "$what" "$bin" --headless $args
  "$bin" --headless $args 2>&1 | grep -q "usage: trailflip" || { echo "FAIL: $what: no usage line"; fail=1; }
done <<EOF2
negative level|--home $home --level -1
negative level alone|--home $home --level -5
negative mode|--home $home --mode -1 --level 1
mode without a level|--home $home --mode 1
input with a developer scene|--home $home --scene testslope --input $home/none.json
bot with a developer scene|--home $home --scene testslope --bot
report with a developer scene|--home $home --scene testslope --report $home/r.json
input and bot in one level|--home $home --level 3 --input $home/none.json --bot
mode of a menu run|--home $home --mode 0 --report $home/r.json
frame time that never ends a run|--home $home --level 3 --frame-dt 1e-9
frame time too long|--home $home --level 3 --frame-dt 2
endless linger|--home $home --level 3 --linger 1e12
screenshot time without a screenshot|--home $home --level 3 --screenshot-at 2
scene and level together|--home $home --scene testslope --level 3
home that is a file|--home $home/a-file --level 3
unknown network answer|--home $home --level 3 --network wifi
EOF2
# A report that cannot be written is a failed run, with the reason.
check 1 "report into a missing folder" "$bin" --headless --home "$home" --level 3 --max-seconds 0.1 --report "$home/none/r.json"
grep -q "could not write the report" /tmp/tf_cli_out.$$ || { echo "FAIL: no reason for the unwritten report"; fail=1; }
if [ -w /dev/full ]; then
  check 1 "report on a full device" "$bin" --headless --home "$home" --level 3 --max-seconds 0.1 --report /dev/full
  check 1 "report to a full standard output" sh -c "'$bin' --headless --home '$home' --level 3 --max-seconds 0.1 > /dev/full"
  [ -c /dev/full ] || { echo "FAIL: the report replaced /dev/full"; fail=1; }
fi
check 2 "missing input file" "$bin" --headless --home "$home" --mode 0 --level 3 --input "$home/none.json"
echo '{"events":[{"t":"soon"}]}' > "$home/bad.json"
check 2 "malformed input file" "$bin" --headless --home "$home" --mode 0 --level 3 --input "$home/bad.json"
"$bin" --headless --home "$home" --mode 0 --level 3 --input "$home/bad.json" 2>&1 | grep -q 'bad.json: events\[0\]: field "t"' ||
  { echo "FAIL: input error does not name the event and field"; fail=1; }
# Without --level the run begins in the menu; its script's events belong to the menu (start 0)
# unless they name a level start, and a level run has no start 0.
check 2 "missing input file of a menu run" "$bin" --headless --home "$home" --input "$home/none.json"
grep -q "none.json: cannot be read" /tmp/tf_cli_out.$$ || { echo "FAIL: missing menu script not named"; fail=1; }
echo '{"events":[{"t":1,"start":-1,"click":"Level 1"}]}' > "$home/before.json"
check 2 "menu event before the menu" "$bin" --headless --home "$home" --input "$home/before.json"
grep -q 'before.json: events\[0\]: field "start" must be 0 (the menu)' /tmp/tf_cli_out.$$ ||
  { echo "FAIL: a start before the menu is not named"; fail=1; }
echo '{"events":[{"t":1,"start":0,"click":"Next"}]}' > "$home/menu-event.json"
check 2 "menu event in a level run" "$bin" --headless --home "$home" --level 3 --input "$home/menu-event.json"
check 0 "menu run with a script and the rider" "$bin" --headless --home "$home/fresh" --input "$home/menu-event.json" --bot --max-seconds 2 --report "$home/menu.json"
for want in '"outcome": "menu"' '"mode": -1' '"level": 0' '"starts": 0' '"scene": 0' '"simSeconds": 2.0' \
  '"currentLevel": 1' 'events\[0\]: no visible control named \\"Next\\"'; do
  grep -q "$want" "$home/menu.json" || { echo "FAIL: menu run report lacks $want"; cat "$home/menu.json"; fail=1; }
done
check 1 "menu run report on a missing folder" "$bin" --headless --home "$home" --max-seconds 0.1 --report "$home/none/r.json"
# A home another process holds: the second instance says so and stops.
mkdir -p "$home/data/trailflip"
check 2 "home in use" flock "$home/data/trailflip/instance.lock" "$bin" --headless --home "$home" --mode 0 --level 3 --max-seconds 0
grep -q "is in use by another instance" /tmp/tf_cli_out.$$ || { echo "FAIL: home in use not said"; fail=1; }
content="$home/content"
mkdir -p "$content"
cp "$(dirname "$0")/../../assets/content/"*.json "$content/"
sed -i '0,/"Coins_To_Buy": [0-9]*/s//"Coins_To_Buy": "many"/' "$content/economy.json"
TRAILFLIP_CONTENT="$content" "$bin" --headless --home "$home" --mode 0 --level 3 > /tmp/tf_cli_out.$$ 2>&1
[ $? = 2 ] && grep -q 'economy.json: entry vehicles\[0\]: field "Coins_To_Buy"' /tmp/tf_cli_out.$$ ||
  { echo "FAIL: broken content must stop with exit 2 naming the file, entry and field"; cat /tmp/tf_cli_out.$$; fail=1; }
cp "$(dirname "$0")/../../assets/content/"*.json "$content/"
sed -i '0,/"length": [0-9]*/s//"length": "long"/' "$content/tracks.json"
TRAILFLIP_CONTENT="$content" "$bin" --headless --home "$home" --mode 0 --level 3 > /tmp/tf_cli_out.$$ 2>&1
[ $? = 2 ] && grep -qF 'tracks.json: field "startSegments[0].length": expected a number' /tmp/tf_cli_out.$$ ||
  { echo "FAIL: broken tracks must stop with exit 2 naming the file, piece and field"; cat /tmp/tf_cli_out.$$; fail=1; }
# A level whose order names a missing piece, or an empty order, stops start-up too.
for order in '"9,99,1"' '""'; do
  cp "$(dirname "$0")/../../assets/content/"*.json "$content/"
  sed -i "/\"careerOrders\": \[/{n;s/\"[^\"]*\"/$order/}" "$content/tracks.json"
  TRAILFLIP_CONTENT="$content" "$bin" --headless --home "$home" --mode 0 --level 3 > /tmp/tf_cli_out.$$ 2>&1
  [ $? = 2 ] && grep -q 'tracks.json: careerOrders\[0\] (level 1)' /tmp/tf_cli_out.$$ ||
    { echo "FAIL: order $order must stop start-up naming the level"; cat /tmp/tf_cli_out.$$; fail=1; }
done
# The bike, rider and animation files are as strict: each broken copy stops start-up, naming
# the file and the field.
broken() {  # description file expected-message sed-script
  cp "$(dirname "$0")/../../assets/content/"*.json "$content/"
  sed -i "$4" "$content/$2"
  TRAILFLIP_CONTENT="$content" "$bin" --headless --home "$home" --mode 0 --level 3 > /tmp/tf_cli_out.$$ 2>&1
  local got=$?
  [ $got = 2 ] && grep -qF "$2$3" /tmp/tf_cli_out.$$ ||
    { echo "FAIL: $1: exit $got, wanted 2 and '$2$3'"; cat /tmp/tf_cli_out.$$; fail=1; }
}
broken "bike field of the wrong type" bike.json ': field "wheelMass": expected a number' 's/"wheelMass": 2.5/"wheelMass": "heavy"/'
broken "bike part field of the wrong type" bike.json ': field "hips.mass": expected a number' '0,/"mass": 20.0/s//"mass": [20]/'
broken "bike mass out of range" bike.json ': field "wheelMass": must be from 0.01 to 1000, not 1e+09' 's/"wheelMass": 2.5/"wheelMass": 1e9/'
broken "bike without mass" bike.json ': field "wheelMass": must be from' 's/"wheelMass": 2.5/"wheelMass": 0/'
broken "misspelt bike field" bike.json ': field "wheelMas": unknown field' 's/"wheelMass"/"wheelMas"/'
broken "rider bone without a name" rider.json ': field "bones[0].name": missing' '0,/"name": "mixamorig:Hips", /s///'
broken "rider bone colour" rider.json ': field "bones[1].color": expected a hex colour' '0,/"color": "d8322b"/s//"color": 13120043/'
broken "clips that are not JSON" animations.json ':3:' '3s/.*/  [ "name" : /'
broken "clip of the wrong type" animations.json ': field "clips[0].length": expected a number' '0,/"length": 2.0/s//"length": "long"/'
broken "state machine field of the wrong type" animations_rider.json ': field "parameters[0].default": expected true or false' '0,/"default": false/s//"default": "no"/'
# A missing optional field takes its default.
cp "$(dirname "$0")/../../assets/content/"*.json "$content/"
sed -i '/"wheelMass": 2.5,/d' "$content/bike.json"
check 0 "bike without an optional field" env TRAILFLIP_CONTENT="$content" "$bin" --headless --home "$home" --mode 0 --level 3 --max-seconds 1
rm -rf "$home"
rm -f /tmp/tf_cli_out.$$
exit $fail
