#!/usr/bin/env bash
# Seeds made at fuzz time from the built asset pack, so the repository keeps only small corpora:
# <out>/<target>/ for the targets that read pack files (sounds, pictures, atlases).
set -euo pipefail
build=${1:?build folder}
out=${2:?seed folder}
pack="$build/pack"
rm -rf "$out"
mkdir -p "$out"
[ -d "$pack" ] || exit 0

# The n smallest files of the pack matching a name pattern and a size limit, copied to <out>/<target>.
pick() {
  local target=$1 pattern=$2 limit=$3 n=$4
  mkdir -p "$out/$target"
  find "$pack" -name "$pattern" -size -"$limit" -type f -printf '%s %p\n' | sort -n | head -"$n" | cut -d' ' -f2- |
    while read -r f; do cp "$f" "$out/$target/$(echo "${f#"$pack"/}" | tr / _)"; done
}
pick ogg_sound '*.ogg' 24k 4
pick ogg_stream '*.ogg' 24k 4
pick image_asset '*.png' 4k 6
pick atlas_sizes '*.xml' 3k 4
pick atlas_sizes '*.txt' 3k 2
# The atlas target reads one size byte first: prefix the descriptions with a few choices.
for f in "$out"/atlas_sizes/*; do
  for b in 0 4 7; do { printf "\\x0$b"; cat "$f"; } > "$f.$b"; done
  rm "$f"
done
# The video reader: the placeholder and the test cards.
pick game_webm_reader '*.webm' 64k 4
# The dialogue reader: the school songs' dialogue files.
pick game_dialogue_lines '*Dialogue.txt' 8k 3
