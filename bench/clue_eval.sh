#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# From clue to answer: over real Dutch clue/answer pairs (bench/clue_pairs.tsv,
# each with the page it comes from), how often the answer is among the words
# the clue file relates to the clue on the length alone, in the first ten lines
# and in first place with a third of its letters known, against the list ranked
# by use alone; and what each step of the look-up adds (cumulative rows). Then
# the cost: search --clue against the same search --rank, the clue file's
# loading included, and the peak memory of both.
#
# Usage: bench/clue_eval.sh [PAIRS]
#   PAIRS      CLUE<TAB>ANSWER<TAB>SOURCE lines (default: bench/clue_pairs.tsv)
#   BUILD_DIR  build folder with lexikorn-cli and lexikorn_clue_eval (default: build,
#              configured with -DLEXIKORN_BUILD_BENCH=ON)
#   DUTCH_BASE the Dutch set with its count and clue files (default: data/ned/WRD)
#   ROUNDS     timed runs of each search (default: 5)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
pairs=${1:-$root/bench/clue_pairs.tsv}
build=${BUILD_DIR:-$root/build}
base=${DUTCH_BASE:-$root/data/ned/WRD}
rounds=${ROUNDS:-5}
cli=$build/bin/lexikorn-cli
eval=$build/bin/lexikorn_clue_eval
for file in "$cli" "$eval" "${base}OMS.DAT" "${base}TEL.DAT"; do
    [ -e "$file" ] || { echo "no $file (scripts/run.sh makes the sets and their files)" >&2; exit 2; }
done

echo "== Answers (set ${base})"
"$eval" "$base" "$pairs"
echo
echo "Sources:"
grep -v '^#' "$pairs" | cut -f3 | sort | uniq -c | sort -rn

# The answer with a third of its letters known: places 1, 4, 7, ... shown.
third() {
    awk -v word="$1" 'BEGIN { n = length(word); for (i = 1; i <= n; ++i)
        printf "%s", ((i - 1) % 3 == 0) ? toupper(substr(word, i, 1)) : "?"; print "" }'
}
now() { date +%s%N; }

echo
echo "== Time: search --clue against search --rank, $rounds runs each, the same pattern"
ranked=0
clued=0
searches=0
while IFS=$'\t' read -r clue answer _; do
    case "$clue" in '#'* | '') continue ;; esac
    pattern=$(third "$answer")
    for ((round = 0; round < rounds; ++round)); do
        start=$(now)
        "$cli" search --base "$base" --rank --max 10 "$pattern" >/dev/null
        middle=$(now)
        "$cli" search --base "$base" --clue "$clue" --max 10 "$pattern" >/dev/null
        end=$(now)
        ranked=$((ranked + middle - start))
        clued=$((clued + end - middle))
        searches=$((searches + 1))
    done
done <"$pairs"
awk -v r="$ranked" -v c="$clued" -v n="$searches" 'BEGIN {
    printf "search --rank: %.1f ms, search --clue: %.1f ms, difference %+.1f ms (mean of %d each)\n",
        r / n / 1e6, c / n / 1e6, (c - r) / n / 1e6, n }'

if [ -x /usr/bin/time ]; then
    read -r clue answer _ < <(grep -v '^#' "$pairs" | head -n 1)
    pattern=$(third "$answer")
    peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
    echo "peak memory (kB): search --rank $(peak "$cli" search --base "$base" --rank --max 10 "$pattern")," \
        "search --clue $(peak "$cli" search --base "$base" --clue "$clue" --max 10 "$pattern")"
fi
