#!/usr/bin/env bash
# Two instances of the Windows edition write one settings file at once,
# each a key of its own per write, and no write of one may be lost to the
# other: first from two Wine prefixes (two Wine servers, as two users' or
# two launchers' setups are), then from one prefix by two drive letters.
#
# Usage: two_ways.sh WINE UNIT_EXE
set -euo pipefail
wine=$1
exe=$2
server=$(dirname "$wine")/wineserver
[ -x "$server" ] || server=wineserver
work=$(mktemp -d)
cleanup() {
    for p in a b; do WINEPREFIX="$work/$p" "$server" -k 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
ini="$work/glidwerk.ini"
# Fewer writes than these overlapped too little to lose any.
writes=${GLIDWERK_PREFIX_WRITES:-600}
run() {
    local prefix=$1
    shift
    WINEPREFIX="$work/$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" "$@"
}
# write PREFIX PATH KEY
write() {
    GLIDWERK_WRITER="$2|$3" GLIDWERK_WRITES=$writes GLIDWERK_KEY_EACH_WRITE=1 \
        run "$1" "$exe" --gtest_filter=TwoWritersRole.OneWriter >"$work/$1-$3.log" 2>&1
}
# together "WHAT" PREFIX PATH PREFIX PATH
together() {
    printf '[COMMON]\r\nDefaultPlane=\r\n' >"$ini"
    write "$2" "$3" WindowPositionX & first=$!
    write "$4" "$5" WindowPositionY & second=$!
    wait "$first" || { echo "FAIL: $1: the first writer failed" >&2; cat "$work/$2-WindowPositionX.log" >&2; exit 1; }
    wait "$second" || { echo "FAIL: $1: the second writer failed" >&2; cat "$work/$4-WindowPositionY.log" >&2; exit 1; }
    lost=0
    for key in WindowPositionX WindowPositionY; do
        for i in $(seq 1 "$writes"); do
            grep -q "^$key$i=$i" "$ini" || lost=$((lost + 1))
        done
    done
    [ "$lost" = 0 ] || { echo "FAIL: $1: $lost of $((2 * writes)) writes lost" >&2; exit 1; }
    echo "$1: $((2 * writes)) writes, none lost"
}
mkdir "$work/a" "$work/b"
# Each prefix made and its server started first, so that both write at once.
for p in a b; do run "$p" cmd /c exit >/dev/null 2>&1 || true; done
together "two prefixes" a "Z:$ini" b "Z:$ini"
ln -s "$work" "$work/a/dosdevices/y:"
together "two drive letters" a "Z:$ini" a 'Y:\glidwerk.ini'
