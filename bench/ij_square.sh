#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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

# type:pattern pairs; each is timed without and with the square.
searches=(volgorde:'*HUIS' volgorde:'ALT?D' volgorde:'?*' volgorde:'*E*' volgorde:'[BKL]*{AEIOU}'
    anagram:'OPSTRA' subset:'BANANA' set:'ABN' frequentie:'2211' stapel:'AEIOU 3')

echo "Corpus: $(du -cm "$corpus"/WRD??.DOC | tail -1 | cut -f1) MB a set, $copies copies of $dutch"
echo "Machine: $(nproc) cores, shared; medians of $runs runs, plain and IJ taken in turns, output through a pipe"
echo
echo "| search | lines plain | lines IJ | plain ms | IJ ms | IJ / plain |"
echo "|---|---:|---:|---:|---:|---:|"
# The two commands run in turns, so that a machine that slows down meanwhile
# slows both alike.
python3 - "$cli" "$base" "$runs" "${searches[@]}" <<'PY'
import statistics, subprocess, sys, time
cli, base, runs, searches = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
def command(square, kind, pattern):
    return [cli, "search"] + (["--ij-square"] if square else []) + [
        "--max", "100000000", "--type", kind, "--base", base, pattern]
def timed(args):
    start = time.perf_counter()
    with subprocess.Popen(args, stdout=subprocess.PIPE) as p:
        last = b""
        for line in p.stdout:
            last = line
    return (time.perf_counter() - start) * 1000, last.decode().strip()
for search in searches:
    kind, pattern = search.split(":", 1)
    times = {False: [], True: []}
    lines = {}
    for run in range(runs + 1):
        for square in ((False, True) if run % 2 == 0 else (True, False)):
            ms, last = timed(command(square, kind, pattern))
            lines[square] = last
            if run > 0:  # the first is a warm-up
                times[square].append(ms)
    a, b = statistics.median(times[False]), statistics.median(times[True])
    print("| %s %s | %s | %s | %.1f | %.1f | %.2f |" % (kind, pattern.replace("|", "\\|"),
          lines[False], lines[True], a, b, b / a))
PY
