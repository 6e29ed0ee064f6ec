#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# installed-tree.sh BUILD VERSION IDPREFIX: installs the suite into a temporary prefix, moves the
# prefix somewhere else, and starts the programs there: each finds what it ships from its own
# place, and an installed program writes nothing into its prefix.
set -euo pipefail
build=$1
version=$2
prefix_id=$3
work=$(mktemp -d)
trap 'kill "${window:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
prefix=$work/moved
for file in bin/fragtally bin/fragtally-window bin/chromatag bin/gamerack bin/coatsmith \
    bin/nickset bin/tcspatch bin/wzzip share/q3suite/coatsmith/data/sergei.cfg \
    "share/applications/$prefix_id.fragtally.desktop" \
    "share/metainfo/$prefix_id.chromatag.metainfo.xml" \
    "share/icons/hicolor/16x16/apps/$prefix_id.gamerack.png" \
    "share/icons/hicolor/256x256/apps/$prefix_id.coatsmith.png" \
    "share/icons/hicolor/scalable/apps/$prefix_id.nickset.svg" share/man/man1/tcspatch.1.gz \
    share/man/man1/wzzip.1.gz; do
    [ -e "$prefix/$file" ] || fail "not installed: $file"
done
before=$(find "$prefix" | sort)

# The tests' own home, config and runtime folders.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

[ "$("$prefix/bin/fragtally" --version)" = "fragtally $version" ] || fail "fragtally --version"

# coatsmith derive knows the model files it ships, in the moved share folder.
mkdir -p "$work/baseq3/models/players/sergei" "$work/skins"
printf 'h_head,models/players/sergei/h.tga\r\n' >"$work/baseq3/models/players/sergei/head_default.skin"
out=$(cd "$work/skins" && "$prefix/bin/coatsmith" derive sergei "$work/baseq3")
[ -f "$work/skins/sergei.cfg" ] || fail "coatsmith derive wrote no sergei.cfg: $out"
[[ $out == *"shipped with coatsmith, $prefix/share/q3suite/coatsmith/data/sergei.cfg"* ]] ||
    fail "coatsmith derive did not find its installed model file: $out"

# chromatag on the offscreen platform, in the notification area: it runs until the desktop ends
# it, and then keeps its settings in the config folder, never beside the installed program.
QT_QPA_PLATFORM=offscreen "$prefix/bin/chromatag" -min &
window=$!
for _ in $(seq 300); do
    [ -e "$XDG_RUNTIME_DIR/Chromatag Previous Instance" ] && break
    kill -0 $window 2>/dev/null || fail "chromatag ended at its start"
    sleep 0.1
done
[ -e "$XDG_RUNTIME_DIR/Chromatag Previous Instance" ] || fail "chromatag did not start"
# A second start hands over to the first and ends.
QT_QPA_PLATFORM=offscreen "$prefix/bin/chromatag" -show || fail "second chromatag: status $?"
kill -TERM $window
status=0
wait $window || status=$?
window=
[ $status -eq 0 ] || fail "chromatag ended with status $status"
[ -f "$XDG_CONFIG_HOME/chromatag/Chromatag.ini" ] || fail "no Chromatag.ini in the config folder"
[ "$(find "$prefix" | sort)" = "$before" ] || fail "something was written into the prefix"
echo "the moved installation works and stays as it was installed"
