#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages of Lexikorn with dpkg-buildpackage, from debian/:
# installs what is missing (the build dependencies of debian/control), copies
# the checkout's files (as they are, committed or not) to
# build-package/lexikorn-<version>/ (or $LEXIKORN_PACKAGE_DIR), makes the
# upstream tarball of that tree, builds the source package and the binary
# ones there (the test suite included; DEB_BUILD_OPTIONS=nocheck leaves it
# out), and prints the paths of the two .deb files (the programs, and their
# architecture-independent data). Install them with
#   sudo apt install ./build-package/lexikorn_<version>_amd64.deb \
#       ./build-package/lexikorn-data_<version>_all.deb
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${INSTALL_TEST_PACKAGES[@]}"

dir="${LEXIKORN_PACKAGE_DIR:-$ROOT/build-package}"
debversion=$(dpkg-parsechangelog -l "$ROOT/debian/changelog" -S Version)
version=${debversion%-*}
version=${version#*:}
tree="$dir/lexikorn-$version"
say "Building the packages $debversion in $tree"
mkdir -p "$dir"
rm -rf "$tree" "$dir"/lexikorn_* "$dir"/lexikorn-data_* "$dir"/lexikorn-dbgsym_*
mkdir "$tree"
# The files get the time of the copy, as a fresh clone's do: the packages
# may not depend on it.
(cd "$ROOT" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -c) | tar -x --touch -C "$tree"
# The upstream tarball of this tree, as scripts/release.sh makes one of a tag.
epoch=$(dpkg-parsechangelog -l "$ROOT/debian/changelog" -S Timestamp)
tar -C "$dir" --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
    --exclude="lexikorn-$version/debian" -c "lexikorn-$version" |
    xz -6 -T1 -c >"$dir/lexikorn_$version.orig.tar.xz"
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$JOBS}"
(cd "$tree" && dpkg-buildpackage -us -uc) >"$dir/build.log" 2>&1 ||
    { tail -n 60 "$dir/build.log"; say "dpkg-buildpackage failed: $dir/build.log"; exit 1; }
debs=("$dir"/lexikorn_"$debversion"_*.deb "$dir"/lexikorn-data_"$debversion"_all.deb)
say "Packages built; install them with: sudo apt install ${debs[*]}"
printf '%s\n' "${debs[@]}"
