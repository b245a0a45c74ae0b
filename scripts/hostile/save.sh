#!/usr/bin/env bash
# Writes a hostile save slot for trying the Release game by hand: settings out of the options menu's
# ranges or of the wrong kind, key bindings that are not key names (one of them 8 MiB long), beside
# entries that must survive (best scores, week unlocks, a usable setting).
#
#   scripts/hostile/save.sh [DIR]       (DIR defaults to ./hostile/save)
#   VELK_SAVE_DIR=DIR ./vsquorvex        (run from the pack folder)
#
# The game keeps running, traces one short line per replaced value and writes the defaults back to
# the slot: frames 10, scrollSpeed 1, fpsCap 120, accuracyMod 1, offset 0, upBind "W", downBind "S",
# gpupBind "DPAD_UP", killBind "R"; `downscroll`, `songScores` and `weekUnlocked` stay as written.
set -euo pipefail

dir=${1:-hostile/save}
slot="$dir/Tobrin/brevok.json"   # FlxSave: <VELK_SAVE_DIR>/<folder>/<name>.json
mkdir -p "$(dirname "$slot")"

{
    printf '{"frames":-7,"scrollSpeed":-1e308,"fpsCap":"fast","accuracyMod":9,"offset":"soon",'
    printf '"fps":"yes","watermark":{},"customStrumLine":1e300,"changedHit":true,"changedHitX":[1,2],'
    printf '"downscroll":true,"songScores":{"Tutorial":12345},"weekUnlocked":[true,true],'
    printf '"downBind":{"key":"S"},"gpupBind":42,"killBind":"NUMPADZERONUMPADZERONUMPADZERO","leftBind":"?",'
    printf '"upBind":"'
    head -c $((8 << 20)) /dev/zero | tr '\0' 'W'
    printf '"}\n'
} > "$slot.tmp"
mv "$slot.tmp" "$slot"
echo "hostile save slot: $slot ($(stat -c %s "$slot") bytes); run the game with VELK_SAVE_DIR=$dir"
