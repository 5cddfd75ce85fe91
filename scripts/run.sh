#!/usr/bin/env bash
# Sets Lexikorn up on Debian 12 and starts it: installs what is missing, builds
# in build/, makes a Dutch and an English word-file set in data/, writes
# build/bin/lexikorn.ini naming them, gives the Dutch set the counts of
# frogdata's frequency lexicon (fetched once, when the network allows), then starts the window, or, without a
# display, shows two searches on the command line.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

ensure_packages "${BUILD_PACKAGES[@]}"

say "Building in $BUILD"
configure "$BUILD"
targets=(lexikorn-cli)
if grep -q '^LEXIKORN_BUILD_APP:BOOL=ON' "$BUILD/CMakeCache.txt"; then
    targets+=(lexikorn)
fi
cmake --build "$BUILD" -j "$JOBS" --target "${targets[@]}"

BIN="$BUILD/bin"
CLI="$BIN/lexikorn-cli"

# is_folded_set <base>: all 18 files are there, and the marker beside them says
# that they were made with the accents folded.
is_folded_set() {
    local base="$1" length
    [ -f "$base.folded" ] || return 1
    for length in 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19; do
        [ -f "$base$length.DOC" ] || return 1
    done
}

# make_set <word list> <base>: imports the list with the accents folded, as
# puzzles write words, unless that was done before. A set made before the
# folding (no marker) is made again, once.
make_set() {
    local list="$1" base="$2"
    if is_folded_set "$base"; then
        return
    fi
    say "Making the word files ${base}02.DOC to ${base}19.DOC from $list (accents folded)"
    rm -f "$base.folded"
    "$CLI" import --force --fold-accents "$list" "$base"
    printf 'lexikorn-cli import --fold-accents %s\n' "$list" >"$base.folded"
}
make_set /usr/share/dict/dutch "$ROOT/data/ned/WRD"
make_set /usr/share/dict/british-english "$ROOT/data/eng/WRD"

# The Dutch sets rank by use with the counts of frogdata's lexicon.
lexicon=$(fetch_frog_lexicon)
if [ -n "$lexicon" ]; then
    make_counts "$CLI" "$lexicon"
fi

say "Writing $BIN/lexikorn.ini"
cat >"$BIN/lexikorn.ini" <<INI
; Written by scripts/run.sh: the word-file sets of the buttons, in this order.
[bestand]
ned=$ROOT/data/ned/WRD
eng=$ROOT/data/eng/WRD
INI

if [ -x "$BIN/lexikorn" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    say "Starting Lexikorn"
    cd "$BIN"  # tips.txt lies beside the program
    exec ./lexikorn
fi

if [ -x "$BIN/lexikorn" ]; then
    say "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): the window cannot start."
else
    say "The window was not built; the command line works without it."
fi
say "A sample search instead: lexikorn-cli search HUIS"
cd "$BIN"
./lexikorn-cli search HUIS
say "lexikorn-cli search --lengths 8 '3+4'"
./lexikorn-cli search --lengths 8 '3+4'
