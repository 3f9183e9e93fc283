#!/usr/bin/env bash
# Kills a Windows writer of a 2 MB settings file under Wine while it writes
# the file in place (another program holds it open, so it cannot be
# replaced), twenty times. After each kill comes either the next start
# (NEXT=start) or the write of a second instance that ran all along
# (NEXT=write): its first step puts the old content back where the write
# was stopped, and the file is whole, the old content or the new, with the
# second instance's value in.
#
# Usage: kill_in_place.sh WINE UNIT_EXE start|write   (WINEPREFIX as the caller set it)
set -euo pipefail
wine=$1
exe=$2
next=${3:-start}
work=$(mktemp -d)
holder=""
cleanup() {
    [ -z "$holder" ] || kill -9 "$holder" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
ini="$work/glidwerk.ini"
awk 'BEGIN { printf "; Kommentarzeile\r\n[COMMON]\r\nWindowPositionX=0\r\n"
             for (i = 0; i < 40000; i++) printf "[Flugzeug %d]\r\nDefaultHeight=3000\r\n", i }' >"$ini"
normal() { sed 's/^WindowPositionX=[0-9]*\r$/WindowPositionX=\r/' "$1"; }
normal "$ini" >"$work/want"
GLIDWERK_HOLD_OPEN="Z:$ini" WINEDEBUG=-all "$wine" "$exe" --gtest_filter=InPlaceRole.HoldOpen >/dev/null 2>&1 &
holder=$!
for _ in $(seq 600); do [ -e "$ini.held" ] && break; sleep 0.1; done
[ -e "$ini.held" ] || { echo "FAIL: the holder did not open the file" >&2; exit 1; }
record="$ini.glidwerk-undo"
stopped=0
for round in $(seq 20); do
    GLIDWERK_WRITER="Z:$ini|WindowPositionX" WINEDEBUG=-all \
        "$wine" "$exe" --gtest_filter=TwoWritersRole.OneWriter >/dev/null 2>&1 &
    writer=$!
    # Killed while its write in place runs: the record of the old content
    # stands exactly that long.
    for _ in $(seq 2000); do [ -e "$record" ] && break; sleep 0.005; done
    [ ! -e "$record" ] || stopped=$((stopped + 1))
    kill -9 "$writer" 2>/dev/null || true
    wait "$writer" 2>/dev/null || true
    # A role that fails says why: its output is kept and shown.
    if [ "$next" = start ]; then
        GLIDWERK_FINISH="Z:$ini" WINEDEBUG=-all "$wine" "$exe" --gtest_filter=InPlaceRole.Finish >"$work/role.log" 2>&1 ||
            { echo "FAIL: the start after kill $round failed: $(grep -E 'Failure|error|what|Expected|Which' "$work/role.log" | head -5)" >&2; exit 1; }
    else
        GLIDWERK_WRITE_ONCE="Z:$ini" WINEDEBUG=-all "$wine" "$exe" --gtest_filter=InPlaceRole.WriteOnce >"$work/role.log" 2>&1 ||
            { echo "FAIL: the second instance's write after kill $round failed: $(grep -E 'Failure|error|what|Expected|Which' "$work/role.log" | head -5)" >&2; exit 1; }
        if ! grep -q $'^WindowPositionX=7\r$' "$ini"; then
            echo "FAIL: after kill $round the second instance's write is not in the file" >&2
            exit 1
        fi
    fi
    if ! normal "$ini" | cmp -s - "$work/want"; then
        echo "FAIL: after kill $round (in a write in place: $stopped so far) the settings file is not whole" >&2
        exit 1
    fi
    if [ -e "$record" ]; then
        echo "FAIL: after kill $round the record of the old content is still there" >&2
        exit 1
    fi
done
[ "$stopped" -gt 0 ] || { echo "FAIL: no kill landed in a write in place" >&2; exit 1; }
echo "20 kills, $stopped of them in a write in place, the file always whole after the $next"
