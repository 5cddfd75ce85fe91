#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages of Lexikorn: installs what is missing, configures a
# release build for the prefix /usr in build-package/ (or $LEXIKORN_PACKAGE_DIR)
# with Debian's hardening flags, makes the word-file sets (the Dutch ones with
# the counts of frogdata's lexicon, fetched once when the network allows), and
# prints the paths of the two .deb files (the programs, and their
# architecture-independent data). Install them with
#   sudo apt install ./build-package/lexikorn_<version>_amd64.deb \
#       ./build-package/lexikorn-data_<version>_all.deb
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

dir="${LEXIKORN_PACKAGE_DIR:-$ROOT/build-package}"
say "Building the packages in $dir"
# Fortified functions, the strong stack protector, full RELRO and immediate
# binding, as Debian builds its packages.
mapfile -t hardening < <(release_flags)
# The Dutch sets of the package carry counts when frogdata's lexicon can be had.
lexicon=$(fetch_frog_lexicon)
cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DLEXIKORN_BUILD_TESTS=OFF -DLEXIKORN_BUILD_BENCH=OFF -DLEXIKORN_BUILD_FUZZ=OFF \
    -DLEXIKORN_SANITIZE=OFF "${hardening[@]}" "-DLEXIKORN_COUNTS_LEXICON=$lexicon" >/dev/null
cmake --build "$dir" -j "$JOBS"
rm -f "$dir"/lexikorn_*.deb "$dir"/lexikorn-data_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
debs=("$dir"/lexikorn_*.deb "$dir"/lexikorn-data_*.deb)
say "Packages built; install them with: sudo apt install ${debs[*]}"
printf '%s\n' "${debs[@]}"
