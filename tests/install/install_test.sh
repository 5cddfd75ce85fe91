#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a staging folder and checks the installed tree:
#   1. with DESTDIR, as a package gets it: the files are there, the menu entry
#      and the AppStream metadata validate (appstreamcli with its pedantic
#      remarks and appstream-util's strict check, neither with a remark),
#      both manual pages render without a warning, both programs tell their
#      version;
#   2. with the prefix moved into the staging folder (the system settings file
#      names the word-file sets by that prefix): from an empty folder, with a
#      fresh HOME and the XDG variables pointing into the staging folder,
#      lexikorn-cli finds the installed Dutch set through the system settings
#      file, the window's start finds the installed tips, settings and help and
#      speaks Dutch, the installed window starts, and bash completes.
# Neither install writes outside the staging folder, whatever system
# configuration folder the build was configured with (Debian's passes /etc).
# Usage: install_test.sh BUILD_DIR CONFIGURED_PREFIX VERSION [WINDOW_CHECK]
set -euo pipefail
build=$1 prefix=$2 version=$3 check=${4:-}

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_tools desktop-file-validate appstreamcli appstream-util man

stage=$(mktemp -d "${TMPDIR:-/tmp}/lexikorn-install.XXXXXX")
trap 'rm -rf "$stage"' EXIT

