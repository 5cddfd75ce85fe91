#!/usr/bin/env bash
# Times searches with IJ in one square (--ij-square) against the same
# searches without it, side by side in one run, over a corpus of the Dutch
# set and its IJ sibling repeated --copies times. Goal: with the square at
# most 1.2 times the plain search.
#
# Usage: bench/ij_square.sh [--runs N] [--copies N]
#   BUILD_DIR  build folder with lexikorn-cli   (default: build)
#   DUTCH_BASE the Dutch word-file set          (default: data/ned/WRD)
# The corpus lies in $BUILD_DIR/bench-ij; the table goes to stdout.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac
dutch=${DUTCH_BASE:-$root/data/ned/WRD}
runs=10
copies=10
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --copies) copies=$2; shift 2 ;;
        *) echo "usage: $0 [--runs N] [--copies N]" >&2; exit 2 ;;
    esac
done

need_apt=()
command -v hyperfine >/dev/null || need_apt+=(hyperfine)
command -v python3 >/dev/null || need_apt+=(python3)
if [ ${#need_apt[@]} -gt 0 ]; then
    echo "Installing ${need_apt[*]}" >&2
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y "${need_apt[@]}"; else sudo apt-get install -y "${need_apt[@]}"; fi
fi

cli=$build/bin/lexikorn-cli
[ -x "$cli" ] || { echo "No $cli: build lexikorn-cli first" >&2; exit 2; }
if [ ! -e "${dutch}-IJ05.DOC" ]; then
    [ -r /usr/share/dict/dutch ] || { echo "No /usr/share/dict/dutch (package wdutch)" >&2; exit 2; }
    echo "Building the Dutch word-file set and its IJ sibling at $dutch" >&2
    "$cli" import --force --fold-accents /usr/share/dict/dutch "$dutch" >/dev/null
fi

corpus=$build/bench-ij
mkdir -p "$corpus"
stamp=$corpus/.copies
if [ "$(cat "$stamp" 2>/dev/null)" != "$copies $(stat -c %Y "${dutch}-IJ05.DOC")" ]; then
    echo "Building the corpus: the Dutch set and its sibling $copies times in $corpus" >&2
    rm -f "$corpus"/WRD*.DOC
    for n in $(seq -w 2 19); do
        for set in "" -IJ; do
            for _ in $(seq "$copies"); do cat "$dutch$set$n.DOC"; done >"$corpus/WRD$set$n.DOC"
        done
    done
    echo "$copies $(stat -c %Y "${dutch}-IJ05.DOC")" >"$stamp"
fi
base=$corpus/WRD

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# type:pattern pairs; each is timed without and with the square.
searches=(volgorde:'*HUIS' volgorde:'ALT?D' volgorde:'?*' volgorde:'*E*' volgorde:'[BKL]*{AEIOU}'
    anagram:'OPSTRA' subset:'BANANA' set:'ABN' frequentie:'2211' stapel:'AEIOU 3')

echo "Corpus: $(du -cm "$corpus"/WRD??.DOC | tail -1 | cut -f1) MB a set, $copies copies of $dutch"
echo "Machine: $(nproc) cores, shared; medians of $runs runs (hyperfine -N, one warm-up), output through a pipe"
echo
echo "| search | lines plain | lines IJ | plain ms | IJ ms | IJ / plain |"
echo "|---|---:|---:|---:|---:|---:|"
for search in "${searches[@]}"; do
    type=${search%%:*}
    pattern=${search#*:}
    plain=("$cli" search --max 100000000 --type "$type" --base "$base" "$pattern")
    square=("$cli" search --ij-square --max 100000000 --type "$type" --base "$base" "$pattern")
    plainLines=$("${plain[@]}" | tail -n 1)
    squareLines=$("${square[@]}" | tail -n 1)
    hyperfine -N -i --output=pipe --style none --warmup 1 --runs "$runs" \
        --export-json "$work/h.json" "$(printf '%q ' "${plain[@]}")" \
        "$(printf '%q ' "${square[@]}")" >/dev/null 2>&1
    python3 - "$work/h.json" "$type $pattern" "$plainLines" "$squareLines" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
a, b = r[0]["median"] * 1000, r[1]["median"] * 1000
print("| %s | %s | %s | %.1f | %.1f | %.2f |" % (sys.argv[2].replace("|", "\\|"), sys.argv[3], sys.argv[4], a, b, b / a))
PY
done
