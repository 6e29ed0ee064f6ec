#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# command-lines.sh VERSION PROGRAM...: every program answers --help and --version without a
# display, refuses a wrong argument with status 2, and a window program without a display says
# that it needs one, with status 2, and opens nothing.
set -uo pipefail
version=$1
shift
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
# No display of any kind, and no platform for Qt either.
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

for program in "$@"; do
    name=$(basename "$program")
    out=$("${headless[@]}" "$program" --help 2>&1) || fail "$name --help: status $?"
    [[ $out == Usage:* ]] || fail "$name --help: no usage: $out"
    out=$("${headless[@]}" "$program" --version 2>&1) || fail "$name --version: status $?"
    [ "$out" = "$name $version" ] || fail "$name --version: '$out'"

    # chromatag reads its own arguments and ignores those it does not know, as it always has.
    if [ "$name" != chromatag ]; then
        "${headless[@]}" "$program" --no-such-switch >/dev/null 2>&1
        status=$?
        [ $status -eq 2 ] || fail "$name --no-such-switch: status $status, not 2"
    fi

    # wzzip has no window; fragtally without a command starts its own.
    [ "$name" = wzzip ] && continue
    err=$("${headless[@]}" "$program" 2>&1 >/dev/null)
    status=$?
    [ $status -eq 2 ] || fail "$name without a display: status $status, not 2"
    [[ $err == *"needs a display"* ]] || fail "$name without a display says: $err"
done
[ $failed -eq 0 ] && echo "every program answers --help, --version and a missing display"
exit $failed
