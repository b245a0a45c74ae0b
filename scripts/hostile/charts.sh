#!/usr/bin/env bash
# Writes hostile charts, songs and dialogue into a generated pack folder (build/<dir>/pack; work on
# a copy), for trying the Release game on them through its menus:
#
#   scripts/hostile/charts.sh PACK [KIND...]      (no KIND: every kind but no-songs-manifest)
#   cd PACK && ./../source/vsquorvex
#
# Kinds, and where the menus reach them:
#   bound              Bopeebo (free play, week 1), all difficulties: 30,000 notes each held 1e9 ms
#                      (0.7 MB of JSON; 300 million hold pieces before the cut). The play keeps the
#                      notes, cuts the holds to the bound of 100,000 notes and pieces, one trace line.
#   no-folder          Fresh, all difficulties: the chart's title names no song folder ("Nowhere
#                      Song"), so it has no instrumental and no vocals.
#   missing-inst       Dad Battle: its instrumental file is gone (still listed in the manifest).
#   no-songs-manifest  The songs library's manifest is gone: no song has an instrumental.
#                      Without an instrumental the song runs on a silent track that lasts until
#                      the chart's last note ends, then the song ends as usual.
#   short-inst         Tutorial: the instrumental is a half-second sound, so it completes many
#                      times; the song ends once (one replay file under assets/replays/, also with
#                      the results screen on in the options).
#   dialogue           Senpai (story mode, week 6): the dialogue has a 4 MiB line of words and a
#                      4 MiB line without a space; each types out, cut to 1024 characters, one trace
#                      line each, and ACCEPT moves on.
set -euo pipefail

if [ $# -lt 1 ] || [ ! -d "$1/assets" ]; then
    echo "usage: $0 PACK [bound|no-folder|missing-inst|no-songs-manifest|short-inst|dialogue ...]" >&2
    exit 2
fi
pack=$1
shift
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(bound no-folder missing-inst short-inst dialogue)
data=$pack/assets/data
songs=$pack/assets/songs

# Replaces a file by what stdin holds (written beside it first, so a failed write leaves it whole).
put() {
    cat > "$1.tmp"
    mv "$1.tmp" "$1"
}

bound() {
    local f
    for f in "$data"/bopeebo/bopeebo.json "$data"/bopeebo/bopeebo-easy.json "$data"/bopeebo/bopeebo-hard.json; do
        awk 'BEGIN {
            n = 30000
            printf "{\"song\":{\"song\":\"Bopeebo\",\"bpm\":100,\"needsVoices\":true,\"speed\":1,"
            printf "\"player1\":\"bf\",\"player2\":\"dad\",\"gfVersion\":\"gf\",\"stage\":\"stage\","
            printf "\"noteStyle\":\"normal\",\"validScore\":true,\"notes\":["
            for (i = 0; i < n; i++) {
                if (i % 16 == 0) {
                    if (i > 0) printf "]},"
                    printf "{\"mustHitSection\":%s,\"lengthInSteps\":16,\"typeOfSection\":0,", (i / 16) % 2 ? "false" : "true"
                    printf "\"bpm\":100,\"changeBPM\":false,\"altAnim\":false,\"sectionNotes\":["
                } else {
                    printf ","
                }
                printf "[%d,%d,1e9]", 2000 + i * 150, i % 8
            }
            printf "]}]}}\n"
        }' | put "$f"
    done
    echo "bound: $data/bopeebo/*.json ($(stat -c %s "$data/bopeebo/bopeebo.json") bytes each)"
}

no_folder() {
    local f
    for f in "$data"/fresh/fresh*.json; do
        sed 's/"song":"Fresh"/"song":"Nowhere Song"/' "$f" | put "$f"
        grep -q '"song":"Nowhere Song"' "$f" || { echo "no-folder: no title in $f" >&2; exit 1; }
    done
    echo "no-folder: $data/fresh/*.json name the song \"Nowhere Song\""
}

missing_inst() {
    rm -f "$songs/dadbattle/Inst.ogg"
    echo "missing-inst: $songs/dadbattle/Inst.ogg removed"
}

no_songs_manifest() {
    rm -f "$pack/manifest/songs.json"
    echo "no-songs-manifest: $pack/manifest/songs.json removed"
}

short_inst() {
    put "$songs/tutorial/Inst.ogg" < "$pack/assets/sounds/intro3.ogg"
    echo "short-inst: $songs/tutorial/Inst.ogg is a $(stat -c %s "$songs/tutorial/Inst.ogg")-byte sound"
}

dialogue() {
    local f=$data/senpai/senpaiDialogue.txt
    {
        echo ":dad:A short line first."
        printf ':dad:'
        { yes la || true; } | head -c $((4 << 20)) | tr '\n' ' '
        echo
        printf ':bf:'
        head -c $((4 << 20)) /dev/zero | tr '\0' 'x'
        echo
        echo ":bf:And a short line last."
    } | put "$f"
    echo "dialogue: $f ($(stat -c %s "$f") bytes)"
}

for k in "${kinds[@]}"; do
    case $k in
        bound) bound ;;
        no-folder) no_folder ;;
        missing-inst) missing_inst ;;
        no-songs-manifest) no_songs_manifest ;;
        short-inst) short_inst ;;
        dialogue) dialogue ;;
        *)
            echo "unknown kind: $k" >&2
            exit 2
            ;;
    esac
done
