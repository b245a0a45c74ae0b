#!/usr/bin/env bash
# Runs every built fuzz target for a few seconds (default 20) on its seeds, several at a time:
# fuzz/corpus/<name>/ when present, plus seeds made from the built pack by fuzz/seeds.sh.
# A target fails on any finding: a crash or sanitizer report, a leak outside the GL driver, an
# input that runs longer than 10 s, or more than 2 GB allocated. Each failure is reported with
# the reproducer's file (kept in <build>/fuzz-findings/), and the script then exits 1.
# FUZZ_JOBS sets how many targets run at once (default: half the processors).
set -euo pipefail
dir=$(cd "${1:?build folder}" && pwd)
secs=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${FUZZ_JOBS:-$(( $(nproc) / 2 ))}; [ "$jobs" -ge 1 ] || jobs=1
logs=$(mktemp -d)
findings="$dir/fuzz-findings"
mkdir -p "$findings"
trap 'rm -rf "$logs"' EXIT

export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
cat "$root/tests/support/lsan.supp" "$root/fuzz/lsan.supp" > "$logs/lsan.supp"
export LSAN_OPTIONS="suppressions=$logs/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

seeds_root="$dir/fuzz-seeds"
bash "$root/fuzz/seeds.sh" "$dir" "$seeds_root"

run_one() {
  local f=$1 name work seeds=() rc=0
  name=$(basename "$f"); name=${name#fuzz_}
  work=$(mktemp -d)
  [ -d "$root/fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
  [ -d "$seeds_root/$name" ] && seeds+=("$seeds_root/$name")
  # Leak stacks through libvorbisfile (built without frame pointers) need the slow unwinder for
  # fuzz/lsan.supp to see which of its calls made the allocation.
  local lsan=$LSAN_OPTIONS
  case $name in *ogg*) lsan="$lsan:fast_unwind_on_malloc=0" ;; esac
  # Input size: libFuzzer keeps to the largest seed (or 4 KB). The sound and picture targets mutate
  # inside their containers and may grow a packet or the pixel rows past their seeds; the targets
  # that need far larger inputs (charts, dialogue, lists) get them through a size field in the input
  # (fuzz_support::expandInput), not through this limit.
  local maxlen=()
  case $name in ogg_sound|ogg_stream|image_asset) maxlen=(-max_len=16384) ;; esac
  (cd "$work" && LSAN_OPTIONS=$lsan "$f" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 "${maxlen[@]}" \
      -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$findings/$name-" \
      "$work" "${seeds[@]}" >"$logs/$name.log" 2>&1) || rc=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$name.log" | grep -o '[0-9]*$' | tail -1 || true)
  if [ "$rc" -eq 0 ]; then
    echo "== fuzz $name: ${runs:-?} inputs, nothing found ($(grep -E '^#[0-9]+' "$logs/$name.log" | tail -1 | cut -c1-100))"
  else
    local repro
    repro=$(grep -o "Test unit written to [^ ]*" "$logs/$name.log" | tail -1 | sed 's/Test unit written to //' || true)
    echo "== fuzz $name FAILED after ${runs:-?} inputs; reproducer: ${repro:-none written}"
    grep -E "ERROR: |SUMMARY: |runtime error|ALARM|out-of-memory|malloc\(" "$logs/$name.log" | head -8 || true
    tail -40 "$logs/$name.log"
    echo "$name ${repro:-}" > "$logs/$name.failed"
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
if compgen -G "$logs/*.failed" > /dev/null; then
  echo "== fuzz findings (reproduce with: <build>/fuzz/fuzz_<name> <reproducer>):"
  cat "$logs"/*.failed
  exit 1
fi
