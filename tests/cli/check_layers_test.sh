#!/usr/bin/env bash
# tools/check-layers on a small source tree: each bad include is reported with its file and
# line, the good ones pass.
set -u
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

put() { mkdir -p "$(dirname "$tmp/src/$1")"; printf '%s\n' "${@:2}" > "$tmp/src/$1"; }

# Allowed: same folder, lower folders, the engine, its own private header.
put ride/Ok.cpp '#include "ride/Ok.h"' '#include "data/Eco.h"' '#include "services/Ads.h"' '#include "platform/core/Math.h"'
put scenes/Ok.cpp '#include "menu/Menu.h"' '#include "level/Gm.h"'
put platform/physics/World.cpp '#include "platform/physics/PhysicsInternal.h"' '#include <btBulletDynamicsCommon.h>'
put platform/input/Sdl.cpp '#include <SDL.h>'
put platform/render/Gl.h '#include <epoxy/gl.h>'
out=$("$check" "$tmp/src")
if [[ $? -ne 0 || -n $out ]]; then echo "clean tree refused:"; echo "$out"; fail=1; fi

# One fault per file, on its second line.
cases=(
  "ride/Up.cpp|#include \"level/GameManager.h\"|ride/ sits below level/"
  "data/Up.h|#include \"services/Ads.h\"|data/ sits below services/"
  "hud/Up.cpp|#include \"menu/MainMenuController.h\"|hud/ sits below menu/"
  "platform/core/Game.cpp|#include \"ride/Bike.h\"|engine must not include the game"
  "platform/app/Peek.cpp|#include \"platform/physics/PhysicsInternal.h\"|private to platform/physics"
  "track/Peek.cpp|#include \"platform/physics/PhysicsWorldImpl.h\"|private to platform/physics"
  "level/Bt.cpp|#include <btBulletDynamicsCommon.h>|Bullet is included only inside platform/physics"
  "platform/render/Bt.cpp|#include <LinearMath/btVector3.h>|Bullet is included only inside platform/physics"
  "scenes/Sdl.cpp|#include <SDL.h>|game code must not include <SDL.h>"
  "hud/Gl.cpp|#include <epoxy/gl.h>|game code must not include <epoxy/gl.h>"
  "platform/input/Sdl.h|#include <SDL.h>|engine header outside platform/render and platform/app"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<< "$c"
  rm -rf "$tmp/src" && mkdir -p "$tmp/src"
  put "$file" '#pragma once' "$line"
  out=$("$check" "$tmp/src")
  rc=$?
  if [[ $rc -ne 1 || $out != "$file:2: "*"$want"* ]]; then
    echo "$file with '$line': rc=$rc, got: $out"
    fail=1
  fi
done
exit $fail
