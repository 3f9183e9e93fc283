#!/usr/bin/env bash
# The idle CPU of a showing tooltip under Wine: glidwerk.exe with the mouse
# resting on its distance field (whose tooltip then shows), against the bare
# window with a field that has a tooltip of the same common controls, each
# alone on the display. CPU seconds of the program's process and of its
# prefix's wineserver over SECONDS, read from /proc; rounds interleaved.
# Prints one line per run: program, round, program %, wineserver %, and
# with MACHINE=1 "glidwerk|bare PROGRAM% SERVER%" instead.
# Usage: tooltip_idle.sh GLIDWERK_EXE BARE_EXE [SECONDS] [ROUNDS]
set -euo pipefail
glidwerk=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bare=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
seconds=${3:-30}
rounds=${4:-3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=../tests/support/display.sh
. "$here/../tests/support/display.sh"
start_display 1280x1024
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=${WINE:-/usr/lib/wine/wine64}
timeout 180 "$wine" cmd /c exit >/dev/null 2>&1
mkdir -p "$work/program"
cp "$glidwerk" "$work/program/glidwerk.exe"
# In the code page the Windows edition reads it in, as its packages deliver it.
iconv -f UTF-8 -t CP1252 "$here/../data/glidwerk.ini" >"$work/program/glidwerk.ini"

ticks() { # utime + stime of a process, in clock ticks
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

run() { # name command... ; the window's title is the name to search for
    local name=$1 round=$2 title=$3
    shift 3
    "$@" >/dev/null 2>&1 &
    local pid=$!
    # Looked up until found and again once the start has settled: windows
    # that come and go while it starts (Wine's own) can fail a search.
    local win=""
    for _ in $(seq 100); do
        win=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | tail -1) || true
        [ -n "$win" ] && break
        sleep 0.2
    done
    sleep 2
    win=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | tail -1) || true
    [ -n "$win" ] || { echo "$name: no window \"$title\"" >&2; return 1; }
    # The distance field: 200, 24 inside glidwerk's window; the bare field at 35, 22.
    local fx=$([ "$name" = glidwerk ] && echo 200 || echo 35)
    local fy=$([ "$name" = glidwerk ] && echo 24 || echo 22)
    xdotool mousemove --window "$win" "$fx" "$fy"
    sleep 3 # the tooltip's delay, and its showing settled
    local program server
    program=$(pgrep -n -f "$exe_name")
    server=$(pgrep -n wineserver)
    # SHOT=path: the screen then, to see that the tooltip shows.
    [ -z "${SHOT:-}" ] || import -window root "$SHOT-$name-$round.png"
    local p0 s0 p1 s1
    p0=$(ticks "$program")
    s0=$(ticks "$server")
    sleep "$seconds"
    p1=$(ticks "$program")
    s1=$(ticks "$server")
    local hz
    hz=$(getconf CLK_TCK)
    awk -v n="$name" -v r="$round" -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v t="$seconds" -v hz="$hz" \
        -v machine="${MACHINE:-}" 'BEGIN { if (machine) printf "%s %.3f %.3f\n", n, 100 * p / hz / t, 100 * s / hz / t
            else printf "%-9s round %d: program %5.2f %%, wineserver %5.2f %%\n", n, r, 100 * p / hz / t, 100 * s / hz / t }'
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    "$wine"server -k 2>/dev/null || true
    sleep 1
}

for round in $(seq "$rounds"); do
    exe_name=glidwerk.exe
    (cd "$work/program" && run glidwerk "$round" "^Steig- und Sinkraten\$" "$wine" glidwerk.exe)
    exe_name=glidwerk-bench-win32-bare
    run bare "$round" "^bare\$" "$wine" "$bare" tip
done
