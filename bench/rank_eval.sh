#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How much ranking by use helps a solver: hides two thirds of the letters of
# known answers, searches the pattern over the Dutch set with and without
# --rank, and reports the answer's median place in the list and how often it
# is among the first ten.
#
# Usage: bench/rank_eval.sh [ANSWERS]
#   ANSWERS    a file of answers, one a line (default: drawn from the set, see below)
#   BUILD_DIR  build folder with lexikorn-cli (default: build)
#   DUTCH_BASE the Dutch set with its count file (default: data/ned/WRD)
# Without ANSWERS, 400 answers of 4 to 8 letters are drawn (fixed seed) from
# the set's words that have a count, in two ways: evenly over those words
# ("uniform", where rare inflections weigh as much as everyday words) and in
# proportion to their count ("by use", closer to the words a puzzle maker
# picks). Both are words the corpus knows, which flatters ranking: a real
# answer list also holds words without a count.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
base=${DUTCH_BASE:-$root/data/ned/WRD}
cli=$build/bin/lexikorn-cli
counts=${base}TEL.DAT
[ -f "$counts" ] || { echo "no $counts: make it with lexikorn-cli counts" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Draws 400 answers of 4 to 8 letters from the count file; $1: uniform or use.
draw() {
    awk -F'\t' -v mode="$1" 'NR > 20 && $1 ~ /^[A-Z]+$/ && length($1) >= 4 && length($1) <= 8 {
        words[++n] = $1; weight[n] = (mode == "use") ? $2 : 1; total += weight[n]
    } END {
        srand(20)
        for (k = 0; k < 400; ++k) {
            r = rand() * total; sum = 0
            for (i = 1; i <= n; ++i) { sum += weight[i]; if (sum >= r) break }
            if (i > n) i = n
            print words[i]
        }
    }' "$counts"
}

# Blanks two thirds of the letters (rounded down), at places fixed by the seed.
blank() {
    awk 'BEGIN { srand(7) } {
        w = $0; n = length(w); hide = int(2 * n / 3); out = w
        for (k = 0; k < hide; ) { p = int(rand() * n) + 1
            if (substr(out, p, 1) != "?") { out = substr(out, 1, p - 1) "?" substr(out, p + 1); ++k } }
        print w " " out
    }'
}

# The answer's place (1 up) in the list of $2 for pattern $3; 15001 when absent.
place() {
    local answer=$1 rank=$2 pattern=$3 n=${#1}
    "$cli" search --base "$base" --lengths "$n" --max 15000 $rank "$pattern" 2>/dev/null |
        awk -v a="$answer" '$0 == a { print NR; found = 1; exit } END { if (!found) print 15001 }'
}

report() {
    local name=$1 file=$2
    while read -r answer pattern; do
        printf '%s %s\n' "$(place "$answer" "" "$pattern")" "$(place "$answer" --rank "$pattern")"
    done <"$file" >"$work/places"
    local n mu mr tu tr
    n=$(wc -l <"$work/places")
    median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
    mu=$(cut -d' ' -f1 "$work/places" | median)
    mr=$(cut -d' ' -f2 "$work/places" | median)
    tu=$(awk '$1 <= 10 { ++t } END { printf "%.0f", 100 * t / NR }' "$work/places")
    tr=$(awk '$2 <= 10 { ++t } END { printf "%.0f", 100 * t / NR }' "$work/places")
    echo "| $name | $n | $mu | $mr | $tu% | $tr% |"
}

echo "| answers | n | median place unranked | median place ranked | top 10 unranked | top 10 ranked |"
echo "|---|---|---|---|---|---|"
if [ $# -gt 0 ]; then
    tr '[:lower:]' '[:upper:]' <"$1" | blank >"$work/given"
    report "$(basename "$1")" "$work/given"
else
    draw uniform | blank >"$work/uniform"
    report "uniform over counted words" "$work/uniform"
    draw use | blank >"$work/use"
    report "drawn by use" "$work/use"
fi
