#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages from debian/ with scripts/package.sh (the test
# suite left out: it is running already), twice, from two copies of the
# checkout in folders of different depth, and inspects them:
#   1. both builds give bit-identical .deb files;
#   2. the files of each package, the system settings file, the control
#      fields (Built-Using names the sources of the data);
#   3. the copyright file names every source and the text of every licence it
#      names, and the changelog tells the program's version;
#   4. the system settings file is a conffile: in a dpkg database of its own,
#      an administrator's edit survives an upgrade to a higher version and a
#      "remove", and "purge" takes it away;
#   5. lintian --pedantic on the source package and every binary package finds
#      no error and no warning but those justified below, and each of the
#      package's own overrides says why.
# Inside a package build (debian/rules sets LEXIKORN_PACKAGE_BUILD) it skips:
# a package cannot be built and checked from within its own build.
# Usage: package_test.sh SOURCE_DIR VERSION
set -euo pipefail
src=$1 version=$2

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
if [ -n "${LEXIKORN_PACKAGE_BUILD:-}" ]; then
    echo "In een pakketbouw bouwt deze test geen pakketten en draait hij geen lintian: overgeslagen"
    exit 77
fi
require_tools dpkg-buildpackage dpkg-checkbuilddeps dpkg-deb dpkg lintian git xz sha256sum
if ! deps=$(cd "$src" && dpkg-checkbuilddeps 2>&1); then
    echo "$deps"
    echo "Bouwafhankelijkheden ontbreken (scripts/test.sh installeert ze): overgeslagen"
    exit 77
fi

# Tags that lintian may report on a package built here, and why that is right.
declare -A justified=(
    # Built outside Debian's archive: there is no bug that asks for the package.
    [initial-upload-closes-no-bugs]=1
)

out=$(mktemp -d "${TMPDIR:-/tmp}/lexikorn-package.XXXXXX")
trap 'rm -rf "$out"' EXIT
debversion=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
build_packages() {
    mkdir -p "$1"
    LEXIKORN_PACKAGE_DIR=$1 DEB_BUILD_OPTIONS="nocheck parallel=${LEXIKORN_JOBS:-4}" \
        "$src/scripts/package.sh" >"$1/package.log" 2>&1 ||
        { cat "$1/package.log"; fail "scripts/package.sh in $1"; }
}
build_packages "$out/a"
build_packages "$out/b/in/een/diepere/map"
deb=$out/a/lexikorn_${debversion}_$(dpkg-architecture -qDEB_HOST_ARCH).deb
data=$out/a/lexikorn-data_${debversion}_all.deb
[ -f "$deb" ] || { cat "$out/a/package.log"; fail "geen $(basename "$deb")"; }
[ -f "$data" ] || { cat "$out/a/package.log"; fail "geen $(basename "$data")"; }

