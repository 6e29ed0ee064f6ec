#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Records the server logs of this folder again with the real engine: ioquake3's dedicated server
# with OpenArena's data and bots (apt-get install ioquake3-server openarena-server). Each set is
# a folder of its own; the logs are the engine's, untouched.
#   ./record.sh dm      six deathmatch games on three maps: games.log and qconsole.log of one run
#   ./record.sh ctf     capture the flag with captures: games.log
#   ./record.sh crash   a server killed with SIGKILL in its second game and started again:
#                       games.log (appended across the restart), qconsole-first.log (the first
#                       run's console log) and qconsole.log (the second run's, which replaced it)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
set_name=${1:?which set: dm, ctf or crash}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
game="$home/.openarena/baseoa"
mkdir -p "$game"

common=(
    'set g_log games.log' 'set g_logsync 1' 'set logfile 2' 'set bot_enable 1' 'set timescale 8'
)
case $set_name in
dm)
    settings=('set sv_hostname "^3Frag^7Yard DM"' 'set g_gametype 0' 'set fraglimit 10'
        'set timelimit 3' 'set d1 "map oa_dm4; set nextmap vstr d2"'
        'set d2 "map wrackdm17; set nextmap vstr d3"' 'set d3 "map oa_dm2; set nextmap vstr d1"'
        'vstr d1' 'wait 50' 'addbot Sarge 5 free 0 "^1Fr^6ag^7Master"'
        'addbot Major 5 free 0 "Major"' 'addbot Gargoyle 5 free 0 "^2Gar^3goyle"'
        'addbot Angelyss 5 free 0 "Ang el yss"' 'addbot Kyonshi 5 free 0 "Kyonshi"')
    runs=(150) ;;
ctf)
    settings=('set sv_hostname "^4Blue^7Base CTF"' 'set g_gametype 4' 'set capturelimit 2'
        'set timelimit 3' 'map ctf_gate1' 'wait 50' 'addbot Sarge 4 red 0 "^1Fr^6ag^7Master"'
        'addbot Major 4 red 0 "Major"' 'addbot Kyonshi 4 red 0 "Kyonshi"'
        'addbot Gargoyle 4 blue 0 "^2Gar^3goyle"' 'addbot Angelyss 4 blue 0 "Ang el yss"'
        'addbot Grism 4 blue 0 "Grism"')
    runs=(60) ;;
crash)
    settings=('set sv_hostname "Crash^1Test"' 'set g_gametype 0' 'set fraglimit 5'
        'set timelimit 2' 'map oa_dm2' 'wait 50' 'addbot Sarge 5 free 0 "Sarge"'
        'addbot Major 5 free 0 "^5Major"' 'addbot Grism 5 free 0 "Grism"')
    runs=(25 25) ;;
*)
    echo "unknown set $set_name" >&2
    exit 2 ;;
esac
printf '%s\n' "${common[@]}" "${settings[@]}" >"$game/record.cfg"

for ((run = 0; run < ${#runs[@]}; ++run)); do
    (cd "$home" && HOME=$home exec /usr/lib/ioquake3/ioq3ded +set com_basegame baseoa \
        +set fs_basepath /usr/lib/openarena-server +set com_homepath .openarena \
        +set dedicated 1 +set net_enabled 0 +exec record.cfg >/dev/null 2>&1) &
    server=$!
    sleep "${runs[run]}"
    # The last run ends as an admin ends a server; the others as a crash would.
    if ((run + 1 < ${#runs[@]})); then
        kill -KILL "$server"
        cp "$game/qconsole.log" "$game/qconsole-first.log"
    else
        kill -TERM "$server"
    fi
    wait "$server" || true
done

mkdir -p "$here/$set_name"
case $set_name in
dm) cp "$game/games.log" "$game/qconsole.log" "$here/$set_name/" ;;
ctf) cp "$game/games.log" "$here/$set_name/" ;;
crash) cp "$game/games.log" "$game/qconsole-first.log" "$game/qconsole.log" "$here/$set_name/" ;;
esac
ls -l "$here/$set_name"
