#!/usr/bin/env bash
# Writes a hostile song script (assets/data/<song>/modchart.lua) into a copy of the game's pack.
#
#   scripts/hostile/scripts.sh PACK KIND [SONG]   writes one kind into PACK's song (default tutorial,
#                                                the first song of free play)
#   scripts/hostile/scripts.sh --list             names the kinds, one a line
#
# Each kind is a script the game must survive: it shows its box ("LUA COMPILE ERROR:" or "LUA
# ERROR:") and gives the main menu back, or it keeps playing with the script's extra work refused.
#   toplevel-loop       endless loop in the main chunk
#   toplevel-alloc      allocation without end in the main chunk
#   event-loop          endless loop in update, behind pcall
#   index-loop          __index on the globals that never returns (the host reads an undefined event)
#   index-error         __index on the globals that raises an error
#   newindex-loop       __newindex on the globals that never returns (the host writes its globals)
#   newindex-error      __newindex on the globals that raises an error
#   setfenv-loop        the thread's globals replaced by a table whose __index never returns
#   pattern-backtrack   a pattern that backtracks exponentially on a 24-character subject
#   pattern-gsub        gsub over a long subject with a backtracking pattern and a function
#   tween-flood         100,000 tween calls in one event (past the cap, each fails with an error)
#   sprite-flood        makeSprite called 1,000 times on a picture copied into the song's folder
#                       (past the cap, each fails with an error)
set -euo pipefail

kinds="toplevel-loop toplevel-alloc event-loop index-loop index-error newindex-loop newindex-error setfenv-loop
pattern-backtrack pattern-gsub tween-flood sprite-flood"

if [ "${1:-}" = "--list" ]; then
  for k in $kinds; do echo "$k"; done
  exit 0
fi
pack=${1:?usage: scripts.sh PACK KIND [SONG]}
kind=${2:?usage: scripts.sh PACK KIND [SONG]}
song=${3:-tutorial}
dir="$pack/assets/data/$song"
[ -d "$dir" ] || { echo "no song folder $dir" >&2; exit 1; }
out="$dir/modchart.lua"

case $kind in
  toplevel-loop) echo 'while true do end' ;;
  toplevel-alloc) echo 'local t, i = {}, 0 while true do i = i + 1 t[i] = string.rep("x", 4096) .. i end' ;;
  event-loop) echo 'function update() for i = 1, 1e6 do pcall(function() while true do end end) end end' ;;
  index-loop) printf '%s\n' 'function start() end' \
    'setmetatable(_G, {__index = function() while true do end end})' ;;
  index-error) printf '%s\n' 'function start() end' \
    'setmetatable(_G, {__index = function(t, k) error("no global " .. tostring(k)) end})' ;;
  newindex-loop) printf '%s\n' 'function start() end' \
    'setmetatable(_G, {__newindex = function() while true do end end})' ;;
  newindex-error) printf '%s\n' 'function start() end' \
    'setmetatable(_G, {__newindex = function() error("read-only globals") end})' ;;
  setfenv-loop) printf '%s\n' 'function start() end' \
    'setfenv(0, setmetatable({}, {__index = function() while true do end end}))' ;;
  pattern-backtrack) printf '%s\n' 'local s, p = string.rep("a", 24), string.rep("a*", 24) .. "b"' \
    'function update() pcall(string.find, s, p) end' ;;
  pattern-gsub) printf '%s\n' 'local s = string.rep("a", 5000)' \
    'function update() pcall(string.gsub, s, string.rep("(a*)", 8) .. "b", function(x) return x end) end' ;;
  tween-flood) printf '%s\n' 'function start() for i = 1, 100000 do pcall(tweenPos, i % 8, i, i, 1, "") end end' \
    'function beatHit() for i = 1, 100000 do pcall(tweenAngle, i % 8, i, 1, "") end end' ;;
  sprite-flood)
    # A picture of the pack's own for the sprites (any PNG of the pack will do).
    pic=$(find "$pack/assets" -name '*.png' -size -200k -print -quit)
    [ -n "$pic" ] && cp "$pic" "$dir/flood.png"
    printf '%s\n' 'function start() for i = 1, 1000 do pcall(makeSprite, "flood", "s" .. i, false) end end' ;;
  *) echo "unknown kind $kind (see --list)" >&2; exit 1 ;;
esac > "$out"
echo "$out"
