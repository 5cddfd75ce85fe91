#!/usr/bin/env bash
# Builds the Debian package of Lexikorn: installs what is missing, configures a
# release build for the prefix /usr in build-package/ (or $LEXIKORN_PACKAGE_DIR),
# makes the word-file sets (the Dutch one with the counts of frogdata's
# lexicon, fetched once when the network allows), and prints the path of the .deb. Install it with
#   sudo apt install ./build-package/lexikorn_<version>_amd64.deb
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

dir="${LEXIKORN_PACKAGE_DIR:-$ROOT/build-package}"
say "Building the package in $dir"
# The Dutch sets of the package carry counts when frogdata's lexicon can be had.
lexicon=$(fetch_frog_lexicon)
cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DLEXIKORN_BUILD_TESTS=OFF -DLEXIKORN_BUILD_BENCH=OFF -DLEXIKORN_BUILD_FUZZ=OFF \
    -DLEXIKORN_SANITIZE=OFF "-DLEXIKORN_COUNTS_LEXICON=$lexicon" >/dev/null
cmake --build "$dir" -j "$JOBS"
rm -f "$dir"/lexikorn_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/lexikorn_*.deb)
say "Package built; install it with: sudo apt install $deb"
echo "$deb"
