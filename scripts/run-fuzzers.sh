#!/usr/bin/env bash
# Runs every built fuzz target for a few seconds on its seed corpus (fuzz/corpus/<name>/ when
# present), several at a time. Fails when any target finds a crash.
set -euo pipefail
dir=$(cd "${1:?build folder}" && pwd)
secs=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(( $(nproc) / 2 )); [ "$jobs" -ge 1 ] || jobs=1
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_one() {
  local f=$1 name work seeds=()
  name=$(basename "$f"); name=${name#fuzz_}
  work=$(mktemp -d)
  [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  if (cd "$work" && ASAN_OPTIONS=detect_leaks=0 "$f" -max_total_time="$secs" -rss_limit_mb=4096 \
        "$work" "${seeds[@]}" >"$logs/$name.log" 2>&1); then
    echo "== fuzz $name: $(tail -1 "$logs/$name.log")"
  else
    echo "== fuzz $name FAILED"; tail -60 "$logs/$name.log"; touch "$logs/$name.failed"
  fi
  rm -rf "$work"
}

shopt -s nullglob
for f in "$dir"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$f" &
done
wait
if compgen -G "$logs/*.failed" > /dev/null; then exit 1; fi
