#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets Lexikorn up on Debian 12 and starts it: installs what is missing, builds
# in build/, makes the word-file sets of WORD_SETS (scripts/lib.sh) in data/
# (Dutch, English, Dutch without names, Dutch names, the Dutch words of letter
# games), gives the Dutch sets their
# clue files (from share/wordnet and wordnet-base) and the counts of frogdata's
# frequency lexicon (frogdata's own when installed, else fetched once, when the
# network allows), writes build/bin/lexikorn.ini naming them, then starts the
# window, or, without a display, shows two searches on the command line.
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

# The sets of WORD_SETS (scripts/lib.sh); the Dutch ones know what their words
# mean (--clue, "Omschrijving:") and rank by use with the counts of frogdata's
# lexicon.
make_data "$CLI" "$ROOT/data" "$(fetch_frog_lexicon)"

say "Writing $BIN/lexikorn.ini"
cat >"$BIN/lexikorn.ini" <<INI
; Written by scripts/run.sh: the word-file sets of the buttons, in this order.
[bestand]
$(made_sets "$ROOT/data" | while read -r name; do echo "$name=$ROOT/data/$name/WRD"; done)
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