# 1. Reproducible: the file times are debian/changelog's, the count files
# hold none, and the build folder is mapped away from the programs.
for package in "$out"/a/*.deb; do
    name=$(basename "$package")
    other=$out/b/in/een/diepere/map/$name
    [ -f "$other" ] || fail "de tweede bouw maakte geen $name"
    [ "$(sha256sum <"$package")" = "$(sha256sum <"$other")" ] ||
        fail "$name verschilt tussen twee bouwsels"
done
sha256sum "$out"/a/*.deb | sed "s|$out/a/||"

# 2. Files and fields
contents=$(dpkg-deb -c "$deb")
dataContents=$(dpkg-deb -c "$data")
expected=(./usr/bin/lexikorn-cli ./usr/bin/lexikorn ./usr/share/man/man1/lexikorn-cli.1.gz
    ./usr/share/man/man1/lexikorn.1.gz ./usr/share/bash-completion/completions/lexikorn-cli
    ./usr/share/applications/nl.lexikorn.lexikorn.desktop
    ./usr/share/metainfo/nl.lexikorn.lexikorn.metainfo.xml
    ./usr/share/icons/hicolor/48x48/apps/nl.lexikorn.lexikorn.png
    ./usr/share/doc/lexikorn/copyright ./usr/share/doc/lexikorn/changelog.Debian.gz)
dataExpected=(./usr/share/doc/lexikorn-data/copyright
    ./usr/share/doc/lexikorn-data/changelog.Debian.gz ./usr/share/lintian/overrides/lexikorn-data
    ./usr/share/lexikorn/tips.txt ./usr/share/lexikorn/lexikorn-help.html
    ./usr/share/lexikorn/ned/WRD02.DOC ./usr/share/lexikorn/ned/WRD19.DOC
    ./usr/share/lexikorn/ned/WRD-IJ05.DOC ./usr/share/lexikorn/ned/WRDTEL.DAT
    ./usr/share/lexikorn/eng/WRD09.DOC ./usr/share/lexikorn/woorden/WRD09.DOC
    ./usr/share/lexikorn/woorden/WRD-IJ09.DOC ./usr/share/lexikorn/woorden/WRDTEL.DAT
    ./usr/share/lexikorn/namen/WRD09.DOC ./usr/share/lexikorn/namen/WRD-IJ09.DOC
    ./usr/share/lexikorn/spel/WRD09.DOC ./usr/share/lexikorn/spel/WRD-IJ09.DOC
    ./usr/share/lexikorn/namen/WRDTEL.DAT ./usr/share/lexikorn/ned/WRDOMS.DAT
    ./usr/share/lexikorn/woorden/WRDOMS.DAT ./usr/share/lexikorn/wordnet/wn-data-nld.tab
    ./usr/share/lexikorn/wordnet/LICENSE-nld ./etc/xdg/lexikorn/lexikorn.ini)
for file in "${expected[@]}"; do
    grep -q " $file\$" <<<"$contents" || fail "niet in lexikorn: $file"
done
for file in "${dataExpected[@]}"; do
    grep -q " $file\$" <<<"$dataContents" || fail "niet in lexikorn-data: $file"
done
# The data stays out of the architecture-dependent package, the build's
# markers and locks out of both.
if grep -Eq ' \./(etc|usr/share/lexikorn)/.' <<<"$contents"; then
    fail "gegevens in het pakket lexikorn: $(grep -E ' \./(etc|usr/share/lexikorn)/.' <<<"$contents")"
fi
if grep -Eq '\.(folded|lock|sets)$' <<<"$dataContents"; then
    fail "bouwbestanden in lexikorn-data: $(grep -E '\.(folded|lock|sets)$' <<<"$dataContents")"
fi
ini=$(dpkg-deb --fsys-tarfile "$data" | tar -xO ./etc/xdg/lexikorn/lexikorn.ini)
# The five sources of the buttons, in this order.
[ "$(grep -E '^[a-z]+=' <<<"$ini")" = "ned=/usr/share/lexikorn/ned/WRD
eng=/usr/share/lexikorn/eng/WRD
woorden=/usr/share/lexikorn/woorden/WRD
namen=/usr/share/lexikorn/namen/WRD
spel=/usr/share/lexikorn/spel/WRD" ] ||
    { echo "$ini"; fail "het systeeminstellingenbestand noemt niet de vijf sets"; }

info=$(dpkg-deb -I "$deb")
for field in '^ Package: lexikorn$' "^ Version: $debversion\$" '^ Section: text$' \
    '^ Maintainer: .' '^ Description: word finder for Dutch word puzzles$' '^ Depends: .*libc6' \
    '^ Depends: .*libstdc\+\+6' '^ Depends: .*libqt6widgets6' \
    "^ Depends: .*lexikorn-data \\(= $debversion\\)" '^ Recommends: .*qt6-translations-l10n'; do
    grep -Eq "$field" <<<"$info" || { echo "$info"; fail "veld ontbreekt: $field"; }
done
dataInfo=$(dpkg-deb -I "$data")
for field in '^ Package: lexikorn-data$' "^ Version: $debversion\$" '^ Architecture: all$' \
    '^ Multi-Arch: foreign$' '^ Description: .' '^ Built-Using: .*dutch \(= ' \
    '^ Built-Using: .*scowl \(= ' '^ Built-Using: .*frogdata \(= ' '^ Built-Using: .*wordnet \(= '; do
    grep -Eq "$field" <<<"$dataInfo" || { echo "$dataInfo"; fail "veld ontbreekt: $field"; }
done
[ "$(dpkg-deb --ctrl-tarfile "$data" | tar -xO ./conffiles)" = /etc/xdg/lexikorn/lexikorn.ini ] ||
    fail "conffiles noemt /etc/xdg/lexikorn/lexikorn.ini niet"
[ -f "$out/a/lexikorn-dbgsym_${debversion}_$(dpkg-architecture -qDEB_HOST_ARCH).deb" ] ||
    fail "geen pakket lexikorn-dbgsym"

# 3. Copyright and changelog
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/lexikorn/copyright)
[ "$copyright" = "$(dpkg-deb --fsys-tarfile "$data" | tar -xO ./usr/share/doc/lexikorn-data/copyright)" ] ||
    fail "de twee pakketten hebben een ander copyright-bestand"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' <<<"$copyright" ||
    fail "copyright is niet machineleesbaar"
for source in 'License: GPL-3+' OpenTaal 'Kevin Atkinson' frogdata 'Open Dutch WordNet' \
    Wiktionary 'Princeton University'; do
    grep -qF "$source" <<<"$copyright" || fail "copyright noemt $source niet"
done
# Each licence that the copyright file names has a paragraph of its own with its text.
named=$(grep -Eo 'License: [A-Za-z0-9.+-]+( or [A-Za-z0-9.+-]+)*' <<<"$copyright" |
    sed 's/^License: *//; s/ or /\n/g' | sed 's/\.$//' | sort -u)
