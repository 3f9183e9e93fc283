#!/usr/bin/env bash
# Unpacks the Windows package into a folder whose name holds a blank and an
# "&", and drives glidwerk.exe under Wine in a real X window (Xvfb and
# openbox), as a pilot would: find the window, widen it, select the selected
# option again by click and Alt+3, type a value, copy the result, go round
# with Tab in both widths, use the arrow keys in the options, move the
# window, close it through the window manager. Then checks that the stored
# position was written back and every other byte stayed.
#
# Usage: windows_window.sh ZIP TEST_INI
# It runs in a Wine prefix of its own, whose server it ends: the other
# Windows tests run beside it in theirs.
set -euo pipefail

zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
test_ini=$2
title="Steig- und Sinkraten"
wine=/usr/lib/wine/wine64

# shellcheck source=window_steps.sh
. "$(dirname "$0")/window_steps.sh"

for tool in Xvfb openbox xdotool xclip xwininfo xprop unzip iconv; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
export WINEPREFIX="$work/prefix"
keep=0
pids=()
cleanup() {
    "${wine%/*}/wineserver" -k 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ "$keep" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT

# --- Unpack; the user's settings file, as Windows keeps it (Windows-1252). --
# In a folder of more than 420 characters, with a blank and an "&" in it:
# the program starts, writes its position and closes from there.
long="$work/Flug & Sim/$(printf 'a%.0s' $(seq 200))/$(printf 'b%.0s' $(seq 200))"
mkdir -p "$long"
(cd "$long" && unzip -q "$zip")
app=$(echo "$long"/glidwerk-*-windows)
for f in glidwerk.exe glidwerk-profilwerte.exe glidwerk-vorgabe.ini glidwerk-frueher.ini glidwerk.txt; do
    [ -e "$app/$f" ] || fail "the package lacks $f"
done
[ ! -e "$app/glidwerk.ini" ] || fail "the package holds a glidwerk.ini: unpacked over a folder it would replace the user's"
# Every Notepad shows the help text's umlauts only with the UTF-8 mark.
[ "$(head -c 3 "$app/glidwerk.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
    fail "glidwerk.txt in the package has no UTF-8 byte-order mark"
# The delivered file with Windows line ends, for every Notepad.
[ "$(grep -c $'\r$' "$app/glidwerk-vorgabe.ini")" = "$(wc -l <"$app/glidwerk-vorgabe.ini")" ] ||
    fail "glidwerk-vorgabe.ini in the package has lines without CR LF"
iconv -f UTF-8 -t WINDOWS-1252 "$test_ini" >"$work/user.ini"
cp "$work/user.ini" "$app/glidwerk.ini"

# --- An X server of our own and a window manager. -------------------------
# The display before Wine's first process, whose desktop every later window
# uses: a Wine process an earlier test left (on no display, or on one now
# gone) would take the window there.
"${wine%/*}/wineserver" -k 2>/dev/null || true
start_display 1280x1024 || fail "no display"

# --- Start the program from another working directory. --------------------
# A fresh prefix is made by Wine's first process, which can take longer than
# the window is waited for: a command of its own first, waited for to its end.
timeout 180 env WINEDEBUG=-all "$wine" cmd /c exit >/dev/null 2>&1 || fail "Wine did not start (no prefix after 180 s)"
(cd / && exec env WINEDEBUG=-all "$wine" "$app/glidwerk.exe") >"$work/glidwerk.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
find_app_window "$app_pid" "$title" 600
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 0.5

# --- The window as a pilot uses it. -----------------------------------------
check_start_selection
check_widths
check_rate
check_keyboard
check_access_keys
check_typing_after_clearing
check_profile_window
check_focus_after_switch
check_result_copy
write_route_file "$work/route.fgfp"
check_route_dialog "Z:${work//\//\\}\\route.fgfp"
check_focus_after_message
check_end_on_list
move_and_close "$app_pid"

# --- The position came back, every other byte stayed. ----------------------
check_position "$app/glidwerk.ini" "$work/user.ini"
[ "$x" != 1500 ] || [ "$y" != 1200 ] || fail "the moved window's position was not written"

# The zip unpacked again over the installed folder keeps the user's file.
cp "$app/glidwerk.ini" "$work/kept.ini"
(cd "$long" && unzip -q -o "$zip")
cmp -s "$work/kept.ini" "$app/glidwerk.ini" || fail "unpacking the zip over the folder replaced the user's glidwerk.ini"

echo "ok: glidwerk.exe under Wine, 242x236 and 531x236, rate 600, Tab rounds and arrow keys, position written $x,$y"
