#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The cost of ranking by use, against its goals, side by side in one run:
#  - a ranked search against the same search unranked, every fitting line,
#    piped through a sort (goal: at most 1.10 times), on the Dutch set, for
#    searches of few and of many lines, with --max 100 and without a maximum;
#  - what loading the count file adds to a search (a pattern that fits
#    nothing, with and without --rank; goal: at most 20 ms);
#  - ranked top 100 on the corpus of compare.sh (the Dutch set 20 times,
#    about 105 MB) against the unranked search listing every fitting line
#    (goal: at most 1.5 times), and against the unranked first 100 lines;
#  - ranked multi-word anagrams (best 100 lines of up to 3 words) and their
#    peak memory for phrases of 12, 16 and 20 letters.
# Each figure is a mean over --runs runs of the process's wall time and its
# processor time (task-clock: user and system, every thread), read by perf
# stat; the commands of a row run in turns. "search + sort" adds the costs
# of the unranked search and of `lexikorn-cli sort` over its output.
#
# Usage: bench/rank_bench.sh [--runs N] [LEXICON]
#   BUILD_DIR, DUTCH_BASE as for compare.sh; LEXICON makes the corpus's
#   counts when it has none.
#   BASELINE_CLI: another lexikorn-cli measured in the same runs (rows
#   marked "base"), on BASELINE_DUTCH_BASE and BASELINE_CORPUS_BASE (default
#   the same sets; a set whose count file the other program cannot read
#   measures that program unranked).
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
base=${DUTCH_BASE:-$root/data/ned/WRD}
cli=$build/bin/lexikorn-cli
runs=20
if [ "${1:-}" = --runs ]; then runs=$2; shift 2; fi
lexicon=${1:-}
other=${BASELINE_CLI:-}
other_base=${BASELINE_DUTCH_BASE:-$base}
corpus=$build/bench-corpus
other_corpus=${BASELINE_CORPUS_BASE:-$corpus/WRD}
all=2147483647