texts=$(awk 'BEGIN {RS = ""; FS = "\n"} $1 ~ /^License:/ { sub(/^License: */, "", $1); print $1 }' \
    <<<"$copyright" | sort -u)
missing=$(comm -23 <(echo "$named") <(echo "$texts"))
[ -z "$missing" ] || fail "copyright zonder de tekst van: $missing"
changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/lexikorn/changelog.Debian.gz |
    gzip -dc)
[[ "$(head -n 1 <<<"$changelog")" == "lexikorn ($debversion) "* ]] ||
    fail "de changelog begint niet met versie $debversion: $(head -n 1 <<<"$changelog")"
[[ "$debversion" == "$version-"* ]] ||
    fail "debian/changelog ($debversion) hoort bij een andere versie dan het programma ($version)"

# 4. The conffile through an upgrade, a remove and a purge, in a dpkg
# database of the test's own.
root=$out/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkgr() {
    dpkg --root="$root" --log=/dev/null --force-not-root --force-script-chrootless \
        --force-confold "$@" >>"$out/dpkg.log" 2>&1 || { cat "$out/dpkg.log"; fail "dpkg $*"; }
}
ini=$root/etc/xdg/lexikorn/lexikorn.ini
dpkgr -i "$data"
echo 'club=/srv/club/WRD' >>"$ini"
# The same package rebuilt with a higher version.
dpkg-deb -R "$data" "$out/next"
sed -i "s/^Version: .*/Version: $debversion+1/" "$out/next/DEBIAN/control"
dpkg-deb --root-owner-group -b "$out/next" "$out/next.deb" >/dev/null
dpkgr -i "$out/next.deb"
grep -qx 'club=/srv/club/WRD' "$ini" || fail "de wijziging van $ini is weg na de upgrade"
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Version}' lexikorn-data)" = "$debversion+1" ] ||
    fail "de upgrade is niet geïnstalleerd"
dpkgr -r lexikorn-data
[ ! -e "$root/usr/share/lexikorn/ned/WRD02.DOC" ] || fail "remove liet de woordbestanden staan"
grep -qx 'club=/srv/club/WRD' "$ini" || fail "remove nam $ini mee"
dpkgr -P lexikorn-data
[ ! -e "$ini" ] || fail "purge liet $ini staan"

# 5. lintian, and the reasons of the overrides: a comment right above each.
for overrides in "$src"/debian/*lintian-overrides "$src"/debian/source/lintian-overrides; do
    [ -f "$overrides" ] || continue
    bare=$(awk '/^[^#[:space:]]/ && previous !~ /^#/ && previous !~ /^[^#[:space:]]/ {print}
        {previous = $0}' "$overrides")
    [ -z "$bare" ] || fail "$(basename "$overrides"): een override zonder reden: $bare"
done
# The .changes file names the source package too, which lintian checks with them.
status=0
lintian --fail-on none --tag-display-limit 0 -EIL +pedantic "$out"/a/lexikorn_"$debversion"_*.changes \
    >"$out/lintian.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$out/lintian.log"; fail "lintian stopte met status $status"; }
unjustified=$(awk '/^[EW]: / {print}' "$out/lintian.log" | while read -r line; do
    tag=$(awk '{print $3}' <<<"$line")
    [ -n "${justified[$tag]:-}" ] || echo "$line"
done)
if [ -n "$unjustified" ]; then
    cat "$out/lintian.log"
    fail "lintian: $unjustified"
fi

echo "$info"
echo "$dataInfo"
echo "Pakketten $(basename "$deb") en $(basename "$data"): in orde"
