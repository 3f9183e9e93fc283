# The steps that the end-to-end tests of both editions take in a real X
# window, as a pilot would; sourced by installed_window.sh (Linux) and
# windows_window.sh (Windows under Wine). The caller sets `work` (a folder of
# its own), `pids` (processes to end) and `keep`, and starts the program.
# Geometry: the client area is 3630 by 3540 twips narrow and 7965 wide, at
# 15 twips a pixel.

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
        import -window root "$work/failure.png" 2>/dev/null && echo "screenshot: $work/failure.png" >&2
        keep=1
    fi
    exit 1
}

# Polls a command for up to ten seconds.
waitfor() {
    for _ in $(seq 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# An X server of our own and a window manager.
# shellcheck source=../support/display.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/display.sh"

# Sets `window` to the program's window once it is shown: APP_PID TITLE TENTHS.
find_app_window() {
    window=""
    for _ in $(seq "$3"); do
        window=$(xdotool search --onlyvisible --name "^$2\$" | head -1) && [ -n "$window" ] && break
        window=""
        kill -0 "$1" 2>/dev/null || fail "the program ended at start: $(cat "$work/glidwerk.log")"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window titled \"$2\""
}

# P (12,200) in the main window `window`: the profile window opens, moved to
# the screen's corner and active; `window` is the profile window then.
open_profile() {
    local title="Sinkflug- und Steigflugprofil"
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool mousemove --window "$window" 12 200 click 1
    profile_shown() { xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; }
    waitfor profile_shown || fail "P opened no profile window"
    window=$(xdotool search --onlyvisible --name "^$title\$" | head -1)
    xdotool windowmove "$window" 0 0
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    sleep 0.5
}

size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
has_size() { [ "$(size)" = "$1" ]; }
copied() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
clipboard() { xclip -o -selection clipboard 2>/dev/null; }

# Narrow at start; pbMore (its middle is pixel 227,200) widens and narrows.
check_widths() {
    waitfor has_size 242x236 || fail "narrow window is $(size), want 242x236"
    xdotool mousemove --window "$window" 227 200 click 1
    waitfor has_size 531x236 || fail "after pbMore the window is $(size), want 531x236"
    xdotool mousemove --window "$window" 227 200 click 1
    waitfor has_size 242x236 || fail "a second pbMore left the window at $(size), want 242x236"
}

# The selected option 3 (middle 15,143) selected again by a click and by
# Alt+3 stays selected: a distance typed into entfernung (200,24) computes
# the rate (200,141), copied as a user would.
check_rate() {
    xdotool mousemove --window "$window" 15 143 click 1
    xdotool key --clearmodifiers alt+3
    xdotool mousemove --window "$window" 200 24 click 1
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 50 "10"
    xdotool mousemove --window "$window" 200 141 click 1
    xdotool key --clearmodifiers ctrl+a ctrl+c
    # 3000 ft in 10 NM at 120 kts: five minutes, 600 ft/min.
    waitfor copied 600 || fail "rate after typing 10 NM is \"$(clipboard)\", want 600"
}

# Copied again until it holds WANT (or ten seconds pass): a value the
# program is still writing is read once it is there.
field_is() { # FIELD-X FIELD-Y WANT
    for _ in $(seq 30); do
        xdotool mousemove --window "$window" "$1" "$2" click 1
        xdotool key --clearmodifiers ctrl+a ctrl+c
        for _ in 1 2 3; do copied "$3" && return 0; sleep 0.1; done
    done
    return 1
}
type_here() { xdotool key --clearmodifiers ctrl+a; xdotool type --delay 50 "$1"; }
tabs() { for _ in $(seq "$1"); do xdotool key --clearmodifiers Tab; sleep 0.05; done; }

# Tab rounds in both widths and Right in the calculation options, each
# checked by what the keys typed next change. hoehe's middle is 200,63; the
# state before: 10 NM, 3000 ft, 120 kts, 600 ft/min, the rate computed.
check_keyboard() {
    # Collapsed, from hoehe: speed, rate, >, option 3, distance, P; a
    # seventh Tab is back at hoehe (the hidden panel and the √ beyond the
    # visible width are no stops).
    xdotool mousemove --window "$window" 200 63 click 1
    tabs 5
    type_here 5
    field_is 200 141 1200 || fail "five Tabs from hoehe did not reach entfernung (rate $(clipboard))"
    xdotool mousemove --window "$window" 200 63 click 1
    tabs 7
    type_here 6000
    field_is 200 141 2400 || fail "seven Tabs from hoehe did not come back to it (rate $(clipboard))"
    # Expanded: thirteen stops, the same in the second round.
    xdotool mousemove --window "$window" 227 200 click 1
    waitfor has_size 531x236 || fail "pbMore did not widen the window"
    xdotool mousemove --window "$window" 200 63 click 1
    tabs 26
    type_here 3000
    field_is 200 141 1200 || fail "two rounds of thirteen Tabs did not come back to hoehe (rate $(clipboard))"
    # Right inside the calculation options selects 0 (it wraps within the
    # group, never into Departure/Approach): the next edit computes the distance.
    xdotool mousemove --window "$window" 15 143 click 1
    xdotool key --clearmodifiers Right
    xdotool mousemove --window "$window" 200 63 click 1
    type_here 6000
    field_is 200 24 10 || fail "after Right in the options the distance is $(clipboard), want 10"
    field_is 200 102 120 || fail "after Right in the options the speed is $(clipboard), want 120"
    xdotool mousemove --window "$window" 227 200 click 1
    waitfor has_size 242x236 || fail "pbMore did not narrow the window"
}

# At start the focused field (entfernung, the test file's
# DefaultItemForEditing) has its text selected: typing replaces it.
check_start_selection() {
    xdotool type --delay 50 "10"
    field_is 200 24 10 || fail "typing 10 at start left the distance at $(clipboard)"
}

# A field the program writes into while it has the focus has that text
# selected: emptied, it shows 0, and typing 120 gives 120, not 1200 or 0120.
check_typing_after_clearing() {
    xdotool mousemove --window "$window" 200 141 click 1
    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type --delay 50 "120"
    field_is 200 141 120 || fail "clearing the rate and typing 120 left $(clipboard)"
    # Clicked into again, at its right end or its left (the field spans
    # pixels 177 to 224), the 0 stays selected and 120 replaces it.
    local x
    for x in 221 180; do
        xdotool key --clearmodifiers ctrl+a BackSpace
        xdotool mousemove --window "$window" "$x" 141 click 1
        xdotool type --delay 50 "120"
        field_is 200 141 120 || fail "the rate cleared, clicked at x $x and 120 typed shows $(clipboard)"
    done
}

# A label's access key leads into the field of its row, its text selected:
# what is typed next replaces it (Alt+G speed, Alt+H height, Alt+R rate).
check_access_keys() {
    xdotool mousemove --window "$window" 200 24 click 1
    xdotool key --clearmodifiers alt+g
    xdotool type --delay 50 "150"
    field_is 200 102 150 || fail "Alt+G and 150 left the speed at $(clipboard)"
    xdotool key --clearmodifiers alt+h
    xdotool type --delay 50 "4000"
    field_is 200 63 4000 || fail "Alt+H and 4000 left the height at $(clipboard)"
    xdotool key --clearmodifiers alt+r
    xdotool type --delay 50 "700"
    field_is 200 141 700 || fail "Alt+R and 700 left the rate at $(clipboard)"
}

# P (its middle is pixel 12,200) opens the profile window, Esc closes it,
# P opens it again where it was, and (FRONT=front) P brings it to the front
# from behind the main window. Under Wine and openbox the window manager
# keeps the activation with the clicked window, whatever the program asks.
check_profile_window() {
    local title="Sinkflug- und Steigflugprofil" pw="" before
    profile_shown() { xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; }
    profile_gone() { ! profile_shown; }
    origin_of() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "," y}'; }
    xdotool mousemove --window "$window" 12 200 click 1
    waitfor profile_shown || fail "P opened no profile window"
    pw=$(xdotool search --onlyvisible --name "^$title\$" | head -1)
    xdotool windowactivate --sync "$pw" 2>/dev/null || true
    # Dragged smaller by the window manager, it keeps its first size.
    size_of() { xdotool getwindowgeometry "$1" | awk '/Geometry:/ {print $2}'; }
    local first
    first=$(size_of "$pw")
    xdotool windowsize "$pw" 600 300
    sleep 1 # the window manager's resize, and the window's answer to it
    held() { [ "$(size_of "$pw")" = "$first" ]; }
    waitfor held || fail "the profile window was made $(size_of "$pw"), below its first size $first"
    local dragged
    dragged=$(origin_of "$pw")
    xdotool windowmove "$pw" 700 120
    moved() { [ "$(origin_of "$pw")" != "$dragged" ]; }
    waitfor moved || fail "the profile window did not move from $dragged"
    before=$(origin_of "$pw")
    xdotool key --clearmodifiers Escape
    waitfor profile_gone || fail "Esc did not close the profile window"
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool mousemove --window "$window" 12 200 click 1
    waitfor profile_shown || fail "P did not open the profile window again"
    reopened_there() {
        pw=$(xdotool search --onlyvisible --name "^$title\$" | head -1) # a toolkit may make a new one
        [ "$(origin_of "$pw")" = "$before" ]
    }
    waitfor reopened_there || fail "the profile window reopened at $(origin_of "$pw"), not at $before"
    if [ "${1:-}" = front ]; then
        xdotool windowactivate --sync "$window" 2>/dev/null || true
        xdotool mousemove --window "$window" 12 200 click 1
        profile_active() { [ "$(xdotool getactivewindow)" = "$pw" ]; }
        waitfor profile_active || fail "P did not bring the open profile window to the front"
    else
        xdotool windowactivate --sync "$pw" 2>/dev/null || true
    fi
    xdotool key --clearmodifiers Escape
    waitfor profile_gone || fail "Esc did not close the profile window in front"
    xdotool windowactivate --sync "$window" 2>/dev/null || true
}

# The result box (its middle about 684,208 in the profile window) as a
# pilot copies the profile: a click, Ctrl+A, Ctrl+C give its whole text,
# the summary first and the columns between TABs, whatever line ends the
# edition uses.
check_result_copy() {
    local title="Sinkflug- und Steigflugprofil" pw text
    profile_up() { xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; }
    xdotool mousemove --window "$window" 12 200 click 1
    waitfor profile_up || fail "P opened no profile window"
    pw=$(xdotool search --onlyvisible --name "^$title\$" | head -1)
    xdotool windowactivate --sync "$pw" 2>/dev/null || true
    printf '\001' | xclip -selection clipboard -i >/dev/null 2>&1 # it stays to serve the selection: not on our output
    xdotool mousemove --window "$pw" 684 208 click 1
    xdotool key --clearmodifiers ctrl+a ctrl+c
    copy_came() { [ "$(clipboard)" != $'\001' ]; }
    waitfor copy_came || fail "Ctrl+A Ctrl+C in the result box copied nothing"
    text=$(clipboard | tr -d '\r')
    case "$text" in
    Steigflug*TOC*|Sinkflug*TOD*) ;;
    *) fail "the result box copied \"$(head -c 80 <<<"$text")\", not the profile" ;;
    esac
    grep -q $'^Band\tH' <<<"$text" || fail "the copied profile has no band header between TABs"
    [ "$(wc -l <<<"$text")" -ge 8 ] || fail "the copied profile has only $(wc -l <<<"$text") lines"
    xdotool key --clearmodifiers Escape
    profile_down() { ! profile_up; }
    waitfor profile_down || fail "Esc in the result box did not close the profile window"
    xdotool windowactivate --sync "$window" 2>/dev/null || true
}

