#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators (offline).
# usage: desktop_metadata_test.sh DESKTOP_FILE METAINFO_FILE
set -u
for tool in desktop-file-validate appstreamcli; do
  command -v $tool > /dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh)"; exit 77; }
done
fail=0
desktop-file-validate "$1" || { echo "FAIL: desktop-file-validate $1"; fail=1; }
appstreamcli validate --no-net "$2" || { echo "FAIL: appstreamcli validate $2"; fail=1; }
exit $fail
