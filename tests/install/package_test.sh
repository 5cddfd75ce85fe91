#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages of the build folder with CPack and inspects them:
#   1. the files of each package, the system settings file, the control fields;
#   2. the copyright file names every source and the text of every licence it
#      names, and the changelog tells the package's version;
#   3. the system settings file is a conffile: in a dpkg database of its own,
#      an administrator's edit survives an upgrade to a higher version and a
#      "remove", and "purge" takes it away;
#   4. lintian finds no error and no warning but those justified below.
# Usage: package_test.sh BUILD_DIR VERSION DEBIAN_VERSION
set -euo pipefail
build=$1 version=$2 debversion=$3

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps dpkg lintian

# Tags that lintian may report on a package built here, and why that is right.
declare -A justified=(
    # Built outside Debian's archive: there is no bug that asks for the package.
    [initial-upload-closes-no-bugs]=1
)

out=$(mktemp -d "${TMPDIR:-/tmp}/lexikorn-package.XXXXXX")
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; fail "cpack -G DEB"; }
deb=$(echo "$out"/lexikorn_"$debversion"_*.deb)
data=$out/lexikorn-data_${debversion}_all.deb
[ -f "$deb" ] || { cat "$out/cpack.log"; fail "geen lexikorn_${debversion}_*.deb"; }
[ -f "$data" ] || { cat "$out/cpack.log"; fail "geen lexikorn-data_${debversion}_all.deb"; }

# 1. Files and fields
contents=$(dpkg-deb -c "$deb")
dataContents=$(dpkg-deb -c "$data")
expected=(./usr/bin/lexikorn-cli ./usr/share/man/man1/lexikorn-cli.1.gz
    ./usr/share/bash-completion/completions/lexikorn-cli
    ./usr/share/doc/lexikorn/copyright ./usr/share/doc/lexikorn/changelog.Debian.gz)
dataExpected=(./usr/share/doc/lexikorn-data/copyright
    ./usr/share/doc/lexikorn-data/changelog.Debian.gz)
if grep -q ' \./usr/bin/lexikorn$' <<<"$contents"; then
    expected+=(./usr/share/applications/nl.lexikorn.Lexikorn.desktop
        ./usr/share/metainfo/nl.lexikorn.Lexikorn.metainfo.xml ./usr/share/man/man1/lexikorn.1.gz
        ./usr/share/icons/hicolor/48x48/apps/nl.lexikorn.Lexikorn.png)
    dataExpected+=(./usr/share/lexikorn/tips.txt ./usr/share/lexikorn/lexikorn-help.html)
fi
sets=false
if [ -f "$build/dist/wordsets/ned/WRD02.DOC" ]; then
    sets=true
    dataExpected+=(./usr/share/lexikorn/ned/WRD02.DOC ./usr/share/lexikorn/ned/WRD19.DOC
        ./usr/share/lexikorn/ned/WRD-IJ05.DOC ./usr/share/lexikorn/woorden/WRD09.DOC
        ./usr/share/lexikorn/woorden/WRD-IJ09.DOC ./usr/share/lexikorn/namen/WRD09.DOC
        ./usr/share/lexikorn/namen/WRD-IJ09.DOC ./usr/share/lexikorn/spel/WRD09.DOC
        ./usr/share/lexikorn/spel/WRD-IJ09.DOC ./etc/xdg/lexikorn/lexikorn.ini)
fi
for file in "${expected[@]}"; do
    grep -q " $file\$" <<<"$contents" || fail "niet in lexikorn: $file"
done
for file in "${dataExpected[@]}"; do
    grep -q " $file\$" <<<"$dataContents" || fail "niet in lexikorn-data: $file"
done
# The data stays out of the architecture-dependent package.
if grep -Eq ' \./(etc|usr/share/lexikorn)/.' <<<"$contents"; then
    fail "gegevens in het pakket lexikorn: $(grep -E ' \./(etc|usr/share/lexikorn)/.' <<<"$contents")"
