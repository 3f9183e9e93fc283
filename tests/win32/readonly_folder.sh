#!/usr/bin/env bash
# Runs the read-only-folder test of the Windows unit tests under Wine: a
# folder of mode 0555 holding a writable glidwerk.ini, the test run as a
# user that mode binds (nobody, when we are root, in a Wine prefix of its own).
#
# Usage: readonly_folder.sh WINE UNIT_EXE
set -euo pipefail
wine=$1
exe=$2
# Its own folder in /tmp, not under $TMPDIR: a private TMPDIR (mode 0700)
# is no place the other user can reach, and Wine there needs a temporary
# folder of its own for its server.
work=$(mktemp -d /tmp/glidwerk-readonly.XXXXXX)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/ro"
printf '[COMMON]\r\nDefaultPlane=\r\n' >"$work/ro/glidwerk.ini"
chmod 0666 "$work/ro/glidwerk.ini"
chmod 0555 "$work/ro"
cp "$exe" "$work/unit.exe"
chmod 0755 "$work" "$work/unit.exe"
run=(env WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX="$work/prefix"
     HOME="$work" TMPDIR="$work/tmp" GLIDWERK_READONLY_FOLDER="Z:${work}/ro")
mkdir "$work/prefix" "$work/tmp"
if [ "$(id -u)" = 0 ]; then
    chown nobody:nogroup "$work/prefix" "$work/tmp" "$work"
    run=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${run[@]}")
fi
"${run[@]}" "$wine" "$work/unit.exe" --gtest_filter='ReadOnlyFolderRole.*' --gtest_also_run_disabled_tests
