#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Multi-word anagrams of two builds of lexikorn-cli side by side, on the Dutch set:
#  ranked   hyperfine over `anagrams --rank --max 100 --words 3` for sixteen-letter
#           phrases, common letters and awkward ones, and the peak memory of the
#           new build for phrases of 12 to 21 letters;
#  hopeless user CPU time of searches that find no line or only a few (--words 3
#           and 4, each capped at 150 s);
#  same     the output of both builds for random phrases of two to four words of
#           the set, under several options: must be byte for byte the same.
# Usage: bench/anagrams_compare.sh OLD_CLI NEW_CLI [ranked|hopeless|same ...]
#   DUTCH_BASE as for compare.sh (default data/ned/WRD, which has a count file);
#   RUNS (default 10) hyperfine runs; PHRASES (default 120) random phrases, drawn
#   with SEED (default 3).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
base=${DUTCH_BASE:-$root/data/ned/WRD}
old=$1
new=$2
shift 2
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(ranked hopeless same)
runs=${RUNS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ranked() {
    local phrases=('nederlandse talen' 'rotterdamse haven' 'staatssecretaris' 'gemeenteraadslid'
        'sinterklaasavond' 'kruiswoordpuzzel' 'de tweede kamerlid' 'longkruid botters'
        'jukebox quizvraag' 'kwikzilverbadjes' 'bcdfghjklm aeiouy' 'snarzneelgacmtlh')
    local phrase letters
    for phrase in "${phrases[@]}"; do
        hyperfine -N --warmup 2 --runs "$runs" --style basic --export-markdown "$work/h.md" \
            -n old "$old anagrams --base $base --rank --max 100 --words 3 '$phrase'" \
            -n new "$new anagrams --base $base --rank --max 100 --words 3 '$phrase'" >/dev/null
        echo "### $phrase"
        tail -n 2 "$work/h.md"
    done
    echo
    echo "| letters | phrase | peak memory (new) |"
    echo "|---|---|---|"
    for phrase in 'taalgebieden' 'nederlandse taal' 'nederlandse talen' 'nederlandse taalgebied' \
        'de nederlandse taalunie'; do
        letters=$(printf '%s' "$phrase" | tr -d ' ' | wc -c)
        echo "| $letters | $phrase | $(/usr/bin/time -f %M "$new" anagrams --base "$base" --rank \
            --max 100 --words 3 "$phrase" 2>&1 >/dev/null | tail -n 1) kB |"
    done
}

# cpu CLI ARGS...: user CPU seconds and the status line.
cpu() {
    local cli=$1
    shift
    /usr/bin/time -f %U -o "$work/t" timeout 150 "$cli" anagrams --base "$base" "$@" \
        >"$work/o" 2>/dev/null || true
    printf '%s s (%s)' "$(tail -n 1 "$work/t")" "$(tail -n 1 "$work/o")"
}

hopeless() {
    local phrases=('bcdfghjklmnpqrstvwxz aeiou aeiou' 'bcdfghjklmnpqrstvwxz aeiouaeiouaeiou'
        'bcdfghklmnprstvwz aeiou aeiou' 'bcdfghjklmnpqrst aeiouy' 'zwijgplichtwet schrijfmachine'
        'kwikzilverbad jukebox' 'sfinxquiz vrachtwagen' 'pffftsjgrmbl aeiou')
    local phrase words
    echo "| phrase | words | old | new |"
    echo "|---|---|---|---|"
    for words in 3 4; do
        for phrase in "${phrases[@]}" 'bcdfghjklmnpqrstvwxz aeiou'; do
            echo "| $phrase | $words | $(cpu "$old" --words "$words" --max 1000 "$phrase") |" \
                "$(cpu "$new" --words "$words" --max 1000 "$phrase") |"
        done
    done
}

same() {
    # Random phrases from the set's own words of 3 to 9 letters (CR LF lines).
    cat "$base"0{3,4,5,6,7,8,9}.DOC | tr -d '\r' | grep -E '^[A-Z]+$' |
        awk -v n="${PHRASES:-120}" -v seed="${SEED:-3}" 'BEGIN { srand(seed) } { w[NR] = $0 }
            END { for (i = 0; i < n; ++i) { k = 2 + int(rand() * 3); line = "";
                  for (j = 0; j < k; ++j) line = line (j ? " " : "") w[1 + int(rand() * NR)];
                  print line } }' >"$work/phrases"
    local phrase enum first last opts n=0 differ=0
    while IFS= read -r phrase; do
        enum=$(for w in $phrase; do printf '%s,' ${#w}; done)
        first=${phrase%% *}
        last=${phrase##* }
        for opts in "--words 2" "--words 3 --max 3000" "--words 4 --max 300" \
            "--rank --words 3 --max 100" "--rank --words 2 --max 50" \
            "--words 3 --with $first --max 2000" "--words 4 --with $last --max 500" \
            "--words 3 --min-length 4 --max 2000" "--keep-ij --words 3 --max 1000" \
            "--ij-square --words 3 --max 1000" "--enumeration ${enum%,} --max 1000"; do
            n=$((n + 1))
            # shellcheck disable=SC2086
            if ! cmp -s <(timeout 150 "$old" anagrams --base "$base" $opts "$phrase" 2>&1) \
                <(timeout 150 "$new" anagrams --base "$base" $opts "$phrase" 2>&1); then
                echo "differ: anagrams $opts '$phrase'"
                differ=$((differ + 1))
            fi
        done
    done <"$work/phrases"
    echo "$n searches compared, $differ differ"
}

for part in "${parts[@]}"; do
    echo "## $part"
    "$part"
done
