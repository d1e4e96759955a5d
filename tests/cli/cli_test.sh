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
check 2 "missing input file" "$bin" --headless --home "$home" --mode 0 --level 3 --input "$home/none.json"
echo '{"events":[{"t":"soon"}]}' > "$home/bad.json"
check 2 "malformed input file" "$bin" --headless --home "$home" --mode 0 --level 3 --input "$home/bad.json"
"$bin" --headless --home "$home" --mode 0 --level 3 --input "$home/bad.json" 2>&1 | grep -q 'bad.json: events\[0\]: field "t"' ||
  { echo "FAIL: input error does not name the event and field"; fail=1; }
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
[ $? = 2 ] && grep -q 'tracks.json: startSegments\[0\] "Start Street".length' /tmp/tf_cli_out.$$ ||
  { echo "FAIL: broken tracks must stop with exit 2 naming the file, piece and field"; cat /tmp/tf_cli_out.$$; fail=1; }
rm -rf "$home"
rm -f /tmp/tf_cli_out.$$
exit $fail