fi
if $sets; then
    ini=$(dpkg-deb --fsys-tarfile "$data" | tar -xO ./etc/xdg/lexikorn/lexikorn.ini)
    # The five sources of the buttons, in this order.
    [ "$(grep -E '^[a-z]+=' <<<"$ini")" = "ned=/usr/share/lexikorn/ned/WRD
eng=/usr/share/lexikorn/eng/WRD
woorden=/usr/share/lexikorn/woorden/WRD
namen=/usr/share/lexikorn/namen/WRD
spel=/usr/share/lexikorn/spel/WRD" ] ||
        { echo "$ini"; fail "het systeeminstellingenbestand noemt niet de vijf sets"; }
fi

info=$(dpkg-deb -I "$deb")
for field in '^ Package: lexikorn$' "^ Version: $debversion\$" '^ Section: text$' \
    '^ Maintainer: .' '^ Description: .*woordzoeker' '^ Depends: .*libc6' \
    '^ Depends: .*libstdc\+\+6' "^ Depends: .*lexikorn-data \\(= $debversion\\)" \
    '^ Recommends: .*qt6-translations-l10n'; do
    grep -Eq "$field" <<<"$info" || { echo "$info"; fail "veld ontbreekt: $field"; }
done
if grep -q ' \./usr/bin/lexikorn$' <<<"$contents"; then
    grep -Eq '^ Depends: .*libqt6widgets6' <<<"$info" || { echo "$info"; fail "Depends zonder Qt"; }
fi
dataInfo=$(dpkg-deb -I "$data")
for field in '^ Package: lexikorn-data$' "^ Version: $debversion\$" '^ Architecture: all$' \
    '^ Description: .'; do
    grep -Eq "$field" <<<"$dataInfo" || { echo "$dataInfo"; fail "veld ontbreekt: $field"; }
done
if $sets; then
    [ "$(dpkg-deb --ctrl-tarfile "$data" | tar -xO ./conffiles)" = /etc/xdg/lexikorn/lexikorn.ini ] ||
        fail "conffiles noemt /etc/xdg/lexikorn/lexikorn.ini niet"
fi

# 2. Copyright and changelog
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/lexikorn/copyright)
[ "$copyright" = "$(dpkg-deb --fsys-tarfile "$data" | tar -xO ./usr/share/doc/lexikorn-data/copyright)" ] ||
    fail "de twee pakketten hebben een ander copyright-bestand"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' <<<"$copyright" ||
    fail "copyright is niet machineleesbaar"
grep -qx 'License: GPL-3+' <<<"$copyright" || fail "copyright noemt GPL-3+ niet"
if $sets; then
    grep -qF 'usr/share/lexikorn/ned/WRD*.DOC' <<<"$copyright" || fail "copyright mist de set ned"
    grep -q 'OpenTaal' <<<"$copyright" || fail "copyright mist OpenTaal"
    grep -q 'Kevin Atkinson' <<<"$copyright" || fail "copyright mist SCOWL"
fi
# Each licence that a Files paragraph names has a paragraph of its own with its text.
named=$(awk 'BEGIN {RS = ""; FS = "\n"} $1 ~ /^Files:/ {
    for (i = 2; i <= NF; i++) if ($i ~ /^License:/) {
        name = $i; sub(/^License: */, "", name); gsub(/ or | and /, "\n", name); print name } }' \
    <<<"$copyright" | sort -u)
texts=$(awk 'BEGIN {RS = ""; FS = "\n"} $1 ~ /^License:/ { sub(/^License: */, "", $1); print $1 }' \
    <<<"$copyright" | sort -u)
missing=$(comm -23 <(echo "$named") <(echo "$texts"))
[ -z "$missing" ] || fail "copyright zonder de tekst van: $missing"
changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/lexikorn/changelog.Debian.gz |
    gzip -dc)
[[ "$(head -n 1 <<<"$changelog")" == "lexikorn ($debversion) "* ]] ||
    fail "de changelog begint niet met versie $debversion: $(head -n 1 <<<"$changelog")"

# 3. The conffile through an upgrade, a remove and a purge, in a dpkg
# database of the test's own.
if $sets; then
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
fi

# 4. lintian
status=0
lintian --fail-on none --tag-display-limit 0 -EIL +pedantic "$deb" "$data" \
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
