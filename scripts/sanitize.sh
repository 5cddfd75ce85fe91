#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan and runs it there; the first report of either ends the test
# that made it, and ctest then fails.
#
#   ASAN_BUILD_DIR  build folder (default: build-asan)
#   JOBS            parallel compile jobs (default: 2)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ASAN_BUILD_DIR:-$root/build-asan}
jobs=${JOBS:-2}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXIKORN_SANITIZE=ON \
    -DLEXIKORN_BUILD_TESTS=ON -DLEXIKORN_BUILD_APP=ON -DLEXIKORN_BUILD_BENCH=OFF \
    -DLEXIKORN_BUILD_FUZZ=OFF >/dev/null
cmake --build "$build" -j"$jobs"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen

ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900
