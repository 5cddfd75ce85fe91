#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the upstream tarball of a release from its git tag, as debian/watch
# finds it on the project's release page: lexikorn_VERSION.orig.tar.xz (and
# the same file as lexikorn-VERSION.tar.xz, the name to publish it under),
# the tree of the tag under lexikorn-VERSION/ without debian/, which the
# Debian source package carries itself. The tarball is reproducible: git
# archive gives every file the time of the tag's commit, and xz runs on one
# thread.
# Usage: release.sh [TAG [OUTPUT_FOLDER]]   (default: the newest tag v*, the
# current folder)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

tag=${1:-$(git -C "$root" describe --tags --abbrev=0 --match 'v[0-9]*')}
out=${2:-.}
version=${tag#v}
if ! git -C "$root" rev-parse -q --verify "$tag^{commit}" >/dev/null; then
    echo "Geen tag of commit $tag" >&2
    exit 2
fi
if [[ ! "$version" =~ ^[0-9][0-9A-Za-z.+~]*$ ]]; then
    echo "$tag is geen versietag (v1.0.0)" >&2
    exit 2
fi
mkdir -p "$out"
orig="$out/lexikorn_$version.orig.tar.xz"
git -C "$root" archive --format=tar --prefix="lexikorn-$version/" "$tag" -- . ':(exclude)debian' |
    xz -6 -T1 -c >"$orig.part"
mv "$orig.part" "$orig"
ln -f "$orig" "$out/lexikorn-$version.tar.xz"
echo "$orig"
