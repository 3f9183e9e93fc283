#!/usr/bin/env bash
# The live link against the real FlightGear: FlightGear started on a free
# port with its web server, the UFO flying towards KSJC on an active route;
# glidwerk (Linux, or glidwerk.exe under Wine) started on a settings file
# that names FlightGear, its profile window open. Checks, from outside as a
# pilot would see it: the now fields follow FlightGear's own values and take
# no typing; "Route übernehmen" brings the route's restricted waypoints in
# by name, at FlightGear's distance from the route's end; the TOD line counts down; with "Am TOD anhalten" checked glidwerk
# pauses FlightGear at the TOD (FlightGear reports itself paused, its
# position stops); FlightGear killed, the fields take typed values again at
# once; FlightGear started again, the link comes back by itself.
#
# Usage: flightgear.sh linux PROGRAM_DIR | windows PROGRAM_DIR   [GLIDWERK_SCREENSHOT=FILE]
#   PROGRAM_DIR holds glidwerk (or glidwerk.exe) and glidwerk.txt.
set -euo pipefail

edition=$1
program_dir=$(cd "$2" && pwd)
wine=/usr/lib/wine/wine64
fgfs=$(command -v fgfs || echo /usr/games/fgfs)

# shellcheck source=window_steps.sh
. "$(dirname "$0")/window_steps.sh"

