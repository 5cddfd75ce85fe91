#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets Lexikorn up on Debian 12 and starts it: installs what is missing, builds
# in build/, makes five word-file sets in data/ (Dutch, English, Dutch without
# names, Dutch names, the Dutch words of letter games), writes
# build/bin/lexikorn.ini naming them, gives the Dutch sets their clue files
# (from share/wordnet and wordnet-base) and the counts of frogdata's frequency
# lexicon (fetched once, when the network allows), then starts the window, or,
# without a display, shows two searches on the command line.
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

# is_made_set <base> <marker text>: all 18 files and those of the set's IJ
# sibling (<base>-IJ02.DOC ...) are there, and the marker beside them says
# that they were made by this very import.
is_made_set() {
    local base="$1" marker="$2" length
    [ -f "$base.folded" ] && [ "$(cat "$base.folded")" = "$marker" ] || return 1
    for length in 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19; do
        [ -f "$base$length.DOC" ] && [ -f "$base-IJ$length.DOC" ] || return 1
    done
}

# make_set <word list> <base> [import options]: imports the list with the
# accents folded, as puzzles write words, unless that was done before. A set
# made otherwise before (no marker, other options, no IJ sibling) is made
# again, once.
make_set() {
    local list="$1" base="$2"
    shift 2
    local marker="lexikorn-cli import --fold-accents${*:+ $*} $list"
    if is_made_set "$base" "$marker"; then
        return
    fi
    say "Making the word files ${base}02.DOC to ${base}19.DOC from $list (accents folded${*:+, $*})"
    rm -f "$base.folded"
    "$CLI" import --force --fold-accents "$@" "$list" "$base"
    printf '%s\n' "$marker" >"$base.folded"
}
make_set /usr/share/dict/dutch "$ROOT/data/ned/WRD"
make_set /usr/share/dict/british-english "$ROOT/data/eng/WRD"
make_set /usr/share/dict/dutch "$ROOT/data/woorden/WRD" --without-names
make_set /usr/share/dict/dutch "$ROOT/data/namen/WRD" --names-only
make_set /usr/share/dict/dutch "$ROOT/data/spel/WRD" --game

# The Dutch sets know what their words mean (--clue, "Omschrijving:").
make_clues "$CLI"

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
woorden=$ROOT/data/woorden/WRD
namen=$ROOT/data/namen/WRD
spel=$ROOT/data/spel/WRD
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
