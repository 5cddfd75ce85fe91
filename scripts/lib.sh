# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash disable=SC2034
# Shared by run.sh and test.sh: Debian packages and the build folder.
# Sourced, not run.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${LEXIKORN_BUILD_DIR:-$ROOT/build}"
JOBS="${LEXIKORN_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# What building the programs and the word-file sets needs; Qt's Dutch
# translation gives the standard dialogs their Dutch texts; WordNet's data
# (wordnet-base) gives the Dutch sets' clue files their relations.
BUILD_PACKAGES=(build-essential cmake g++ libgtest-dev libbenchmark-dev qt6-base-dev
    qt6-base-dev-tools libgl-dev wdutch wbritish qt6-translations-l10n wordnet-base)

# What building the Debian package needs beyond BUILD_PACKAGES: debhelper and
# the build dependencies of debian/control that the programs do not need
# (frogdata's lexicon gives the packaged Dutch sets their counts).
PACKAGE_PACKAGES=(dpkg-dev debhelper fakeroot file frogdata)

# What the tests of the installed tree use: the validators of the menu entry
# and the AppStream metadata, man to render the manual pages, bash completion,
# and lintian, which checks the packages as Debian would.
INSTALL_TEST_PACKAGES=(desktop-file-utils appstream appstream-util man-db bash-completion lintian
    "${PACKAGE_PACKAGES[@]}")

say() { printf '==> %s\n' "$*"; }

# Runs a command as root: directly when we are root, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "Nodig als root (en sudo ontbreekt): $*" >&2
        exit 1
    fi
}

# Installs those of the given packages that are not installed yet; the package
# lists are refreshed only when something has to be installed.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    say "Installing ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

# The CMake options that give a release build Debian's hardening flags
# (dpkg-buildflags with every hardening feature), one option per word: the
# preprocessor and compiler flags together, the linker flags for programs.
release_flags() {
    local cxx ld
    cxx="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS) $(
        DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)"
    ld="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"
    printf '%s\n' "-DCMAKE_CXX_FLAGS=$cxx" "-DCMAKE_EXE_LINKER_FLAGS=$ld"
}

