#!/usr/bin/env bash
# Builds the Debian package of the build folder with CPack and inspects it with
# dpkg-deb: the files, the system settings file and the control fields.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps

out=$(mktemp -d "${TMPDIR:-/tmp}/lexikorn-package.XXXXXX")
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; fail "cpack -G DEB"; }
deb=$(echo "$out"/lexikorn_"$version"_*.deb)
[ -f "$deb" ] || { cat "$out/cpack.log"; fail "geen lexikorn_${version}_*.deb"; }

contents=$(dpkg-deb -c "$deb")
expected=(./usr/bin/lexikorn-cli ./usr/share/man/man1/lexikorn-cli.1.gz
    ./usr/share/bash-completion/completions/lexikorn-cli)
if grep -q ' \./usr/bin/lexikorn$' <<<"$contents"; then
    expected+=(./usr/share/applications/nl.lexikorn.Lexikorn.desktop
        ./usr/share/metainfo/nl.lexikorn.Lexikorn.metainfo.xml ./usr/share/lexikorn/tips.txt
        ./usr/share/lexikorn/lexikorn-help.html ./usr/share/man/man1/lexikorn.1.gz
        ./usr/share/icons/hicolor/48x48/apps/nl.lexikorn.Lexikorn.png)
fi
if [ -f "$build/dist/wordsets/ned/WRD02.DOC" ]; then
    expected+=(./usr/share/lexikorn/ned/WRD02.DOC ./usr/share/lexikorn/ned/WRD19.DOC
        ./usr/share/lexikorn/ned/WRD-IJ05.DOC ./usr/share/lexikorn/woorden/WRD09.DOC
        ./usr/share/lexikorn/woorden/WRD-IJ09.DOC ./usr/share/lexikorn/namen/WRD09.DOC
        ./usr/share/lexikorn/namen/WRD-IJ09.DOC ./etc/xdg/lexikorn/lexikorn.ini)
fi
for file in "${expected[@]}"; do
    grep -q " $file\$" <<<"$contents" || fail "niet in het pakket: $file"
done
if grep -q ' \./etc/xdg/lexikorn/lexikorn.ini$' <<<"$contents"; then
    ini=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./etc/xdg/lexikorn/lexikorn.ini)
    # The four sources of the buttons, in this order.
    [ "$(grep -E '^[a-z]+=' <<<"$ini")" = "ned=/usr/share/lexikorn/ned/WRD
eng=/usr/share/lexikorn/eng/WRD
woorden=/usr/share/lexikorn/woorden/WRD
namen=/usr/share/lexikorn/namen/WRD" ] ||
        { echo "$ini"; fail "het systeeminstellingenbestand noemt niet de vier sets"; }
fi

info=$(dpkg-deb -I "$deb")
for field in '^ Package: lexikorn$' "^ Version: $version\$" '^ Section: text$' \
    '^ Maintainer: .' '^ Description: .*woordzoeker' '^ Depends: .*libc6' \
    '^ Depends: .*libstdc\+\+6' '^ Recommends: .*qt6-translations-l10n'; do
    grep -Eq "$field" <<<"$info" || { echo "$info"; fail "veld ontbreekt: $field"; }
done
if grep -q ' \./usr/bin/lexikorn$' <<<"$contents"; then
    grep -Eq '^ Depends: .*libqt6widgets6' <<<"$info" || { echo "$info"; fail "Depends zonder Qt"; }
fi
echo "$info"
echo "Pakket $(basename "$deb"): in orde"
