#!/usr/bin/env bash
# Under Wine a Windows write keeps the settings file's rights: its mode
# bits are what Wine shows of them, 0600 stays 0600 and 0644 stays 0644,
# and the file is written.
#
# Usage: rights.sh WINE UNIT_EXE   (WINEPREFIX as the caller set it)
set -euo pipefail
wine=$1
exe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ini="$work/glidwerk.ini"
for mode in 600 644 640; do
    printf '[COMMON]\r\nWindowPositionX=0\r\n' >"$ini"
    chmod "$mode" "$ini"
    GLIDWERK_WRITER="Z:$ini|WindowPositionX" GLIDWERK_WRITES=2 WINEDEBUG=-all \
        "$wine" "$exe" --gtest_filter=TwoWritersRole.OneWriter >/dev/null 2>&1 ||
        { echo "FAIL: the write to a file of mode $mode failed" >&2; exit 1; }
    grep -q '^WindowPositionX=2' "$ini" || { echo "FAIL: mode $mode: the file was not written" >&2; exit 1; }
    got=$(stat -c %a "$ini")
    [ "$got" = "$mode" ] || { echo "FAIL: a file of mode $mode has mode $got after a write" >&2; exit 1; }
done
echo "modes 600, 644 and 640 kept by a write"
