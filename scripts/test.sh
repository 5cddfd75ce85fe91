#!/usr/bin/env bash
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
    ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
}

stage_tests() {
    build_and_test "$BUILD"
}

# Further stages go here, each a function called below, for example:
#   stage_sanitizers() { build_and_test "$ROOT/build-asan" -DLEXIKORN_SANITIZE=ON; }
#   stage_fuzz()       { ... -DLEXIKORN_BUILD_FUZZ=ON, run each fuzz target briefly ... }

stage_packages
stage_tests
# stage_sanitizers
# stage_fuzz

say "All tests passed."
