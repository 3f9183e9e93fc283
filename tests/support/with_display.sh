#!/usr/bin/env bash
# Runs a command with an X display of its own (Xvfb and openbox), as a
# Windows program under Wine needs one for its windows. A Wine program gets
# a Wine prefix of its own too: one Wine server serves one X display, so
# tests side by side on displays of their own need servers of their own.
#
# Usage: with_display.sh COMMAND [ARGUMENT...]
set -euo pipefail
work=$(mktemp -d)
pids=()
wine_server=""
case ${1##*/} in
wine | wine64)
    export WINEPREFIX="$work/prefix"
    wine_server="$(dirname "$1")/wineserver"
    ;;
esac
cleanup() {
    [ -z "$wine_server" ] || "$wine_server" -k 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=display.sh
. "$(dirname "$0")/display.sh"
start_display
"$@"
