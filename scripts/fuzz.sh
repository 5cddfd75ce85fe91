#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer included) and runs each one for a bounded time,
# starting from the seeds in fuzz/corpus/<target>. Fails when a target finds a
# crash, a hang or a leak; the input that did it is kept in
# $FUZZ_BUILD_DIR/artifacts/<target>/. Copy such an input into
# fuzz/corpus/<target>/ once fixed: every later run replays it.
#
#   FUZZ_SECONDS    seconds per target (default: 30)
#   FUZZ_BUILD_DIR  build folder (default: build-fuzz)
#   JOBS            parallel compile jobs (default: 2)
#   Arguments: the targets to run (default: all)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-30}
jobs=${JOBS:-2}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_match fuzz_word_file fuzz_settings fuzz_import fuzz_list fuzz_count_file fuzz_clue_file)

if ! command -v clang++ >/dev/null; then
    echo "clang++ is needed for the fuzz targets (apt-get install clang)" >&2
    exit 2
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLEXIKORN_BUILD_FUZZ=ON -DLEXIKORN_SANITIZE=ON -DLEXIKORN_BUILD_APP=OFF \
    -DLEXIKORN_BUILD_TESTS=OFF -DLEXIKORN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

failed=()
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    artifacts=$build/artifacts/$target
    mkdir -p "$corpus" "$artifacts"
    echo "== $target: $seconds s"
    if ! "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$corpus" "$root/fuzz/corpus/$target" 2>"$build/$target.log"; then
        failed+=("$target")
        tail -n 60 "$build/$target.log" >&2
        echo "$target failed; the input is in $artifacts/" >&2
    else
        grep -E '^stat::number_of_executed_units|^Done' "$build/$target.log" || true
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found problems in: ${failed[*]}" >&2
    exit 1
fi
echo "Fuzzing: no problem found in ${targets[*]}"
