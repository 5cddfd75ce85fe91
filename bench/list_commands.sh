#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Time and peak memory of lexikorn-cli within and sort on a large result
# list, against GNU sort (LC_ALL=C sort) on the same list. Fails when sort
# peaks above 1.5 times its input or is slower than GNU sort for order 0, or
# when within peaks above 64 MB (it holds one line, not the list).
#
# Usage: bench/list_commands.sh [--copies N]
#   BUILD_DIR  build folder with lexikorn-cli   (default: build)
#   DUTCH_BASE the Dutch word-file set          (default: data/ned/WRD)
# The list is every word of the Dutch set (search '?*'), repeated --copies
# times (default 21, about 105 MB), in $BUILD_DIR/bench-list.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac
dutch=${DUTCH_BASE:-$root/data/ned/WRD}
copies=21
while [ $# -gt 0 ]; do
    case $1 in
        --copies) copies=$2; shift 2 ;;
        *) echo "usage: $0 [--copies N]" >&2; exit 2 ;;
    esac
done
cli=$build/bin/lexikorn-cli
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (apt-get install time)" >&2; exit 2; }
[ -e "${dutch}05.DOC" ] || { echo "no Dutch word-file set at $dutch" >&2; exit 2; }

work=$build/bench-list
mkdir -p "$work"
list=$work/list.txt
if [ ! -s "$list" ] || [ "$(cat "$work/.copies" 2>/dev/null)" != "$copies" ]; then
    "$cli" search --base "$dutch" --keep-ij --max 2147483647 '?*' | head -n -1 >"$work/one.txt"
    for _ in $(seq "$copies"); do cat "$work/one.txt"; done >"$list"
    echo "Totaal: $(wc -l <"$list")" >>"$list"
    echo "$copies" >"$work/.copies"
fi
input_kb=$(($(stat -c %s "$list") / 1024))

# Prints "seconds peak-kB" of one run with the list on stdin.
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" <"$list" >/dev/null
    cat "$work/time.txt"
}

printf '%-36s %9s %10s %8s\n' command seconds peak-kB xinput
status=0
report() {
    local name=$1 seconds=$2 peak=$3
    printf '%-36s %9s %10s %8s\n' "$name" "$seconds" "$peak" \
        "$(awk -v p="$peak" -v i="$input_kb" 'BEGIN { printf "%.2f", p / i }')"
}
read -r gnu_s gnu_kb < <(LC_ALL=C measure sort)
report "LC_ALL=C sort" "$gnu_s" "$gnu_kb"
for order in 0 1 2 3; do
    read -r s kb < <(measure "$cli" sort --order "$order")
    report "lexikorn-cli sort --order $order" "$s" "$kb"
    if awk -v p="$kb" -v i="$input_kb" 'BEGIN { exit !(p > 1.5 * i) }'; then
        echo "  sort --order $order peaks above 1.5 times its input" >&2
        status=1
    fi
    if [ "$order" = 0 ] && awk -v a="$s" -v b="$gnu_s" 'BEGIN { exit !(a > b) }'; then
        echo "  sort --order 0 is slower than GNU sort" >&2
        status=1
    fi
done
for pattern in '?*' 'H*S'; do
    read -r s kb < <(measure "$cli" within --max 2147483647 "$pattern")
    report "lexikorn-cli within '$pattern'" "$s" "$kb"
    if [ "$kb" -gt 65536 ]; then
        echo "  within '$pattern' peaks above 64 MB" >&2
        status=1
    fi
done
echo "input: $input_kb kB, $(wc -l <"$list") lines"
exit $status