# "Route laden…" (916,606 in the profile window) opens the system's file
# dialog; the route file's path typed there and Enter put its restricted
# waypoints into the constraints (900,500), and Tab from the constraints
# goes on to "Route übernehmen" rather than into the text.
# Usage: check_route_dialog PATH-AS-THE-DIALOG-TAKES-IT
check_route_dialog() {
    local title="Sinkflug- und Steigflugprofil" pw text
    profile_up() { xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; }
    dialog_up() { xdotool search --onlyvisible --name "^Route laden\$" >/dev/null 2>&1; }
    dialog_gone() { ! dialog_up; }
    xdotool mousemove --window "$window" 12 200 click 1
    waitfor profile_up || fail "P opened no profile window"
    pw=$(xdotool search --onlyvisible --name "^$title\$" | head -1)
    xdotool windowmove "$pw" 0 0 # its buttons on the screen, wherever it was moved
    sleep 0.5
    xdotool windowactivate --sync "$pw" 2>/dev/null || true
    xdotool mousemove --window "$pw" 916 606 click 1
    waitfor dialog_up || fail "\"Route laden…\" opened no file dialog"
    xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Route laden$' | head -1)" 2>/dev/null || true
    sleep 0.5
    xdotool type --delay 20 "$1"
    xdotool key --clearmodifiers Return
    waitfor dialog_gone || fail "the file dialog stayed after its path and Enter"
    xdotool windowactivate --sync "$pw" 2>/dev/null || true
    printf '\001' | xclip -selection clipboard -i >/dev/null 2>&1
    xdotool mousemove --window "$pw" 900 500 click 1
    xdotool key --clearmodifiers ctrl+a ctrl+c
    copy_came() { [ "$(clipboard)" != $'\001' ]; }
    waitfor copy_came || fail "Ctrl+A Ctrl+C in the constraints copied nothing"
    text=$(clipboard | tr -d '\r')
    grep -q '^ALPHA [0-9.,]* 28000B$' <<<"$text" && grep -q '^BRAVO [0-9.,]* 14000A$' <<<"$text" ||
        fail "the route file's fixes did not come into the constraints: $(tr '\n' ';' <<<"$text")"
    # Tab leaves the field for "Route übernehmen": Space there asks for
    # FlightGear's route, and without the link a box says where it comes from.
    xdotool key --clearmodifiers Tab
    sleep 0.3
    xdotool key --clearmodifiers space
    box_up() { xdotool search --onlyvisible --name "^Route übernehmen\$" >/dev/null 2>&1; }
    box_gone() { ! box_up; }
    waitfor box_up || fail "Tab from the constraints did not reach \"Route übernehmen\" (Space there showed no box)"
    xdotool key --clearmodifiers Return
    waitfor box_gone || fail "the box of \"Route übernehmen\" stayed after Enter"
    xdotool windowactivate --sync "$pw" 2>/dev/null || true
    xdotool mousemove --window "$pw" 900 500 click 1
    xdotool key --clearmodifiers Escape
    profile_down() { ! profile_up; }
    waitfor profile_down || fail "Esc in the constraints did not close the profile window"
    xdotool windowactivate --sync "$window" 2>/dev/null || true
}

