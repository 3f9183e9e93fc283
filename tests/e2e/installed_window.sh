#!/usr/bin/env bash
# Installs glidwerk from a build into a temporary folder, moves the folder
# elsewhere and drives the installed program in a real X window under Xvfb and
# openbox, as a pilot would: find the window, widen it, type a value, copy the
# result, move the window, close it through the window manager. Then checks
# that the stored position was written back and every other byte stayed.
#
# Usage: installed_window.sh BUILD_DIR TEST_INI
set -euo pipefail

build=$(cd "$1" && pwd)
test_ini=$2
title="Steig- und Sinkraten"

# shellcheck source=window_steps.sh
. "$(dirname "$0")/window_steps.sh"

for tool in Xvfb openbox xdotool xclip xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (./scripts/setup xvfb openbox xdotool xclip x11-utils)" >&2; exit 1; }
done

work=$(mktemp -d)
keep=0
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ "$keep" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT

# --- Install, install again over the user's file, move the folder. ---------
cmake --install "$build" --prefix "$work/first" >/dev/null
[ -x "$work/first/glidwerk" ] || fail "cmake --install gave no program"
for f in glidwerk-vorgabe.ini glidwerk.txt glidwerk.svg glidwerk.desktop.in install-desktop-entry; do
    [ -e "$work/first/$f" ] || fail "installed folder lacks $f"
done
[ ! -e "$work/first/glidwerk.ini" ] || fail "the install put a glidwerk.ini in place: the first start makes it"
cp "$test_ini" "$work/first/glidwerk.ini"
cmake --install "$build" --prefix "$work/first" >/dev/null
cmp -s "$test_ini" "$work/first/glidwerk.ini" || fail "a second install replaced the user's glidwerk.ini"
mkdir "$work/elsewhere"
mv "$work/first" "$work/elsewhere/glidwerk folder"
app="$work/elsewhere/glidwerk folder"

# --- An X server of our own and a window manager. -------------------------
start_display 1280x1024 || fail "no display"

# --- Start the installed program from another working directory. ----------
(cd / && exec env QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 "$app/glidwerk") >"$work/glidwerk.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
find_app_window "$app_pid" "$title" 100
xdotool windowactivate --sync "$window"

# --- The window as a pilot uses it. -----------------------------------------
check_start_selection
check_widths
check_rate
check_keyboard
check_access_keys
check_typing_after_clearing
check_profile_window front
check_focus_after_switch
check_result_copy
write_route_file "$work/route.fgfp"
check_route_dialog "$work/route.fgfp"
check_focus_after_message
check_end_on_list
move_and_close "$app_pid"
wait "$app_pid" || fail "the program ended with status $?: $(cat "$work/glidwerk.log")"

# --- The position came back, every other byte stayed. ----------------------
check_position "$app/glidwerk.ini" "$test_ini"

echo "ok: window ${title}, 242x236 and 531x236, rate 600, Tab rounds and arrow keys, position written $x,$y"
