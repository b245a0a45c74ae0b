#!/usr/bin/env bash
# Runs the Release game under Xvfb on each hostile pack and checks that it keeps running and quits on SIGTERM.
#
#   scripts/hostile/check.sh [case ...]      (default: every case the makers list)
#
# Each maker `scripts/hostile/<kind>.sh` answers `list` with its case names, `make CASE PACK SAVE` by writing
# the case into a copy of the default pack (PACK) and an empty save folder (SAVE), and `route CASE` with the
# keys that lead from the title to where the case bites (default: free play, first song). For each case the
# game starts on its pack, is driven by real key presses (xdotool), two screenshots are taken 1 s apart once
# it is there (they must differ: the frame loop still runs), then SIGTERM must end it within 3 s.
# Needs a Release build in build/release (make run builds one); installs xdotool and ImageMagick if missing.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${BUILD:-build/release}
game=$root/$build/source/vsquorvex
pack=$root/$build/pack
if [ ! -x "$game" ] || [ ! -d "$pack/assets" ]; then
  echo "no Release build in $build: run make run (or cmake --build $build) first" >&2
  exit 2
fi
need=()
command -v xdotool >/dev/null || need+=(xdotool)
command -v import >/dev/null || need+=(imagemagick)
command -v Xvfb >/dev/null || need+=(xvfb)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
display=:$((60 + RANDOM % 200))
Xvfb "$display" -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=$display SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null VELK_VERSION_URL=

makers=("$root"/scripts/hostile/[a-z]*.sh)
cases=()
declare -A makerOf
for m in "${makers[@]}"; do
  [ "$(basename "$m")" = check.sh ] && continue
  for c in $(bash "$m" list); do
    cases+=("$c")
    makerOf[$c]=$m
  done
done
[ $# -gt 0 ] && cases=("$@")

# From the title: ENTER skips the intro, ENTER begins, DOWN to free play, ENTER opens it, ENTER plays the first song.
defaultRoute="Return Return Down Return Return"
failed=0
printf '%-28s %-8s %-8s %s\n' case running quit "exit after SIGTERM"
for c in "${cases[@]}"; do
  m=${makerOf[$c]:-}
  if [ -z "$m" ]; then echo "unknown case $c" >&2; failed=1; continue; fi
  dir=$work/$c
  mkdir -p "$dir/save"
  cp -a "$pack" "$dir/pack"
  bash "$m" make "$c" "$dir/pack" "$dir/save" || { echo "$c: the maker failed" >&2; failed=1; continue; }
  route=$(bash "$m" route "$c")
  [ -z "$route" ] && route=$defaultRoute
  (cd "$dir/pack" && VELK_SAVE_DIR="$dir/save" exec "$game" >"$dir/log" 2>&1) &
  pid=$!
  sleep 6
  for k in $route; do
    if [ "$k" = wait ]; then sleep 2; else xdotool key "$k"; sleep 0.7; fi
  done
  sleep 4
  import -window root "$dir/a.png" 2>/dev/null
  sleep 1
  import -window root "$dir/b.png" 2>/dev/null
  running=no
  if kill -0 $pid 2>/dev/null && ! cmp -s "$dir/a.png" "$dir/b.png"; then running=yes; fi
  t0=$(date +%s%N)
  kill -TERM $pid 2>/dev/null
  quit=no
  while kill -0 $pid 2>/dev/null; do
    [ $(( ($(date +%s%N) - t0) / 1000000 )) -gt 10000 ] && break
    sleep 0.05
  done
  ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  if kill -0 $pid 2>/dev/null; then kill -KILL $pid; else [ $ms -le 3000 ] && quit=yes; fi
  wait $pid 2>/dev/null
  printf '%-28s %-8s %-8s %d ms (log lines: %d)\n' "$c" $running $quit $ms "$(wc -l <"$dir/log")"
  if [ $running != yes ] || [ $quit != yes ]; then
    failed=1
    mkdir -p "$root/$build/hostile"
    cp "$dir/a.png" "$root/$build/hostile/$c-a.png" 2>/dev/null
    cp "$dir/b.png" "$root/$build/hostile/$c-b.png" 2>/dev/null
    tail -20 "$dir/log" >"$root/$build/hostile/$c.log"
  fi
  rm -rf "$dir"
done
exit $failed