# configure <build folder> [cmake options...]
configure() {
    local dir="$1"
    shift
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

# The frequency lexicon that gives the Dutch word-file sets their counts: one
# file of Debian's frogdata package (GPL-3+; 32 MB to fetch, 245 MB installed).
# Where frogdata is installed (a package build depends on it), the lexicon is
# read from there; else it is fetched once and cached beside the build
# (LEXIKORN_CACHE_DIR moves the cache).
CACHE="${LEXIKORN_CACHE_DIR:-$ROOT/cache}"
FROG_LEXICON_MEMBER=./usr/share/frog/nld/Frog.mbt.1.0.lex

# fetch_frog_lexicon: prints the path of the lexicon: frogdata's own when it is
# installed, else one fetched once with apt-get download; prints nothing
# (after saying why) when it cannot be had, for instance without network: the
# sets then work unranked.
fetch_frog_lexicon() {
    local lexicon="$CACHE/frogdata/Frog.mbt.1.0.lex" work
    if [ -s "${FROG_LEXICON_MEMBER#.}" ]; then
        echo "${FROG_LEXICON_MEMBER#.}"
        return 0
    fi
    if [ -s "$lexicon" ]; then
        echo "$lexicon"
        return 0
    fi
    mkdir -p "$CACHE/frogdata"
    work=$(mktemp -d "$CACHE/frogdata/fetch.XXXXXX")
    if (cd "$work" && apt-get download frogdata >/dev/null 2>&1) &&
        dpkg-deb --fsys-tarfile "$work"/frogdata_*.deb | tar -x -C "$work" "$FROG_LEXICON_MEMBER" &&
        [ -s "$work/$FROG_LEXICON_MEMBER" ]; then
        mv "$work/$FROG_LEXICON_MEMBER" "$lexicon"
        rm -rf "$work"
        say "Fetched the frequency lexicon of frogdata into $lexicon" >&2
        echo "$lexicon"
        return 0
    fi
    rm -rf "$work"
    say "frogdata could not be fetched (no network or no package lists?): the word lists work unranked, without counts" >&2
    return 0
}

# The word-file sets, one line each in the order of the window's buttons (the
# settings file's [bestand]): "name|word list|import options"; spel holds the
# words a Dutch letter game takes (import --game). run.sh makes
# them in data/, the build (dist/CMakeLists.txt, through make-data.sh) in its
# own folder for the installation and the Debian package: a set added here is
# made, installed and packaged with the others.
WORD_SETS=(
    "ned|/usr/share/dict/dutch|"
    "eng|/usr/share/dict/british-english|"
    "woorden|/usr/share/dict/dutch|--without-names"
    "namen|/usr/share/dict/dutch|--names-only"
    "spel|/usr/share/dict/dutch|--game")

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

# make_set <lexikorn-cli> <word list> <base> [import options]: imports the list
# with the accents folded, as puzzles write words, unless that was done
# before. A set made otherwise before (no marker, other options, no IJ
# sibling) is made again, once.
make_set() {
    local cli="$1" list="$2" base="$3"
    shift 3
    local marker="lexikorn-cli import --fold-accents${*:+ $*} $list"
    if is_made_set "$base" "$marker"; then
        return
    fi
    say "Making the word files ${base}02.DOC to ${base}19.DOC from $list (accents folded${*:+, $*})"
    rm -f "$base.folded"
    "$cli" import --force --fold-accents "$@" "$list" "$base"
    printf '%s\n' "$marker" >"$base.folded"
}

# made_sets <folder>: the names of the sets made in <folder>, one a line, in
# the order of WORD_SETS.
made_sets() {
    local dir="$1" entry name
    for entry in "${WORD_SETS[@]}"; do
        name=${entry%%|*}
        if [ -f "$dir/$name/WRD.folded" ]; then
            echo "$name"
        fi
    done
}

# make_data <lexikorn-cli> <folder> [lexicon]: makes every set of WORD_SETS
# whose word list is there in <folder>/<name>/, the clue files of the Dutch
# ones and, with a lexicon, their counts.
make_data() {
    local cli="$1" dir="$2" lexicon="${3:-}" entry name list options
    for entry in "${WORD_SETS[@]}"; do
        IFS='|' read -r name list options <<<"$entry"
        if [ ! -f "$list" ]; then
            say "No $list: no '$name' word-file set"
            continue
        fi
        # shellcheck disable=SC2086 # the options are words
        make_set "$cli" "$list" "$dir/$name/WRD" $options
    done
    make_clues "$cli" "$dir"
    if [ -n "$lexicon" ]; then
        make_counts "$cli" "$lexicon" "$dir"
    fi
}

# dutch_sets <folder>: the bases of the Dutch word-file sets made in <folder>;
# each carries counts when the lexicon is there. A new Dutch set is added here
# and gets its counts with the others.
dutch_sets() {
    local dir="$1" name
    for name in ned woorden namen spel; do
        if [ -f "$dir/$name/WRD.folded" ]; then
            echo "$dir/$name/WRD"
        fi
    done
}

# count_is_current <base>: the count file is there, of the present version
# (older ones are still read, but hold file times, which a reproducible build
# may not, and load slower), and newer than every word file.
count_is_current() {
    local base="$1" length
    [ -f "${base}TEL.DAT" ] || return 1
    [ "$(head -c 20 "${base}TEL.DAT")" = "LEXIKORN-TELLINGEN 3" ] || return 1
    for length in 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19; do
        [ ! -f "$base$length.DOC" ] || [ "${base}TEL.DAT" -nt "$base$length.DOC" ] || return 1
    done
}

# make_counts <lexikorn-cli> <lexicon> <folder>: gives each Dutch set made in
# <folder> its count file, unless it has a current one.
make_counts() {
    local cli="$1" lexicon="$2" dir="$3" base
    while read -r base; do
        if count_is_current "$base"; then
            continue
        fi
        say "Counting the words of $base from $lexicon"
        "$cli" counts "$lexicon" "$base" || say "No counts for $base: it works unranked"
    done < <(dutch_sets "$dir")
}

# clues_are_current <base>: the clue file is there, of the present version,
# and newer than every word file and the wordnet tables it is made from.
clues_are_current() {
    local base="$1" length source
    [ -f "${base}OMS.DAT" ] || return 1
    [ "$(head -c 25 "${base}OMS.DAT")" = "LEXIKORN-OMSCHRIJVINGEN 1" ] || return 1
    for length in 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19; do
        [ ! -f "$base$length.DOC" ] || [ "${base}OMS.DAT" -nt "$base$length.DOC" ] || return 1
    done
    for source in "$ROOT"/share/wordnet/*.tab /usr/share/wordnet/data.noun; do
        [ "${base}OMS.DAT" -nt "$source" ] || return 1
    done
}

# make_clues <lexikorn-cli> <folder>: gives each Dutch set made in <folder> its
# clue file (the meanings behind --clue and the window's "Omschrijving:") from
# the project's Dutch wordnet tables and wordnet-base, unless it has a current
# one. The names come from the names-only set.
make_clues() {
    local cli="$1" dir="$2" base names="$2/namen/WRD"
    if [ ! -f /usr/share/wordnet/data.noun ]; then
        say "No /usr/share/wordnet (wordnet-base): the word lists work without clues"
        return 0
    fi
    while read -r base; do
        if clues_are_current "$base"; then
            continue
        fi
        say "Making the clue file of $base"
        "$cli" clues --omw "$ROOT/share/wordnet" --wordnet /usr/share/wordnet --names "$names" "$base" ||
            say "No clues for $base: it works without them"
    done < <(dutch_sets "$dir")
}
