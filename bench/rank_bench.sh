#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The cost of ranking by use, side by side in one run (medians of --runs):
#  - a ranked search against the same search unranked piped through a sort,
#    on the Dutch set;
#  - ranked top-100 against the unranked search listing every fitting word,
#    on the corpus of compare.sh (the Dutch set 20 times, about 105 MB);
#  - what loading the count file adds to a search (a pattern that fits
#    nothing, with and without --rank);
#  - ranked multi-word anagrams (best 100 lines of up to 3 words) and their
#    peak memory for phrases of 12, 16 and 20 letters.
# Usage: bench/rank_bench.sh [--runs N] [LEXICON]
#   BUILD_DIR, DUTCH_BASE as for compare.sh; LEXICON makes the corpus's counts.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
base=${DUTCH_BASE:-$root/data/ned/WRD}
cli=$build/bin/lexikorn-cli
runs=5
if [ "${1:-}" = --runs ]; then runs=$2; shift 2; fi
lexicon=${1:-}

# median_ms CMD...: the median wall time of `runs` runs, in milliseconds.
median_ms() {
    local i start end
    for ((i = 0; i < runs; ++i)); do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        echo $(((end - start) / 1000000))
    done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
unranked_sorted() { "$cli" search --base "$1" --max 2147483647 "$2" | "$cli" sort; }
ranked_all() { "$cli" search --base "$1" --max 2147483647 --rank "$2"; }

echo "| measure | unranked | ranked | ratio |"
echo "|---|---|---|---|"
for pattern in '?A?E?' '*ING' 'B*'; do
    u=$(median_ms unranked_sorted "$base" "$pattern")
    r=$(median_ms ranked_all "$base" "$pattern")
    echo "| Dutch set, $pattern, every line: search + sort vs --rank | $u ms | $r ms | $(awk -v a="$r" -v b="$u" 'BEGIN { printf "%.2f", a / b }') |"
done

corpus=$build/bench-corpus
if [ -f "${corpus}/WRD05.DOC" ] && [ -n "$lexicon" ]; then
    [ -f "${corpus}/WRDTEL.DAT" ] || "$cli" counts "$lexicon" "$corpus/WRD" >/dev/null
    for pattern in '?A?E?' '*ING' '*'; do
        u=$(median_ms "$cli" search --base "$corpus/WRD" --max 2147483647 "$pattern")
        r=$(median_ms "$cli" search --base "$corpus/WRD" --max 100 --rank "$pattern")
        echo "| corpus, $pattern: every line vs ranked top 100 | $u ms | $r ms | $(awk -v a="$r" -v b="$u" 'BEGIN { printf "%.2f", a / b }') |"
    done
fi

u=$(median_ms "$cli" search --base "$base" --lengths 5 QQQQQ)
r=$(median_ms "$cli" search --base "$base" --lengths 5 --rank QQQQQ)
echo "| loading the count file (QQQQQ, fits nothing) | $u ms | $r ms | +$((r - u)) ms |"

for phrase in 'taalgebieden' 'nederlandse talen' 'nederlandse taalgebied'; do
    letters=$(printf '%s' "$phrase" | tr -d ' ' | wc -c)
    r=$(median_ms "$cli" anagrams --base "$base" --words 3 --max 100 --rank "$phrase")
    rss=$(/usr/bin/time -f %M "$cli" anagrams --base "$base" --words 3 --max 100 --rank "$phrase" 2>&1 >/dev/null | tail -1)
    echo "| anagrams --rank --max 100, $letters letters | | $r ms, $rss kB peak | |"
done