# only_inside <destdir> <folder>: every file of the last install (its
# manifest names them without the DESTDIR) was written in <destdir><folder>.
only_inside() {
    local file outside=()
    while IFS= read -r file; do
        if [[ "$1$file" != "$2"/* ]] || [ ! -e "$1$file" ]; then
            outside+=("$file")
        fi
    done <"$build/install_manifest.txt"
    [ "${#outside[@]}" -eq 0 ] || fail "buiten $2 geïnstalleerd: ${outside[*]}"
}

# 1. DESTDIR
DESTDIR="$stage/destdir" cmake --install "$build" >"$stage/install.log" ||
    { cat "$stage/install.log"; fail "cmake --install met DESTDIR"; }
only_inside "$stage/destdir" "$stage/destdir"
root="$stage/destdir$prefix"
files=(bin/lexikorn-cli share/man/man1/lexikorn-cli.1.gz
    share/bash-completion/completions/lexikorn-cli)
if [ -n "$check" ]; then
    files+=(bin/lexikorn share/lexikorn/tips.txt share/lexikorn/lexikorn-help.html
        share/man/man1/lexikorn.1.gz share/applications/nl.lexikorn.lexikorn.desktop
        share/metainfo/nl.lexikorn.lexikorn.metainfo.xml
        share/icons/hicolor/scalable/apps/nl.lexikorn.lexikorn.svg)
    for size in 16 32 48 64; do
        files+=("share/icons/hicolor/${size}x$size/apps/nl.lexikorn.lexikorn.png")
    done
fi
for file in "${files[@]}"; do
    [ -f "$root/$file" ] || fail "niet geïnstalleerd: $prefix/$file"
done

if [ -n "$check" ]; then
    desktop-file-validate "$root/share/applications/nl.lexikorn.lexikorn.desktop" ||
        fail "desktop-file-validate"
    metainfo=$root/share/metainfo/nl.lexikorn.lexikorn.metainfo.xml
    remarks=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) ||
        fail "appstreamcli validate: $remarks"
    ! grep -Eq '^[EWIP]: ' <<<"$remarks" || fail "appstreamcli validate --pedantic: $remarks"
    remarks=$(appstream-util validate-strict --nonet "$metainfo" 2>&1) ||
        fail "appstream-util validate-strict: $remarks"
fi
for page in "$root"/share/man/man1/*.1.gz; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings $(basename "$page"): $warnings"
done

[ "$("$root/bin/lexikorn-cli" --version)" = "lexikorn-cli $version" ] ||
    fail "lexikorn-cli --version"
if [ -n "$check" ]; then
    [ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/lexikorn" --version)" = "lexikorn $version" ] ||
        fail "lexikorn --version"
fi

# 2. The prefix inside the staging folder
usr="$stage/usr"
env -u DESTDIR cmake --install "$build" --prefix "$usr" >"$stage/install.log" ||
    { cat "$stage/install.log"; fail "cmake --install --prefix"; }
only_inside "" "$stage"
mkdir -p "$stage/home" "$stage/empty"
# The sanitizers' settings of scripts/sanitize.sh pass through.
passed=()
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    if [ -n "${!name:-}" ]; then
        passed+=("$name=${!name}")
    fi
done
staged() {
    (cd "$stage/empty" && env -i "${passed[@]}" PATH=/usr/bin:/bin HOME="$stage/home" \
        XDG_CONFIG_HOME="$stage/home/.config" XDG_CONFIG_DIRS="$usr/etc/xdg" \
        XDG_DATA_HOME="$stage/home/.local/share" XDG_DATA_DIRS="$usr/share" \
        XDG_RUNTIME_DIR="$stage/runtime" QT_QPA_PLATFORM=offscreen \
        QT_QPA_FONTDIR=/usr/share/fonts LEXIKORN_PREFIX="$usr" "$@")
}
mkdir -m 700 "$stage/runtime"

if [ -f "$usr/share/lexikorn/ned/WRD04.DOC" ]; then
    grep -qx "ned=$usr/share/lexikorn/ned/WRD" "$usr/etc/xdg/lexikorn/lexikorn.ini" ||
        fail "het systeeminstellingenbestand noemt de Nederlandse set niet"
    out=$(staged "$usr/bin/lexikorn-cli" search HUIS) || fail "lexikorn-cli search HUIS"
    grep -qx HUIS <<<"$out" || fail "search HUIS vond HUIS niet: $out"
    grep -qx 'Totaal: [0-9]*' <<<"$(tail -n 1 <<<"$out")" || fail "geen statusregel: $out"
    out=$(staged "$usr/bin/lexikorn-cli" search --source 2 HOUSE) || fail "search --source 2"
    grep -qx HOUSE <<<"$out" || fail "search --source 2 HOUSE vond HOUSE niet: $out"
    out=$(staged "$usr/bin/lexikorn-cli" search --ij-square --lengths 5 'ALT?D') ||
        fail "search --ij-square"
    grep -qx ALTIJD <<<"$out" || fail "search --ij-square ALT?D vond ALTIJD niet: $out"
    # "woorden" holds no names, "namen" nothing else.
    out=$(staged "$usr/bin/lexikorn-cli" search --source 3 --max 15000 '*HUIS 9') ||
        fail "search --source 3"
    grep -qx ARMENHUIS <<<"$out" || fail "woorden: geen ARMENHUIS in $out"
    ! grep -Eqx 'ABBENHUIS|BROEKHUIS' <<<"$out" || fail "woorden bevat namen: $out"
    out=$(staged "$usr/bin/lexikorn-cli" search --source 4 --max 15000 '*HUIS 9') ||
        fail "search --source 4"
    grep -qx BROEKHUIS <<<"$out" || fail "namen: geen BROEKHUIS in $out"
    ! grep -qx ARMENHUIS <<<"$out" || fail "namen bevat woorden: $out"
    # "spel" holds the words of letter games: no names, letters A to Z only.
    out=$(staged "$usr/bin/lexikorn-cli" search --source 5 --max 15000 '*HUIS 9') ||
        fail "search --source 5"
    grep -qx ARMENHUIS <<<"$out" || fail "spel: geen ARMENHUIS in $out"
    ! grep -Eqx 'ABBENHUIS|BROEKHUIS' <<<"$out" || fail "spel bevat namen: $out"
else
    echo "Geen woordbestandensets gebouwd (wdutch, wbritish ontbreken): zoeken overgeslagen"
fi

if [ -n "$check" ]; then
    staged "$check" || fail "het venster met de geïnstalleerde bestanden"
    # The installed window starts and waits in its tip dialog until stopped.
    status=0
    staged timeout 5 "$usr/bin/lexikorn" >"$stage/window.log" 2>&1 || status=$?
    [ "$status" -eq 124 ] || { cat "$stage/window.log"; fail "lexikorn stopte met status $status"; }
fi

completion=/usr/share/bash-completion/bash_completion
if [ -f "$completion" ]; then
    complete_line() {
        bash -c 'source "$1"; source "$2"; shift 2
            COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
            _lexikorn_cli; echo "${COMPREPLY[*]}"' \
            complete "$completion" "$usr/share/bash-completion/completions/lexikorn-cli" "$@"
    }
    [ "$(complete_line lexikorn-cli se)" = search ] || fail "completion van 'se'"
    [ "$(complete_line lexikorn-cli search --type anagram-)" = "anagram-1 anagram-2 anagram-3" ] ||
        fail "completion van --type"
    [ "$(complete_line lexikorn-cli import --fo)" = "--force --fold-accents" ] ||
        fail "completion van import --fo"
fi
echo "Installatie in $stage: in orde"
