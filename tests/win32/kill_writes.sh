#!/usr/bin/env bash
# Kills a Windows writer of a 2 MB settings file at random moments under
# Wine, thirty times: after every kill and the next start's first step the
# file is there and whole (the old content or the new, never a part, never
# gone), and no record of an unfinished write is left. Under Wine every
# write is made in place, so a kill inside one leaves the record from which
# that step puts the old content back. The writer is the unit test program
# in its writer's role, the program's own write.
#
# Usage: kill_writes.sh WINE UNIT_EXE   (WINEPREFIX as the caller set it)
set -euo pipefail
wine=$1
exe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ini="$work/glidwerk.ini"
awk 'BEGIN { printf "; Kommentarzeile\r\n[COMMON]\r\nWindowPositionX=0\r\n"
             for (i = 0; i < 40000; i++) printf "[Flugzeug %d]\r\nDefaultHeight=3000\r\n", i }' >"$ini"
normal() { sed 's/^WindowPositionX=[0-9]*\r$/WindowPositionX=\r/' "$1"; }
normal "$ini" >"$work/want"
for round in $(seq 30); do
    GLIDWERK_WRITER="Z:$ini|WindowPositionX" WINEDEBUG=-all \
        "$wine" "$exe" --gtest_filter=TwoWritersRole.OneWriter >/dev/null 2>&1 &
    writer=$!
    sleep "0.$((RANDOM % 9 + 3))"
    kill -9 "$writer" 2>/dev/null || true
    wait "$writer" 2>/dev/null || true
    GLIDWERK_FINISH="Z:$ini" WINEDEBUG=-all "$wine" "$exe" --gtest_filter=InPlaceRole.Finish >/dev/null 2>&1
    if [ ! -e "$ini" ]; then
        echo "FAIL: after kill $round the settings file is gone: $(ls "$work")" >&2
        exit 1
    fi
    if ! normal "$ini" | cmp -s - "$work/want"; then
        echo "FAIL: after kill $round the settings file is not whole" >&2
        exit 1
    fi
    if [ -e "$ini.glidwerk-undo" ]; then
        echo "FAIL: after kill $round the record of the old content is still there" >&2
        exit 1
    fi
done
echo "30 kills, the file always there and whole after the next start"