# A route file with two restricted waypoints, for check_route_dialog.
write_route_file() { # PATH
    cat >"$1" <<'ROUTE'
<PropertyList><route>
<wp><ident>NORTH</ident><lat>51.5</lat><lon>8.0</lon></wp>
<wp><ident>ALPHA</ident><lat>51.0</lat><lon>8.0</lon><alt-restrict>below</alt-restrict><altitude-ft>28000</altitude-ft></wp>
<wp><ident>BRAVO</ident><lat>50.6</lat><lon>8.0</lon><alt-restrict>above</alt-restrict><altitude-ft>14000</altitude-ft></wp>
<wp><ident>END</ident><lat>50.3</lat><lon>8.0</lon></wp>
</route></PropertyList>
ROUTE
}

# The focus in the height field (200,63), away to another window (the
# profile window) and back: the next keys go into the field again. Were the
# focus left on the window, "0" would select option 0 by its access key.
check_focus_after_switch() {
    local title="Sinkflug- und Steigflugprofil" pw
    xdotool mousemove --window "$window" 12 200 click 1
    profile_up() { xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; }
    waitfor profile_up || fail "P opened no profile window"
    pw=$(xdotool search --onlyvisible --name "^$title\$" | head -1)
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool mousemove --window "$window" 200 63 click 1
    xdotool key --clearmodifiers ctrl+a
    xdotool windowactivate --sync "$pw" 2>/dev/null || true
    sleep 0.3
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    sleep 0.3
    xdotool type --delay 50 "4500"
    field_is 200 63 4500 || fail "after switching away and back, typing 4500 left the height at $(clipboard)"
    xdotool windowactivate --sync "$pw" 2>/dev/null || true
    xdotool key --clearmodifiers Escape
    profile_down() { ! profile_up; }
    waitfor profile_down || fail "Esc did not close the profile window"
    xdotool windowactivate --sync "$window" 2>/dev/null || true
}

