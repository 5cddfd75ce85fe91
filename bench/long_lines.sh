#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times Sequence searches with letter variables on long random lines: 35,000
# lines of 298 random capital letters (the longest a word file holds) as a
# word-file set of 19+ letters, against wc -l over the same file, side by
# side in one run. Checks that every build given prints the same words.
#
# Usage: bench/long_lines.sh [--runs N] [--cli PATH]... [PATTERN]...
#   --cli     a lexikorn-cli to time (default: $BUILD_DIR/bin/lexikorn-cli);
#             give two to compare builds
#   PATTERN   default: twenty shapes (two to five runs, runs that hold every
#             variable or one, letters captured and never tested, '?',
#             fixed letters, a group, a negation)
#   BUILD_DIR build folder (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=10
clis=()
patterns=()
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --cli) clis+=("$2"); shift 2 ;;
        *) patterns+=("$1"); shift ;;
    esac
done
[ ${#clis[@]} -gt 0 ] || clis=("$build/bin/lexikorn-cli")
[ ${#patterns[@]} -gt 0 ] || patterns=(
    '*&$^*&$^*^$&*' '*&$^*^$&*' '*&$*&$*&$*' '-*&$^*^$&*' '*&$&*$&$*' '*&$*^&*$^*&^*'
    '*&$^*^$&*&$^*' '*&$^&*&$^&*' '*&A$*$A&*' '*&$*^*$&^*' '*&?$*$?&*' '*&$[AEIOU]*$&*'
    '*&$^*$&*^&*' '*&$*^$*&^*$^&*' '*&$*$&*' '*?$*?^$*&^*&$&*' '*&*$?^*$&*^?&&*'
    '*$&*$^*^?$*$&&*' '*?^$*&$$*&?$$*' '*$$*^&?*?^&*$^*')
command -v hyperfine >/dev/null || { echo "hyperfine is needed" >&2; exit 2; }

dir=$build/bench-long-lines
mkdir -p "$dir"
if [ ! -s "$dir/WRD19.DOC" ]; then
    python3 - "$dir/WRD19.DOC" <<'EOF'
import random, sys
r = random.Random(25)
with open(sys.argv[1], 'wb') as f:
    for _ in range(35000):
        f.write((''.join(r.choice('ABCDEFGHIJKLMNOPQRSTUVWXYZ') for _ in range(298)) + '\r\n').encode())
EOF
fi

for pattern in "${patterns[@]}"; do
    first=
    commands=()
    for cli in "${clis[@]}"; do
        out=$("$cli" search --base "$dir/WRD" --lengths 19 --max 1000000 "$pattern" | sort | md5sum)
        if [ -z "$first" ]; then first=$out; elif [ "$out" != "$first" ]; then
            echo "$cli prints other words for $pattern" >&2
            exit 1
        fi
        commands+=("$cli search --base $dir/WRD --lengths 19 --max 1000000 '$pattern' >/dev/null")
    done
    hyperfine --runs "$runs" --warmup 1 "wc -l $dir/WRD19.DOC" "${commands[@]}"
done
