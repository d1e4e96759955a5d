#!/usr/bin/env bash
# Fixed headless runs compared, field for field, with the reports stored next to this script,
# so results that drift between builds (physics, rules, frame order, random stream) fail here
# even when each build agrees with itself.
#
# When a change is meant to move results, refresh the stored reports and commit them:
#   tests/scenario/stored_reports_test.sh build/trailflip --update
# (or set TRAILFLIP_UPDATE_REPORTS=1 when running it through ctest).
set -u
bin=$(realpath "$1")
update=${TRAILFLIP_UPDATE_REPORTS:-0}
[ "${2:-}" = "--update" ] && update=1
unset TRAILFLIP_CONTENT  # the shipped content, whatever the caller points at
here=$(cd "$(dirname "$0")" && pwd)/reports
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v jq >/dev/null || { echo "FAIL: jq is missing (scripts/install-deps.sh installs it)"; exit 1; }

# name | arguments after --headless --home DIR (inputs are named relative to reports/)
cases=(
  "ride|--mode 0 --level 3 --seed 1 --input ride.input.json --max-seconds 60"
  "crash|--mode 0 --level 3 --seed 1 --input wheelie.input.json --max-seconds 60"
  "bot|--mode 0 --level 7 --seed 5 --bot --max-seconds 60"
)

# One "path = value" line per leaf, every key but the wall clock.
flat() {
  jq -r 'del(.wallSeconds) | paths as $p | getpath($p) as $v
         | select((($v | type) != "object" and ($v | type) != "array") or ($v | length) == 0)
         | "\($p | map(tostring) | join(".")) = \($v | tojson)"' "$1"
}

fail=0
for c in "${cases[@]}"; do
  name=${c%%|*}
  read -r -a args <<<"${c#*|}"
  stored="$here/$name.report.json"
  fresh="$work/$name.json"
  (cd "$here" && "$bin" --headless --home "$work/home-$name" --report "$fresh" "${args[@]}") >"$work/$name.log" 2>&1
  rc=$?
  if [ "$rc" != 0 ]; then
    echo "FAIL: $name: the run exited $rc"; cat "$work/$name.log"; fail=1; continue
  fi
  if [ "$update" = 1 ]; then
    jq 'del(.wallSeconds)' "$fresh" >"$stored" && echo "stored $stored"
    continue
  fi
  [ -f "$stored" ] || { echo "FAIL: $name: no stored report $stored (run with --update)"; fail=1; continue; }
  flat "$stored" >"$work/$name.stored.txt" && flat "$fresh" >"$work/$name.fresh.txt" ||
    { echo "FAIL: $name: a report is not JSON"; fail=1; continue; }
  diffs=$(awk -F' = ' '
    FNR == NR { want[$1] = $2; order[++n] = $1; next }
    { got[$1] = $2; if (!($1 in want)) extra[++m] = $1 }
    END {
      for (i = 1; i <= n; i++) {
        k = order[i]
        if (!(k in got)) printf "  %s: stored %s, missing in this run\n", k, want[k]
        else if (got[k] != want[k]) printf "  %s: stored %s, this run %s\n", k, want[k], got[k]
      }
      for (i = 1; i <= m; i++) printf "  %s: not stored, this run %s\n", extra[i], got[extra[i]]
    }' "$work/$name.stored.txt" "$work/$name.fresh.txt")
  if [ -n "$diffs" ]; then
    echo "FAIL: $name (${c#*|}) differs from $stored:"
    echo "$diffs"
    fail=1
  fi
done
if [ "$fail" = 1 ] && [ "$update" != 1 ]; then
  echo "If the change is meant to move these results: $0 $bin --update, then commit tests/scenario/reports/"
fi
exit $fail
