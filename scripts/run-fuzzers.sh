#!/usr/bin/env bash
# Runs every built fuzz target for a few seconds on its seed corpus (fuzz/corpus/<name>/ when present).
set -euo pipefail
dir=${1:?build folder}
secs=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
shopt -s nullglob
for f in "$dir"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f"); name=${name#fuzz_}
  work=$(mktemp -d)
  seeds=()
  [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  echo "== fuzz $name for ${secs}s"
  if ! (cd "$work" && ASAN_OPTIONS=detect_leaks=0 "$f" -max_total_time="$secs" -rss_limit_mb=4096 "$work" "${seeds[@]}" >"$work/log" 2>&1); then
    tail -50 "$work/log"; status=1
  else
    tail -1 "$work/log"
  fi
  rm -rf "$work"
done
exit $status
