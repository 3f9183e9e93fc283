#!/usr/bin/env bash
# Unpacks the Windows package into a folder whose name holds a blank and an
# "&", and drives glidwerk.exe under Wine in a real X window (Xvfb and
# openbox), as a pilot would: find the window, widen it, select the selected
# option again by click and Alt+3, type a value, copy the result, go round
# with Tab in both widths, use the arrow keys in the options, move the
# window, close it through the window manager. Then checks that the stored
# position was written back and every other byte stayed.
#
# Usage: windows_window.sh ZIP TEST_INI   (WINEPREFIX as the caller set it)
set -euo pipefail

zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
test_ini=$2
title="Steig- und Sinkraten"
wine=/usr/lib/wine/wine64

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
        import -window root "$work/failure.png" 2>/dev/null && echo "screenshot: $work/failure.png" >&2
        keep=1
    fi
    exit 1
}

for tool in Xvfb openbox xdotool xclip xwininfo unzip iconv; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
keep=0
pids=()
cleanup() {
    "${wine%/*}/wineserver" -k 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ "$keep" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT

waitfor() {
    for _ in $(seq 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# --- Unpack; the user's settings file, as Windows keeps it (Windows-1252). --
mkdir "$work/Flug & Sim"
(cd "$work/Flug & Sim" && unzip -q "$zip")
app=$(echo "$work/Flug & Sim"/glidwerk-*-windows)
for f in glidwerk.exe glidwerk.ini glidwerk.txt; do
    [ -e "$app/$f" ] || fail "the package lacks $f"
done
iconv -f UTF-8 -t WINDOWS-1252 "$test_ini" >"$work/user.ini"
cp "$work/user.ini" "$app/glidwerk.ini"

# --- An X server of our own and a window manager. -------------------------
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
waitfor test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 0.5

# --- Start the program from another working directory. --------------------
(cd / && exec env WINEDEBUG=-all "$wine" "$app/glidwerk.exe") >"$work/glidwerk.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
window=""
find_window() { window=$(xdotool search --onlyvisible --name "^${title}\$" | head -1) && [ -n "$window" ]; }
for _ in $(seq 300); do
    find_window && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended at start: $(cat "$work/glidwerk.log")"
    sleep 0.1
done
[ -n "$window" ] || fail "no window titled \"$title\""
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 0.5

size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
has_size() { [ "$(size)" = "$1" ]; }
# The client area: 3630 by 3540 twips narrow, 7965 wide, at 15 twips a pixel.
waitfor has_size 242x236 || fail "narrow window is $(size), want 242x236"

# pbMore's middle is pixel 227,200.
xdotool mousemove --window "$window" 227 200 click 1
waitfor has_size 531x236 || fail "after pbMore the window is $(size), want 531x236"
xdotool mousemove --window "$window" 227 200 click 1
waitfor has_size 242x236 || fail "a second pbMore left the window at $(size), want 242x236"

# --- Re-select the selected option, type a distance, copy the rate. --------
xdotool mousemove --window "$window" 15 143 click 1
xdotool key --clearmodifiers alt+3
xdotool mousemove --window "$window" 200 24 click 1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 "10"
xdotool mousemove --window "$window" 200 141 click 1
xdotool key --clearmodifiers ctrl+a ctrl+c
copied() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
# 3000 ft in 10 NM at 120 kts: five minutes, 600 ft/min.
waitfor copied 600 || fail "rate after typing 10 NM is \"$(xclip -o -selection clipboard 2>/dev/null)\", want 600"

# --- Tab rounds and arrow keys, checked by what the typed keys change. ----
# The state now: 10 NM, 3000 ft, 120 kts, 600 ft/min, the rate computed.
field_is() { # FIELD-X FIELD-Y WANT
    xdotool mousemove --window "$window" "$1" "$2" click 1
    xdotool key --clearmodifiers ctrl+a ctrl+c
    waitfor copied "$3"
}
type_here() { xdotool key --clearmodifiers ctrl+a; xdotool type --delay 50 "$1"; }
tabs() { for _ in $(seq "$1"); do xdotool key --clearmodifiers Tab; sleep 0.05; done; }
# Collapsed, from hoehe: speed, rate, >, option 3, distance; the sixth Tab is
# back at hoehe.
xdotool mousemove --window "$window" 200 63 click 1
tabs 5
type_here 5
field_is 200 141 1200 || fail "five Tabs from hoehe did not reach entfernung (rate $(xclip -o -selection clipboard))"
xdotool mousemove --window "$window" 200 63 click 1
tabs 6
type_here 6000
field_is 200 141 2400 || fail "six Tabs from hoehe did not come back to it (rate $(xclip -o -selection clipboard))"
# Expanded: twelve stops, the same in the second round.
xdotool mousemove --window "$window" 227 200 click 1
waitfor has_size 531x236 || fail "pbMore did not widen the window"
xdotool mousemove --window "$window" 200 63 click 1
tabs 24
type_here 3000
field_is 200 141 1200 || fail "two rounds of twelve Tabs did not come back to hoehe (rate $(xclip -o -selection clipboard))"
# Right inside the calculation options selects 0 and stays in the group.
xdotool mousemove --window "$window" 15 143 click 1
xdotool key --clearmodifiers Right
xdotool mousemove --window "$window" 200 63 click 1
type_here 6000
field_is 200 24 10 || fail "after Right in the options the distance is $(xclip -o -selection clipboard), want 10"
field_is 200 102 120 || fail "after Right in the options the speed is $(xclip -o -selection clipboard), want 120"
xdotool mousemove --window "$window" 227 200 click 1
waitfor has_size 242x236 || fail "pbMore did not narrow the window"

# --- Move the window, close it through the window manager. -----------------
xdotool windowmove "$window" 300 200
origin() { xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "," y}'; }
waitfor test "$(origin)" = "300,200" || true
sleep 0.5
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then fail "the program did not end when its window was closed"; fi

# --- The position came back, every other byte stayed. ----------------------
ini="$app/glidwerk.ini"
x=$(sed -n 's/^WindowPositionX=\([0-9]*\)\r$/\1/p' "$ini")
y=$(sed -n 's/^WindowPositionY=\([0-9]*\)\r$/\1/p' "$ini")
[ -n "$x" ] && [ -n "$y" ] || fail "no position in the written file"
[ "$x" != 1500 ] || [ "$y" != 1200 ] || fail "the moved window's position was not written"
[ $((x % 15)) = 0 ] && [ $((y % 15)) = 0 ] || fail "position $x,$y is not whole pixels"
[ "$x" -le 4500 ] && [ "$x" -ge 4200 ] || fail "WindowPositionX=$x, want about 300 px (4500 twips)"
[ "$y" -le 3000 ] && [ "$y" -ge 2400 ] || fail "WindowPositionY=$y, want about 200 px (3000 twips)"
sed -e "s/^WindowPositionX=1500\r$/WindowPositionX=$x\r/" -e "s/^WindowPositionY=1200\r$/WindowPositionY=$y\r/" \
    "$work/user.ini" >"$work/expected.ini"
cmp "$work/expected.ini" "$ini" || fail "bytes other than the position changed: $(diff "$work/expected.ini" "$ini")"

echo "ok: glidwerk.exe under Wine, 242x236 and 531x236, rate 600, Tab rounds and arrow keys, position written $x,$y"
