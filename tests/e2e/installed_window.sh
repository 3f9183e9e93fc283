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

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
        import -window root "$work/failure.png" 2>/dev/null && echo "screenshot: $work/failure.png" >&2
        keep=1
    fi
    exit 1
}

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

# Polls a command for up to five seconds.
waitfor() {
    for _ in $(seq 50); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# --- Install, install again over the user's file, move the folder. ---------
cmake --install "$build" --prefix "$work/first" >/dev/null
[ -x "$work/first/glidwerk" ] || fail "cmake --install gave no program"
for f in glidwerk.ini glidwerk.txt glidwerk.svg glidwerk.desktop.in install-desktop-entry; do
    [ -e "$work/first/$f" ] || fail "installed folder lacks $f"
done
cp "$test_ini" "$work/first/glidwerk.ini"
cmake --install "$build" --prefix "$work/first" >/dev/null
cmp -s "$test_ini" "$work/first/glidwerk.ini" || fail "a second install replaced the user's glidwerk.ini"
mkdir "$work/elsewhere"
mv "$work/first" "$work/elsewhere/glidwerk folder"
app="$work/elsewhere/glidwerk folder"

# --- An X server of our own and a window manager. -------------------------
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
waitfor test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
waitfor wm_ready || fail "openbox did not start: $(cat "$work/openbox.log")"

# --- Start the installed program from another working directory. ----------
(cd / && exec env QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 "$app/glidwerk") >"$work/glidwerk.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

window=""
find_window() { window=$(xdotool search --onlyvisible --name "^${title}\$" | head -1) && [ -n "$window" ]; }
for _ in $(seq 100); do
    find_window && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended at start: $(cat "$work/glidwerk.log")"
    sleep 0.1
done
[ -n "$window" ] || fail "no window titled \"$title\""
xdotool windowactivate --sync "$window"

size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
has_size() { [ "$(size)" = "$1" ]; }
# Client sizes: 3630 and 7965 twips wide, 3540 high, at 15 twips a pixel.
[ "$(size)" = "242x236" ] || fail "narrow window is $(size), want 242x236"

# pbMore sits at 3285,2745 twips, 240 by 510: its middle is pixel 227,200.
xdotool mousemove --window "$window" 227 200 click 1
waitfor has_size 531x236 || fail "after pbMore the window is $(size), want 531x236"
xdotool mousemove --window "$window" 227 200 click 1
waitfor has_size 242x236 || fail "a second pbMore left the window at $(size), want 242x236"

# --- Select the selected option again: by a click and by its access key. --
# Option1(3) sits at 45,1980 twips, 375 by 330: its middle is pixel 15,143.
# It stays selected, so the distance typed next still computes the rate.
xdotool mousemove --window "$window" 15 143 click 1
xdotool key --clearmodifiers alt+3

# --- Type a distance; the rate is computed. Copy it as a user would. ------
# entfernung: 2655,180 twips (middle 200,24); rate: 2655,1935 (middle 200,141).
xdotool mousemove --window "$window" 200 24 click 1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 "10"
xdotool mousemove --window "$window" 200 141 click 1
xdotool key --clearmodifiers ctrl+a ctrl+c
copied() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
# 3000 ft in 10 NM at 120 kts: five minutes, 600 ft/min.
waitfor copied 600 || fail "rate after typing 10 NM is \"$(xclip -o -selection clipboard 2>/dev/null)\", want 600"

# --- Tab rounds, arrow keys: checked by what the typed keys change. -------
# hoehe's middle is pixel 200,63. The state now: 10 NM, 3000 ft, 120 kts,
# 600 ft/min, the rate computed.
field_is() { # FIELD-X FIELD-Y WANT
    xdotool mousemove --window "$window" "$1" "$2" click 1
    xdotool key --clearmodifiers ctrl+a ctrl+c
    waitfor copied "$3"
}
type_here() { xdotool key --clearmodifiers ctrl+a; xdotool type --delay 30 "$1"; }
tabs() { for _ in $(seq "$1"); do xdotool key --clearmodifiers Tab; done; }

# Collapsed, from hoehe: speed, rate, >, option 3, distance; a sixth Tab is
# back at hoehe (the hidden panel and the √ beyond the visible width are no
# stops).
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

# Right inside the calculation options selects 0 (it wraps within the group,
# never into Departure/Approach): the next edit computes the distance.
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
at_origin() { [ "$(origin)" = "$1" ]; }
waitfor at_origin 300,200 || fail "the window did not move: $(origin)"
xdotool windowactivate --sync "$window"
xdotool key --clearmodifiers alt+F4
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then fail "the program did not end when its window was closed"; fi
wait "$app_pid" || fail "the program ended with status $?: $(cat "$work/glidwerk.log")"

# --- The position came back, every other byte stayed. ----------------------
ini="$app/glidwerk.ini"
x=$(sed -n 's/^WindowPositionX=\([0-9]*\)\r$/\1/p' "$ini")
y=$(sed -n 's/^WindowPositionY=\([0-9]*\)\r$/\1/p' "$ini")
[ -n "$x" ] && [ -n "$y" ] || fail "no position in the written file"
# The stored position is the frame's corner in twips: the client is at
# 300,200, so the frame is at most a border's and a title bar's width away.
[ $((x % 15)) = 0 ] && [ $((y % 15)) = 0 ] || fail "position $x,$y is not whole pixels"
[ "$x" -le 4500 ] && [ "$x" -ge 4200 ] || fail "WindowPositionX=$x, want about 300 px (4500 twips)"
[ "$y" -le 3000 ] && [ "$y" -ge 2400 ] || fail "WindowPositionY=$y, want about 200 px (3000 twips)"
sed -e "s/^WindowPositionX=1500\r$/WindowPositionX=$x\r/" -e "s/^WindowPositionY=1200\r$/WindowPositionY=$y\r/" \
    "$test_ini" >"$work/expected.ini"
cmp "$work/expected.ini" "$ini" || fail "bytes other than the position changed: $(diff "$work/expected.ini" "$ini")"

echo "ok: window ${title}, 242x236 and 531x236, rate 600, Tab rounds and arrow keys, position written $x,$y"