# The rate computed (option 3, middle 15,143) and its field emptied: the
# program's "Fehlernr. 13" box, confirmed with Return, gives the focus back
# to the field, so 50 typed lands there. Were the focus left on the window,
# "0" would select option 0 by its access key.
check_focus_after_message() {
    xdotool mousemove --window "$window" 15 143 click 1
    xdotool mousemove --window "$window" 200 141 click 1
    xdotool key --clearmodifiers ctrl+a BackSpace
    box_up() { xdotool search --onlyvisible --name "rate_Change" >/dev/null 2>&1; }
    waitfor box_up || fail "emptying the computed rate showed no message box"
    xdotool key --clearmodifiers Return
    box_down() { ! box_up; }
    waitfor box_down || fail "Return did not close the message box"
    sleep 0.3
    xdotool type --delay 50 "50"
    field_is 200 141 50 || fail "after the message box, typing 50 left the rate at $(clipboard)"
}

# The aircraft list (Alt+F) closed and nothing chosen: End chooses the last
# aircraft (the test file's one, 2500 ft), Home the empty entry again.
check_end_on_list() {
    xdotool mousemove --window "$window" 227 200 click 1
    waitfor has_size 531x236 || fail "pbMore did not widen the window"
    # The keys reach the program in order, and the field is read until it
    # shows the choice.
    xdotool key --clearmodifiers alt+f End
    field_is 200 63 2500 || fail "End on the closed list did not choose the last aircraft (height $(clipboard))"
    xdotool key --clearmodifiers alt+f Home
    field_is 200 63 3000 || fail "Home on the closed list did not choose the empty entry (height $(clipboard))"
    xdotool mousemove --window "$window" 227 200 click 1
    waitfor has_size 242x236 || fail "pbMore did not narrow the window"
}

