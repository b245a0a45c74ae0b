#!/usr/bin/env bash
# Runs the Release game under Xvfb on each hostile pack and checks that it keeps running and quits on SIGTERM.
#
#   scripts/hostile/check.sh [case ...]      (default: every case the makers list)
#
# Each case writes its hostile files into a copy of the default pack (and a save folder of its own) with one of
# the makers beside this script (charts.sh, scripts.sh, save.sh), then the game starts on that copy and is
# driven by real key presses (xdotool) to where the case bites; two screenshots are taken 1 s apart (they
# must differ: the frame loop still runs; where the screen stands still, a key that moves it is pressed between them), then SIGTERM must end it within 3 s. The log's line count is shown
# so a flood stands out. Needs a Release build in build/release (make run builds one); installs Xvfb,
# xdotool and ImageMagick if they are missing. Screenshots and the log's end of a failed case are kept in
# build/release/hostile/ (every case's with KEEP=1).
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

here=$root/scripts/hostile
# From the title: ENTER skips the intro, ENTER begins; DOWN to free play, ENTER opens it; ENTER plays the
# song under the cursor. "wait" pauses 2 s.
freeplay="Return wait Return wait wait Down Return wait"
story="Return wait Return wait wait Return wait"
declare -A make route probe expect
for k in $(bash "$here/scripts.sh" --list); do
  make[script-$k]="bash $here/scripts.sh PACK $k"
  # A stopped script shows its box (ENTER closes it) and gives the main menu back.
  route[script-$k]="$freeplay Return wait wait Return"
  # The main menu stands still until a key moves its choice.
  probe[script-$k]=Down
  expect[script-$k]="LUA (COMPILE )?ERROR"
done
# The floods are refused call by call (the script catches each refusal) and the song plays on.
for k in tween-flood sprite-flood; do
  route[script-$k]="$freeplay Return wait"
  probe[script-$k]=""
  expect[script-$k]="PlayState.cpp:[0-9]+: generated"
done
make[chart-bound]="bash $here/charts.sh PACK bound";                 route[chart-bound]="$freeplay Down Return"
make[chart-no-folder]="bash $here/charts.sh PACK no-folder";         route[chart-no-folder]="$freeplay Down Down Return"
make[chart-missing-inst]="bash $here/charts.sh PACK missing-inst";   route[chart-missing-inst]="$freeplay Down Down Down Return"
make[chart-no-songs-manifest]="bash $here/charts.sh PACK no-songs-manifest"; route[chart-no-songs-manifest]="$freeplay Return"
make[chart-short-inst]="bash $here/charts.sh PACK short-inst";       route[chart-short-inst]="$freeplay Return wait wait wait"
# Week 6 is the seventh week of the story menu; its first song opens with the dialogue.
make[chart-dialogue]="bash $here/charts.sh PACK dialogue";           route[chart-dialogue]="$story Down Down Down Down Down Down Return"
make[save-slot]="bash $here/save.sh SAVE";                           route[save-slot]="$freeplay Return"
# What the log shows once the case has been reached (a lost key press shows as "reached: no").
expect[chart-bound]="cut to 100000"
expect[chart-no-folder]="Nowhere Song: a silent track"
expect[chart-missing-inst]="a silent track"
expect[chart-no-songs-manifest]="a silent track"
expect[chart-short-inst]="PlayState.cpp:[0-9]+: generated"
expect[chart-dialogue]="a typed text of [0-9]+ bytes is cut"
expect[save-slot]="save value"

cases=("${!make[@]}")
IFS=$'\n' cases=($(sort <<<"${cases[*]}")); unset IFS
[ $# -gt 0 ] && cases=("$@")

failed=0
printf '%-28s %-8s %-8s %-8s %s\n' case reached running quit "exit after SIGTERM"
for c in "${cases[@]}"; do
  if [ -z "${make[$c]:-}" ]; then echo "unknown case $c" >&2; failed=1; continue; fi
  dir=$work/$c
  mkdir -p "$dir/save"
  cp -a "$pack" "$dir/pack"
  cmd=${make[$c]//PACK/$dir/pack}
  cmd=${cmd//SAVE/$dir/save}
  $cmd >/dev/null || { echo "$c: the maker failed" >&2; failed=1; continue; }
  (cd "$dir/pack" && VELK_SAVE_DIR="$dir/save" exec "$game" >"$dir/log" 2>&1) &
  pid=$!
  sleep 6
  for k in ${route[$c]}; do
    if [ "$k" = wait ]; then sleep 2; else xdotool key --delay 60 "$k"; sleep 1; fi
  done
  sleep 4
  import -window root "$dir/a.png" 2>/dev/null
  [ -n "${probe[$c]:-}" ] && xdotool key "${probe[$c]}"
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
  reached=yes
  [ -n "${expect[$c]:-}" ] && ! grep -Eq "${expect[$c]}" "$dir/log" && reached=no
  printf '%-28s %-8s %-8s %-8s %d ms (log lines: %d)\n' "$c" $reached $running $quit $ms "$(wc -l <"$dir/log")"
  { [ $reached != yes ] || [ $running != yes ] || [ $quit != yes ]; } && failed=1
  if [ $reached != yes ] || [ $running != yes ] || [ $quit != yes ] || [ -n "${KEEP:-}" ]; then
    mkdir -p "$root/$build/hostile"
    cp "$dir/a.png" "$root/$build/hostile/$c-a.png" 2>/dev/null
    cp "$dir/b.png" "$root/$build/hostile/$c-b.png" 2>/dev/null
    cp "$dir/log" "$root/$build/hostile/$c.log"
  fi
  rm -rf "$dir"
done
exit $failed
