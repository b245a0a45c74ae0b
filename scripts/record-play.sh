#!/usr/bin/env bash
# Writes the play record of a build (see tests/play_record.cpp and docs/testing.md) to OUT, or to
# standard output. BUILD_DIR is a test build (build/test) with play_record and the pack built:
#   cmake --build build/test -j 6 --target play_record
#   bash scripts/record-play.sh build/test /work/records/mine.txt
# The program runs from a fresh copy of the pack (links to its files, real folders), as the game
# runs from its pack folder, so the replays and offset markers a play writes stay out of the pack.
# Its trace lines go to BUILD_DIR/play-record-work/trace.log.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 BUILD_DIR [OUT]" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=${2:-}
[ -n "$out" ] && out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
program=$build/tests/play_record
if [ ! -x "$program" ] || [ ! -f "$build/pack/manifest/default.json" ]; then
    echo "record-play: build play_record and the pack first (cmake --build $1 --target play_record)" >&2
    exit 2
fi
work=$build/play-record-work
rm -rf "$work"
mkdir -p "$work"
cp -as "$build/pack/." "$work/"
rm -rf "$work/assets/replays"

# The settings the tests run under (tests/CMakeLists.txt).
env_settings=(
    "ASAN_OPTIONS=intercept_tls_get_addr=0"
    "SDL_VIDEODRIVER=offscreen"
    "ALSOFT_DRIVERS=null"
    "SDL_AUDIODRIVER=dummy"
    "LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
)
cd "$work"
status=0
if [ -n "$out" ]; then
    env "${env_settings[@]}" "$program" "$out" 2>"$work/trace.log" || status=$?
else
    env "${env_settings[@]}" "$program" 2>"$work/trace.log" || status=$?
fi
if [ "$status" != 0 ]; then
    echo "record-play: play_record failed ($status); the end of $work/trace.log:" >&2
    tail -n 40 "$work/trace.log" >&2
    exit "$status"
fi