# Moves the window to 300,200 and closes it through the window manager:
# APP_PID.
move_and_close() {
    xdotool windowmove "$window" 300 200
    origin() { xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "," y}'; }
    at_origin() { [ "$(origin)" = "$1" ]; }
    waitfor at_origin 300,200 || fail "the window did not move: $(origin)"
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    close_window "$1"
}

# Closes the active window with Alt+F4 and waits up to ten seconds for the
# program to end: APP_PID.
close_window() {
    xdotool key --clearmodifiers alt+F4
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then fail "the program did not end when its window was closed"; fi
}

# The position came back, every other byte stayed: INI USER_INI. Sets x, y.
check_position() {
    x=$(sed -n 's/^WindowPositionX=\([0-9]*\)\r$/\1/p' "$1")
    y=$(sed -n 's/^WindowPositionY=\([0-9]*\)\r$/\1/p' "$1")
    [ -n "$x" ] && [ -n "$y" ] || fail "no position in the written file"
    # The stored position is the frame's corner in twips: the client is at
    # 300,200, so the frame is at most a border's and a title bar's width away.
    [ $((x % 15)) = 0 ] && [ $((y % 15)) = 0 ] || fail "position $x,$y is not whole pixels"
    [ "$x" -le 4500 ] && [ "$x" -ge 4200 ] || fail "WindowPositionX=$x, want about 300 px (4500 twips)"
    [ "$y" -le 3000 ] && [ "$y" -ge 2400 ] || fail "WindowPositionY=$y, want about 200 px (3000 twips)"
    sed -e "s/^WindowPositionX=1500\r$/WindowPositionX=$x\r/" -e "s/^WindowPositionY=1200\r$/WindowPositionY=$y\r/" \
        "$2" >"$work/expected.ini"
    cmp "$work/expected.ini" "$1" || fail "bytes other than the position changed: $(diff "$work/expected.ini" "$1")"
}
