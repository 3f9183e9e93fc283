#!/usr/bin/env bash
# Two instances of the Windows edition in two Wine prefixes (two Wine
# servers, as two users' or two launchers' setups are) write one settings
# file at once, each a key of its own per write: no write of one may be
# lost to the other.
#
# Usage: two_prefixes.sh WINE UNIT_EXE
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
printf '[COMMON]\r\nDefaultPlane=\r\n' >"$ini"
# Fewer writes than these overlapped too little to lose any.
writes=${GLIDWERK_PREFIX_WRITES:-600}
run() {
    local prefix=$1
    shift
    WINEPREFIX="$work/$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" "$@"
}
write() {
    GLIDWERK_WRITER="Z:$ini|$2" GLIDWERK_WRITES=$writes GLIDWERK_KEY_EACH_WRITE=1 \
        run "$1" "$exe" --gtest_filter=TwoWritersRole.OneWriter >"$work/$1.log" 2>&1
}
mkdir "$work/a" "$work/b"
# Each prefix made and its server started first, so that both write at once.
for p in a b; do run "$p" cmd /c exit >/dev/null 2>&1 || true; done
write a WindowPositionX & first=$!
write b WindowPositionY & second=$!
wait "$first" || { echo "FAIL: the writer in prefix a failed" >&2; cat "$work/a.log" >&2; exit 1; }
wait "$second" || { echo "FAIL: the writer in prefix b failed" >&2; cat "$work/b.log" >&2; exit 1; }
lost=0
for key in WindowPositionX WindowPositionY; do
    for i in $(seq 1 "$writes"); do
        grep -q "^$key$i=$i" "$ini" || lost=$((lost + 1))
    done
done
[ "$lost" = 0 ] || { echo "FAIL: $lost of $((2 * writes)) writes lost between two prefixes" >&2; exit 1; }
echo "two prefixes, $((2 * writes)) writes, none lost"
