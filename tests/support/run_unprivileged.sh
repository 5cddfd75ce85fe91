#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program as an unprivileged user when the suite runs as root.
# Root reads and writes files whatever their modes, so the tests of files
# without permission skip themselves under root; run as "nobody" they test
# what a user meets. Exit status 77 (skipped) when that cannot be done.
#   run_unprivileged.sh PROGRAM [ARGUMENTS...]
[ "$(id -u)" = 0 ] || exit 77  # the ordinary run already covers them
command -v setpriv >/dev/null 2>&1 || exit 77
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
# The build folder may lie where nobody may enter (under /root, say).
as_nobody test -x "$1" || exit 77
work=$(mktemp -d) || exit 77
chown 65534:65534 "$work"
as_nobody env HOME="$work" TMPDIR="$work" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" "$@"
status=$?
rm -rf "$work"
exit "$status"
