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
rm -f /tmp/tf_cli_out.$$
exit $fail
