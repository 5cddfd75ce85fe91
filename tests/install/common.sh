# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the tests of the installed tree. Sourced, not run.

fail() {
    echo "FOUT: $*" >&2
    exit 1
}

# Skips the test (ctest's SKIP_RETURN_CODE 77) when a tool is missing;
# scripts/test.sh installs them all.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "$tool ontbreekt (scripts/test.sh installeert het): overgeslagen"
            exit 77
        fi
    done
}
