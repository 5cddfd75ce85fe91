#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Lexikorn and runs all its tests, stage by stage. Each stage builds in
# a folder of its own and stops the script at its first failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The window's tests run without a display (offscreen); xvfb and xauth are
# there for tests that want a real X server.
TEST_PACKAGES=(xvfb xauth)

# build_and_test <build folder> [cmake options...]
build_and_test() {
    local dir="$1"
    shift
    say "Building in $dir"
    configure "$dir" -DLEXIKORN_BUILD_TESTS=ON "$@"
    cmake --build "$dir" -j "$JOBS"
    say "Testing in $dir"
    (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure)
}

stage_packages() {
    ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${INSTALL_TEST_PACKAGES[@]}"
}

# The C++ sources as the committed .clang-format writes them: a file that
# clang-format would change fails the stage.
stage_format() {
    ensure_packages clang-format
    say "Checking the formatting of the C++ sources"
    local files
    if git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        mapfile -t files < <(git -C "$ROOT" ls-files -- '*.h' '*.cpp')
    else
        mapfile -t files < <(cd "$ROOT" && find . -path ./build\* -prune -o \( -name '*.h' -o -name '*.cpp' \) -print)
    fi
    (cd "$ROOT" && clang-format --dry-run -Werror "${files[@]}")
}

# The benchmarks are built too, so that their code keeps up with the engine's.
stage_tests() {
    build_and_test "$BUILD" -DLEXIKORN_BUILD_BENCH=ON
}

# The engine's tests on the plain code paths, without SSE2: they must give
# the same answers. Engine tests only, to keep the stage cheap.
stage_portable() {
    local dir="$ROOT/build-portable"
    say "Testing the engine without its SSE2 paths in $dir"
    configure "$dir" -DLEXIKORN_BUILD_TESTS=ON -DLEXIKORN_BUILD_APP=OFF -DLEXIKORN_PORTABLE=ON
    cmake --build "$dir" -j "$JOBS" --target engine_tests
    "$dir/bin/engine_tests"
}

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
stage_sanitizers() {
    say "Testing under AddressSanitizer and UndefinedBehaviorSanitizer in $ROOT/build-asan"
    JOBS="$JOBS" ASAN_BUILD_DIR="$ROOT/build-asan" "$ROOT/scripts/sanitize.sh"
}

# The engine's tests under ThreadSanitizer: a search may share its word files
# among threads.
stage_threads() {
    local dir="$ROOT/build-tsan"
    say "Testing the engine under ThreadSanitizer in $dir"
    configure "$dir" -DLEXIKORN_BUILD_TESTS=ON -DLEXIKORN_BUILD_APP=OFF \
        -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
    cmake --build "$dir" -j "$JOBS" --target engine_tests
    TSAN_OPTIONS=halt_on_error=1 "$dir/bin/engine_tests"
}

# Each fuzz target for a bounded time (FUZZ_SECONDS, 20 s by default here).
stage_fuzz() {
    ensure_packages clang libclang-rt-14-dev
    say "Fuzzing in $ROOT/build-fuzz"
    JOBS="$JOBS" FUZZ_BUILD_DIR="$ROOT/build-fuzz" FUZZ_SECONDS="${FUZZ_SECONDS:-20}" \
        "$ROOT/scripts/fuzz.sh"
}

stage_packages
stage_format
stage_tests
stage_portable
stage_sanitizers
stage_threads
stage_fuzz

say "All tests passed."
