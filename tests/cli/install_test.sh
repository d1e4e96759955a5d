#!/usr/bin/env bash
# Installs into a fresh prefix and plays a level from there, away from the source tree.
# usage: install_test.sh BUILD_DIR SOURCE_DIR
set -u
build="$1" src="$2"
id=example.trailflip.Trailflip
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail=0
bad() { echo "FAIL: $*"; fail=1; }

cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 || { cat "$work/install.log"; bad "install"; exit 1; }

[ -x "$prefix/bin/trailflip" ] || bad "no bin/trailflip"
for f in share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/man/man6/trailflip.6 \
         share/trailflip/screenshots/level1.png; do
  [ -s "$prefix/$f" ] || bad "missing $f"
done
diff -r "$src/assets/content" "$prefix/share/trailflip/content" > /dev/null || bad "installed content differs from assets/content"

# The three files name each other: the entry's icon, the metainfo's launchable and binary.
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || bad "desktop entry names another icon"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml" ||
  bad "metainfo launches another desktop entry"
grep -q "^\.SH OPTIONS" "$prefix/share/man/man6/trailflip.6" || bad "man page has no OPTIONS section"
grep -qF '\-\-headless' "$prefix/share/man/man6/trailflip.6" || bad "man page lacks the options"
# The listed screenshot size is the rendered picture's.
python3 - "$prefix/share/trailflip/screenshots/level1.png" "$prefix/share/metainfo/$id.metainfo.xml" <<'PY' || bad "screenshot"
import re, struct, sys
png = open(sys.argv[1], "rb").read(24)
assert png[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
w, h = struct.unpack(">II", png[16:24])
meta = open(sys.argv[2]).read()
m = re.search(r'<image type="source" width="(\d+)" height="(\d+)">', meta)
assert m and (int(m[1]), int(m[2])) == (w, h), f"metainfo says {m and m.groups()}, picture is {w}x{h}"
PY

# Played from the prefix, with the working folder at / and no content override.
home="$work/home"
(cd / && env -u TRAILFLIP_CONTENT "$prefix/bin/trailflip" --headless --home "$home" --level 1 --bot \
   --report "$work/r.json" > "$work/run.log" 2>&1) || { cat "$work/run.log"; bad "installed run failed"; }
jq -e '.level == 1 and .outcome == "complete" and .errors == [] and .frames > 0' "$work/r.json" > /dev/null ||
  bad "report incomplete: $(head -c 400 "$work/r.json" 2>/dev/null)"

# It really reads the installed copy: a broken one stops it, naming the installed file.
echo '{' > "$prefix/share/trailflip/content/economy.json"
(cd / && env -u TRAILFLIP_CONTENT "$prefix/bin/trailflip" --headless --home "$home" --level 1 --bot \
   > "$work/broken.log" 2>&1)
rc=$?
[ "$rc" = 2 ] || bad "broken installed content: exit $rc, wanted 2"
grep -q "$prefix/share/trailflip/content/economy.json" "$work/broken.log" ||
  bad "broken installed content not named: $(cat "$work/broken.log")"
exit $fail