for tool in Xvfb openbox xdotool xclip xwininfo xprop curl python3 /usr/bin/chromium /usr/bin/chromedriver "$fgfs"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
keep=0
pids=()
fg_pid=""
cleanup() {
    [ -n "$fg_pid" ] && kill -9 "$fg_pid" 2>/dev/null
    [ "$edition" = windows ] && { "${wine%/*}/wineserver" -k 2>/dev/null || true; }
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ "$keep" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
fg=http://127.0.0.1:$port/json
page_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')

# --- FlightGear on a display of its own, so it never covers glidwerk. -------
exec 4>"$work/fgdisplay"
Xvfb -displayfd 4 -screen 0 640x480x24 -nolisten tcp >"$work/fgxvfb.log" 2>&1 &
pids+=($!)
exec 4>&-
for _ in $(seq 100); do [ -s "$work/fgdisplay" ] && break; sleep 0.1; done
fg_display=":$(cat "$work/fgdisplay")"

# The route to KSJC as a route file with restrictions: at or below, at or
# above, at. FlightGear adds nothing to it but the two airports.
cat >"$work/route.fgfp" <<'ROUTE'
<?xml version="1.0" encoding="UTF-8"?>
<PropertyList>
  <version type="int">2</version>
  <departure><airport type="string">KSFO</airport></departure>
  <destination><airport type="string">KSJC</airport></destination>
  <route>
    <wp n="0"><type type="string">basic</type><ident type="string">ALPHA</ident><lat type="double">37.55</lat><lon type="double">-122.30</lon><alt-restrict type="string">below</alt-restrict><altitude-ft type="double">5000</altitude-ft></wp>
    <wp n="1"><type type="string">basic</type><ident type="string">BRAVO</ident><lat type="double">37.45</lat><lon type="double">-122.15</lon><alt-restrict type="string">above</alt-restrict><altitude-ft type="double">3000</altitude-ft></wp>
    <wp n="2"><type type="string">basic</type><ident type="string">CHARLIE</ident><lat type="double">37.40</lat><lon type="double">-122.00</lon><alt-restrict type="string">at</alt-restrict><altitude-ft type="double">2000</altitude-ft></wp>
  </route>
</PropertyList>
ROUTE

start_flightgear() {
    # The D-Bus library would end FlightGear for want of a session bus.
    DISPLAY=$fg_display LIBGL_ALWAYS_SOFTWARE=1 DBUS_FATAL_WARNINGS=0 "$fgfs" \
        --aircraft=ufo --airport=KSFO --in-air --altitude=6000 --heading=126 --httpd="$port" \
        --flight-plan="$work/route.fgfp" \
        --disable-sound --disable-splash-screen --geometry=320x240 --disable-terrasync \
        --disable-real-weather-fetch --disable-ai-traffic --launcher=0 \
        >>"$work/fgfs.log" 2>&1 &
    fg_pid=$!
    # Killed on purpose below: no "Killed" notice from the shell for it.
    disown "$fg_pid"
    for _ in $(seq 240); do
        curl -sf -m 1 "$fg/position/altitude-ft" >/dev/null 2>&1 && return 0
        kill -0 "$fg_pid" 2>/dev/null || fail "FlightGear ended at start: $(tail -5 "$work/fgfs.log")"
        sleep 0.5
    done
    fail "FlightGear's web server did not answer within 120 s"
}
fg_get() { curl -gsf -m 2 "$fg$1" | python3 -c 'import json,sys; print(json.load(sys.stdin)["value"])'; }
fg_set() { curl -sf -m 2 -X POST -d "{\"value\":$2}" "$fg$1" >/dev/null; }

start_flightgear
fg_set /autopilot/route-manager/input '"@ACTIVATE"'
fg_set /controls/engines/engine/throttle 0.02
active() { [ "$(fg_get /autopilot/route-manager/active)" = True ]; }
waitfor active || fail "FlightGear's route did not become active"

# --- glidwerk on a settings file that names this FlightGear. ----------------
app="$work/app"
mkdir -p "$app"
cp "$program_dir"/glidwerk.txt "$app/"
ini="[COMMON]
DefaultItemForCalculation=3
DefaultItemForEditing=0
DefaultHeight=3000
DefaultVelocity=120
DefaultRate=500
SimSource=FlightGear
SimFlightGear=127.0.0.1:$port
WebView=127.0.0.1:$page_port
ProfileCruiseAltitude=6000
ProfileApproachAltitude=1500
"
start_display 1280x1024 || fail "no display"
if [ "$edition" = windows ]; then
    cp "$program_dir"/glidwerk.exe "$app/"
    printf '%s' "$ini" | sed 's/$/\r/' >"$app/glidwerk.ini"
    "${wine%/*}/wineserver" -k 2>/dev/null || true
    timeout 180 env WINEDEBUG=-all "$wine" cmd /c exit >/dev/null 2>&1 || fail "Wine did not start"
    (cd "$app" && exec env WINEDEBUG=-all "$wine" "$app/glidwerk.exe") >"$work/glidwerk.log" 2>&1 &
else
    cp "$program_dir"/glidwerk "$app/"
    printf '%s' "$ini" >"$app/glidwerk.ini"
    (cd "$app" && exec ./glidwerk) >"$work/glidwerk.log" 2>&1 &
fi
app_pid=$!
pids+=("$app_pid")
find_app_window "$app_pid" "Steig- und Sinkraten" 600
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 0.5
# Approach, a descent, which has a TOD: in the panel that pbMore (227,200) shows.
xdotool mousemove --window "$window" 227 200 click 1
sleep 0.5
xdotool mousemove --window "$window" 479 50 click 1
sleep 0.3
open_profile
sleep 0.5

# What a control holds, copied as a user would: a click, Ctrl+A, Ctrl+C.
# The clipboard holds a mark before, so a copy that is slow to arrive is
# waited for rather than taken for the one before it.
copy_at() { # X Y
    printf '\001' | xclip -selection clipboard -i >/dev/null 2>&1 # it stays to serve the selection: not on our output
    xdotool mousemove --window "$window" "$1" "$2" click 1
    xdotool key --clearmodifiers ctrl+a ctrl+c
    for _ in $(seq 30); do [ "$(clipboard)" != $'\001' ] && break; sleep 0.1; done
    clipboard
}
read_field() { copy_at "$1" "$2"; }
near() { python3 -c "import sys; sys.exit(0 if abs(float('$1'.replace(',','.'))-float('$2'))<=float('$3') else 1)"; }
altitude_xy="212 438" distance_xy="212 464" speed_xy="212 490"
# The altitude field against FlightGear's altimeter while it may still be
# moving (settling after a restart or a jump): FlightGear's reading just
# before and just after the field's, the field within TOLERANCE of that span.
field_follows() { # TOLERANCE
    local before field after
    before=$(fg_get /instrumentation/altimeter/indicated-altitude-ft)
    field=$(read_field $altitude_xy)
    after=$(fg_get /instrumentation/altimeter/indicated-altitude-ft)
    python3 -c "import sys; f=float('$field'.replace(',','.')); a,b=sorted([float('$before'),float('$after')]); sys.exit(0 if a-$1<=f<=b+$1 else 1)"
}

# --- The now fields follow FlightGear. --------------------------------------
following() {
    local a d g fa fd fg_speed
    fa=$(fg_get /instrumentation/altimeter/indicated-altitude-ft)
    fd=$(fg_get /autopilot/route-manager/distance-remaining-nm)
    fg_speed=$(fg_get /velocities/groundspeed-kt)
    # shellcheck disable=SC2086
    a=$(read_field $altitude_xy); d=$(read_field $distance_xy); g=$(read_field $speed_xy)
    echo "glidwerk $a ft $d NM $g kt, FlightGear $fa ft $fd NM $fg_speed kt" >>"$work/rounds.log"
    near "$a" "$fa" 15 && near "$d" "$fd" 0.2 && near "$g" "$fg_speed" 2
}
for _ in $(seq 20); do following && break; sleep 0.5; done
following || fail "the now fields do not follow FlightGear: $(tail -1 "$work/rounds.log")"
# The page on a tablet follows the flight: "Profil im Browser zeigen"
# (810,640), and the browser's now line moves with the UFO.
xdotool mousemove --window "$window" 810 640 click 1
page_moves=$(/usr/bin/python3 "$(dirname "$0")/page_browser.py" moves "http://127.0.0.1:$page_port/" 20) ||
    fail "the page in the browser does not follow FlightGear"
# They take no typing while the link fills them.
before=$(read_field $altitude_xy)
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 "999"
after=$(read_field $altitude_xy)
near "$after" "$before" 20 || fail "the live altitude field took typing: $before became $after"

# --- The route's restrictions from FlightGear's route manager. --------------
# "Route übernehmen" (916,578); the constraints' field (900,500) then holds a
# line per restricted waypoint: its name, its NM before the route's end.
xdotool mousemove --window "$window" 916 578 click 1
constraints() { copy_at 900 500 | tr -d '\r'; }
for _ in $(seq 20); do constraints | grep -q geplant && break; sleep 0.5; done
got=$(constraints)
total=$(fg_get /autopilot/route-manager/total-distance)
want=""
for i in $(seq 0 $(($(fg_get /autopilot/route-manager/route/num) - 1))); do
    altitude=$(fg_get "/autopilot/route-manager/route/wp[$i]/altitude-ft")
    python3 -c "import sys; sys.exit(0 if float('$altitude') > -9999 else 1)" || continue
    want+="$(fg_get "/autopilot/route-manager/route/wp[$i]/id") $(python3 -c "print(float('$total') - float('$(fg_get "/autopilot/route-manager/route/wp[$i]/distance-along-route-nm")'))")"$'\n'
done
python3 - "$got" "$want" <<'CHECK' || fail "the constraints from FlightGear's route: $(printf '%s' "$got" | tr '\n' ';') against FlightGear's $(printf '%s' "$want" | tr '\n' ';')"
import sys
got = [l.split() for l in sys.argv[1].splitlines() if l.strip()]
want = [l.split() for l in sys.argv[2].splitlines() if l.strip()]
assert len(want) == 3 and len(got) == len(want), (got, want)
for g, w in zip(got, want):
    assert g[0] == w[0] and "geplant" in g, (g, w)
    assert abs(float(g[1].replace(",", ".")) - float(w[1])) <= 0.05, (g, w)
CHECK
route_note="route brought in: $(printf '%s' "$got" | cut -d' ' -f1,2 | tr '\n' ' ')"

# --- The TOD line counts down; at the TOD glidwerk pauses FlightGear. -------
# The plan's distance a little short of FlightGear's: unknown "Rate" (168,18)
# with that distance given in p_entfernung (212,96).
xdotool mousemove --window "$window" 168 18 click 1
distance=$(fg_get /autopilot/route-manager/distance-remaining-nm)
plan=$(python3 -c "print(f'{float(\"$distance\") - 0.5:.1f}')")
xdotool mousemove --window "$window" 212 96 click 1
type_here "$plan"
tod_ahead() { # the NM of the TOD line, the result box's last line
    copy_at 600 200 | tr -d '\r' | sed -n 's/^TOD in \([0-9.,]*\) NM.*/\1/p' | tr , .
}
first=""
for _ in $(seq 10); do first=$(tod_ahead) && [ -n "$first" ] && break; sleep 0.3; done
[ -n "$first" ] || fail "no TOD line in the result: $(clipboard | tail -3)"
sleep 6 # the UFO's 78 kt: more than 0.1 NM, the line's last digit
second=$(tod_ahead)
[ -n "$second" ] && python3 -c "import sys; sys.exit(0 if $second < $first else 1)" ||
    fail "the TOD line did not count down: $first NM, then ${second:-none}"
xdotool mousemove --window "$window" 16 636 click 1 # Am TOD anhalten
paused() { [ "$(fg_get /sim/freeze/master)" = True ]; }
for _ in $(seq 80); do paused && break; sleep 0.5; done
paused || fail "FlightGear was not paused at the TOD (plan $plan NM, now $(fg_get /autopilot/route-manager/distance-remaining-nm) NM)"
lat1=$(fg_get /position/latitude-deg)
sleep 2
lat2=$(fg_get /position/latitude-deg)
[ "$lat1" = "$lat2" ] || fail "FlightGear reports itself paused, but it moved from $lat1 to $lat2"
# GLIDWERK_SCREENSHOT=FILE: the window as it stands now, for the README.
if [ -n "${GLIDWERK_SCREENSHOT:-}" ]; then
    xdotool mousemove 1200 1000
    sleep 1
    import -window "$window" "$GLIDWERK_SCREENSHOT"
fi

# --- Standing on the active route: FlightGear writes its ete as inf, which
# is no JSON; the link still reads the route's distance and the rest. ------
fg_set /sim/freeze/master false
fg_set /sim/freeze/clock false
fg_set /controls/engines/engine/throttle 0
standing() { python3 -c "import sys; sys.exit(0 if float('$(fg_get /velocities/groundspeed-kt)') < 1 else 1)"; }
for _ in $(seq 40); do standing && break; sleep 0.5; done
standing || fail "the UFO did not stop at throttle 0: GS $(fg_get /velocities/groundspeed-kt) kt"
# The UFO keeps a trace of speed (a ground speed of some 0.0003 kt), and
# FlightGear writes inf only for exactly 0: where it does, the link must
# read on; where not, the stand-in's test holds the step.
inf=0
curl -sf -m 2 "$fg/autopilot/route-manager?d=1" | grep -Eq '"value":-?(inf|nan)' && inf=1
# Moved 1000 ft down while standing: the field goes with the altimeter,
# which slews there for a while (the field a round or two behind it).
high=$(read_field $altitude_xy)
fg_set /position/altitude-ft "$(python3 -c "print(float('$(fg_get /position/altitude-ft)') - 1000)")"
read_on() { python3 -c "import sys; sys.exit(0 if float('$(read_field $altitude_xy)'.replace(',','.')) <= float('${high/,/.}') - 300 else 1)"; }
for _ in $(seq 80); do read_on && break; sleep 0.5; done
read_on || fail "standing on the route (inf written: $inf), the altitude field stayed: $high, then $(read_field $altitude_xy), FlightGear's altimeter $(fg_get /instrumentation/altimeter/indicated-altitude-ft)"
[ "$inf" = 1 ] && standing_note="read on through FlightGear's inf at GS 0" ||
    standing_note="followed at GS $(fg_get /velocities/groundspeed-kt) kt (FlightGear wrote no inf)"

# --- FlightGear gone: the fields take typing again at once. -----------------
kill -9 "$fg_pid"
while kill -0 "$fg_pid" 2>/dev/null; do sleep 0.1; done
fg_pid=""
sleep 3
xdotool mousemove --window "$window" 212 438 click 1
type_here 4321
typed() { [ "$(read_field $altitude_xy)" = 4321 ]; }
typed || fail "3 s after FlightGear ended the altitude field takes no typing: $(read_field $altitude_xy)"

# --- FlightGear back: the link comes back by itself. ------------------------
start_flightgear
back() { field_follows 15; }
# A restarted FlightGear's altimeter climbs from 0 to the aircraft's
# altitude over tens of seconds (longer on a busy machine), faster than 15 ft
# a round: wait until it has settled and field and altimeter agree, up to 90 s.
# Twice in a row: the climbing altimeter passes the typed 4321 once.
agreed=0
for _ in $(seq 180); do
    if back; then
        agreed=$((agreed + 1))
        [ "$agreed" -ge 2 ] && break
    else
        agreed=0
        echo "field $(read_field $altitude_xy), FlightGear $(fg_get /instrumentation/altimeter/indicated-altitude-ft) ft" >>"$work/restart.log"
    fi
    sleep 0.5
done
[ "$agreed" -ge 2 ] || fail "the link did not come back: the field says $(read_field $altitude_xy), FlightGear's altimeter $(fg_get /instrumentation/altimeter/indicated-altitude-ft) ($(tail -3 "$work/restart.log" | tr '\n' ';'))"
kill -0 "$app_pid" || fail "glidwerk ended: $(cat "$work/glidwerk.log")"
echo "ok: $edition edition followed FlightGear ($(tail -1 "$work/rounds.log")), ${page_moves#ok: }, $route_note, TOD $first then $second NM, paused at the TOD, $standing_note, typed after FlightGear ended, back after its restart"
