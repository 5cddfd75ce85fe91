#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the word-file sets of scripts/lib.sh's WORD_SETS in FOLDER with the
# given lexikorn-cli, the Dutch ones with the counts of LEXICON when one is
# given, and writes FOLDER/lexikorn.sets: the names of the sets made, one a
# line, in the order of the settings file's [bestand]. The build runs it for
# the installed sets and the Debian package; it fetches nothing.
# Usage: make-data.sh LEXIKORN_CLI FOLDER [LEXICON]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

cli=$1 dir=$2 lexicon=${3:-}
mkdir -p "$dir"
make_data "$cli" "$dir" "$lexicon"
made_sets "$dir" >"$dir/lexikorn.sets"
