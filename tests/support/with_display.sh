#!/usr/bin/env bash
# Runs a command with an X display of its own (Xvfb and openbox), as a
# Windows program under Wine needs one for its windows.
#
# Usage: with_display.sh COMMAND [ARGUMENT...]
set -euo pipefail
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=display.sh
. "$(dirname "$0")/display.sh"
start_display
"$@"