command -v perf >/dev/null || {
    echo "rank_bench.sh needs perf (apt-get install linux-perf)" >&2
    exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# once INPUT CMD...: "WALL CPU" in milliseconds of one run of CMD, stdin
# from INPUT.
once() {
    local input=$1
    shift
    perf stat --no-big-num "$@" <"$input" >/dev/null 2>"$work/stat" || true
    awk '/task-clock/ { cpu = $1 } /seconds time elapsed/ { wall = $1 * 1000 }
         END { printf "%.3f %.3f\n", wall, cpu }' "$work/stat"
}
# costs RECIPE...: each RECIPE a file holding one command per line (run in turn,
# their costs added: "search + sort"); prints "WALL CPU" per RECIPE, means of
# `runs` rounds in which every RECIPE runs once. A line "< FILE" before a
# command gives it stdin.
costs() {
    local round recipe input line recipes=("$@")
    for ((round = 0; round < runs + 1; ++round)); do
        for recipe in "${recipes[@]}"; do
            input=/dev/null
            while IFS= read -r line; do
                if [[ $line == "< "* ]]; then
                    input=${line#< }
                    continue
                fi
                local command
                eval "command=($line)"
                # The first round warms the caches and is not counted.
                if [ "$round" -gt 0 ]; then
                    echo "$recipe $(once "$input" "${command[@]}")"
                else
                    once "$input" "${command[@]}" >/dev/null
                fi
                input=/dev/null
            done <"$recipe"
        done
    done | awk '{ wall[$1] += $2; cpu[$1] += $3 } END { for (s in wall) print s, wall[s], cpu[s] }' |
        awk -v runs="$runs" '{ printf "%s %.1f %.1f\n", $1, $2 / runs, $3 / runs }' >"$work/costs"
    for recipe in "$@"; do
        awk -v s="$recipe" '$1 == s { print $2, $3 }' "$work/costs"
    done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# row LABEL RECIPE... (unranked, ranked, and the baseline's two): table rows.
row() {
    local label=$1 results
    shift
    mapfile -t results < <(costs "$@")
    local u=(${results[0]}) r=(${results[1]})
    echo "| $label | ${u[0]} / ${u[1]} | ${r[0]} / ${r[1]} | $(ratio "${r[0]}" "${u[0]}") / $(ratio "${r[1]}" "${u[1]}") |"
    if [ ${#results[@]} -eq 4 ]; then
        u=(${results[2]}) r=(${results[3]})
        echo "| base: $label | ${u[0]} / ${u[1]} | ${r[0]} / ${r[1]} | $(ratio "${r[0]}" "${u[0]}") / $(ratio "${r[1]}" "${u[1]}") |"
    fi
}
# recipe NAME LINE...: writes a RECIPE file, prints its name.
recipe() {
    local name=$work/$1
    shift
    printf '%s\n' "$@" >"$name"
    echo "$name"
}
# The unranked search of every line and the sort of its lines: PROGRAM BASE SEARCH.
sorted_recipe() {
    local out=$work/list-$RANDOM
    eval "$(printf '%q' "$1") search --base $(printf '%q' "$2") --max $all $3" >"$out" 2>/dev/null || true
    recipe "sorted-$RANDOM" "$(printf '%q' "$1") search --base $(printf '%q' "$2") --max $all $3" "< $out" "$(printf '%q' "$1") sort"
}
ranked_recipe() { recipe "ranked-$RANDOM" "$(printf '%q' "$1") search --base $(printf '%q' "$2") --rank $3"; }
plain_recipe() { recipe "plain-$RANDOM" "$(printf '%q' "$1") search --base $(printf '%q' "$2") $3"; }

echo "| measure | unranked: wall / cpu ms | ranked: wall / cpu ms | ratio: wall / cpu |"
echo "|---|---|---|---|"
searches=("'?A?E?'" "'*ING'" "'*E*'" "--type anagram OPSTRA" "--type subset NEDERLAND")
for search in "${searches[@]}"; do
    for max in 100 "$all"; do
        shown="--max $max"
        [ "$max" != "$all" ] || shown="no maximum"
        recipes=("$(sorted_recipe "$cli" "$base" "$search")" "$(ranked_recipe "$cli" "$base" "--max $max $search")")
        if [ -n "$other" ]; then
            recipes+=("$(sorted_recipe "$other" "$other_base" "$search")"
                "$(ranked_recipe "$other" "$other_base" "--max $max $search")")
        fi
        row "Dutch set, $search, $shown: search + sort vs --rank" "${recipes[@]}"
    done
done

recipes=("$(plain_recipe "$cli" "$base" "--lengths 5 QQQQQ")" "$(ranked_recipe "$cli" "$base" "--lengths 5 QQQQQ")")
if [ -n "$other" ]; then
    recipes+=("$(plain_recipe "$other" "$other_base" "--lengths 5 QQQQQ")"
        "$(ranked_recipe "$other" "$other_base" "--lengths 5 QQQQQ")")
fi
row "loading the count file (QQQQQ, fits nothing)" "${recipes[@]}"

if [ -f "${corpus}/WRD05.DOC" ]; then
    if [ ! -f "${corpus}/WRDTEL.DAT" ] && [ -n "$lexicon" ]; then
        "$cli" counts "$lexicon" "$corpus/WRD" >/dev/null
    fi
    if [ -f "${corpus}/WRDTEL.DAT" ]; then
        for pattern in "'?A?E?'" "'*ING'" "'*E*'" "'?*'"; do
            recipes=("$(plain_recipe "$cli" "$corpus/WRD" "--max $all $pattern")"
                "$(ranked_recipe "$cli" "$corpus/WRD" "--max 100 $pattern")")
            if [ -n "$other" ]; then
                recipes+=("$(plain_recipe "$other" "$other_corpus" "--max $all $pattern")"
                    "$(ranked_recipe "$other" "$other_corpus" "--max 100 $pattern")")
            fi
            row "corpus, $pattern: every line vs ranked top 100" "${recipes[@]}"
        done
    fi
fi

for phrase in 'taalgebieden' 'nederlandse talen' 'nederlandse taalgebied'; do
    letters=$(printf '%s' "$phrase" | tr -d ' ' | wc -c)
    mapfile -t results < <(costs "$(recipe "anagrams-$letters" "$(printf '%q' "$cli") anagrams --base $(printf '%q' "$base") --words 3 --max 100 --rank '$phrase'")")
    r=(${results[0]})
    rss=$(/usr/bin/time -f %M "$cli" anagrams --base "$base" --words 3 --max 100 --rank "$phrase" 2>&1 >/dev/null | tail -1)
    echo "| anagrams --rank --max 100, $letters letters | | ${r[0]} / ${r[1]}, $rss kB peak | |"
done
