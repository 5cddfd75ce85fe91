#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The cost of the letter-game options, side by side in one run with the same
# search without them: blanks in Anagram and Subset (one blank at most 1.5x,
# two at most 3x the pattern with a letter in their place), --score with
# --max 100 (at most 1.2x the unranked search that lists every fitting word),
# --rack (at most 1.2x the same Volgorde pattern). Each on the Dutch set and
# on the corpus of bench/compare.sh (the Dutch set 20 times, about 105 MB),
# the median of --runs runs and the peak memory of one; a table on stdout.
#
# Usage: bench/word_games.sh [--runs N] [--copies N]
#   BUILD_DIR  build folder with lexikorn-cli     (default: build)
#   DUTCH_BASE the Dutch word-file set            (default: data/ned/WRD)
set -euo pipefail
source "$(dirname "$0")/corpus.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac
dutch=${DUTCH_BASE:-$root/data/ned/WRD}
runs=5
copies=20
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --copies) copies=$2; shift 2 ;;
        *) echo "usage: $0 [--runs N] [--copies N]" >&2; exit 2 ;;
    esac
done
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 2; }

cli=$build/bin/lexikorn-cli
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 2; }
[ -e "${dutch}05.DOC" ] || { echo "no Dutch set at $dutch: run scripts/run.sh" >&2; exit 2; }

# The corpus as bench/compare.sh makes it (and finds it made).
corpus=$build/bench-corpus
make_corpus "$dutch" "$copies" "$corpus"
megabytes=$(du -cm "$corpus"/WRD??.DOC | tail -1 | cut -f1)

# median_ms <args...>: the median wall time of $runs runs of lexikorn-cli.
median_ms() {
    local times=() start end
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        "$cli" "$@" >/dev/null
        end=$(date +%s%N)
        times+=($(((end - start) / 1000000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

# peak_kb <args...>: the peak resident memory of one run, in KB.
peak_kb() {
    /usr/bin/time -f %M "$cli" "$@" 2>&1 >/dev/null | tail -1
}

# One row: what is measured, its goal (a ratio), then the two argument lists
# split by "--vs--": the search without the new option, and with it.
row() {
    local what=$1 goal=$2 set=$3 name=$4
    shift 4
    local plain=() games=() seen=0
    for arg in "$@"; do
        if [ "$arg" = --vs-- ]; then seen=1; continue; fi
        if [ $seen = 0 ]; then plain+=("$arg"); else games+=("$arg"); fi
    done
    local a b ma mb
    a=$(median_ms search --base "$set" "${plain[@]}")
    b=$(median_ms search --base "$set" "${games[@]}")
    ma=$(peak_kb search --base "$set" "${plain[@]}")
    mb=$(peak_kb search --base "$set" "${games[@]}")
    local ratio verdict
    ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (a > 0 ? b / a : 1) }')
    verdict=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g ? "ja" : "NEE") }')
    printf '| %s | %s | `%s` | `%s` | %s | %s | %sx | %sx | %s | %s / %s |\n' "$what" "$name" \
        "${plain[*]}" "${games[*]}" "$a" "$b" "$ratio" "$goal" "$verdict" "$((ma / 1024))" \
        "$((mb / 1024))"
}

export LEXIKORN_THREADS=${LEXIKORN_THREADS:-}
echo "lexikorn-cli letter games, median of $runs runs; corpus $megabytes MB"
echo
echo "| what | set | without | with | ms without | ms with | ratio | goal | met | MB peak |"
echo "|---|---|---|---|---|---|---|---|---|---|"
all=(--max 100000000)
for set in "$dutch" "$corpus/WRD"; do
    name=Dutch
    [ "$set" = "$dutch" ] || name="corpus"
    # Anagram against the letters without the blank (the words that hold
    # them), and against a letter in the blank's place.
    for plain in AERNS AERNST; do
        row "Anagram, 1 blank (vs $plain)" 1.5 "$set" "$name" --type anagram "${all[@]}" "$plain" \
            --vs-- --type anagram "${all[@]}" 'AERNS?'
    done
    for plain in AERN AERNST; do
        row "Anagram, 2 blanks (vs $plain)" 3 "$set" "$name" --type anagram "${all[@]}" "$plain" \
            --vs-- --type anagram "${all[@]}" 'AERN??'
    done
    row "Subset, 1 blank" 1.5 "$set" "$name" --type subset "${all[@]}" RTSLNEA --vs-- \
        --type subset "${all[@]}" 'RTSLNE?'
    row "Subset, 2 blanks" 3 "$set" "$name" --type subset "${all[@]}" RTSLNEA --vs-- \
        --type subset "${all[@]}" 'RTSLN??'
    row "--score --max 100" 1.2 "$set" "$name" "${all[@]}" '*EN' --vs-- \
        --score wordfeud --max 100 '*EN'
    row "--score --max 100, Subset" 1.2 "$set" "$name" --type subset "${all[@]}" RTSLNEA \
        --vs-- --type subset --score scrabble --max 100 RTSLNEA
    row "--rack" 1.2 "$set" "$name" "${all[@]}" '?A??E' --vs-- "${all[@]}" --rack 'RTSLNE?' '?A??E'
    row "--rack, *" 1.2 "$set" "$name" "${all[@]}" '*EN' --vs-- "${all[@]}" --rack 'RTSLNE?' '*EN'
done
