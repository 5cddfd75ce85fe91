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

# What building the Debian package needs (dpkg-shlibdeps computes its Depends).
PACKAGE_PACKAGES=(dpkg-dev file)

# What the tests of the installed tree use: the validators of the menu entry
# and the AppStream metadata, man to render the manual pages, bash completion,
# and lintian, which checks the packages as Debian would.
INSTALL_TEST_PACKAGES=(desktop-file-utils appstream man-db bash-completion lintian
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
# file of Debian's frogdata package (GPL-3+; 32 MB to fetch, 245 MB installed,
# so it is fetched, not installed). Cached beside the build; LEXIKORN_CACHE_DIR
# moves the cache.
CACHE="${LEXIKORN_CACHE_DIR:-$ROOT/cache}"
FROG_LEXICON_MEMBER=./usr/share/frog/nld/Frog.mbt.1.0.lex

# fetch_frog_lexicon: prints the path of the lexicon, fetching it once with
# apt-get download; prints nothing (after saying why) when it cannot be had,
# for instance without network: the sets then work unranked.
fetch_frog_lexicon() {
    local lexicon="$CACHE/frogdata/Frog.mbt.1.0.lex" work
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

# The Dutch word-file sets: each carries counts when the lexicon is there.
# A new Dutch set is added here and gets its counts with the others.
dutch_sets() {
    echo "$ROOT/data/ned/WRD"
    echo "$ROOT/data/woorden/WRD"
    echo "$ROOT/data/namen/WRD"
    echo "$ROOT/data/spel/WRD"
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

# make_counts <lexicon-cli> <lexicon>: gives each Dutch set its count file,
# unless it has a current one.
make_counts() {
    local cli="$1" lexicon="$2" base
    while read -r base; do
        if count_is_current "$base"; then
            continue
        fi
        say "Counting the words of $base from $lexicon"
        "$cli" counts "$lexicon" "$base" || say "No counts for $base: it works unranked"
    done < <(dutch_sets)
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

# make_clues <lexikorn-cli>: gives each Dutch set its clue file (the meanings
# behind --clue and the window's "Omschrijving:") from the project's Dutch
# wordnet tables and wordnet-base, unless it has a current one. The names
# come from the names-only set.
make_clues() {
    local cli="$1" base names="$ROOT/data/namen/WRD"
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
    done < <(dutch_sets)
}
