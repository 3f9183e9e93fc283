#!/usr/bin/env bash
# The profile's page in a real browser (Debian's chromium), against either
# edition (glidwerk.exe under Wine): glidwerk started on the delivered
# settings with WebView= on a free port, its profile window open with a
# descent and a now line, "Profil im Browser zeigen" checked. Checks: the
# server listens on 127.0.0.1 alone; the page's table and now line are the
# window's; a typed change reaches it within a second; hostile clients each
# get an answer or a closed connection; glidwerk killed, the page says
# "keine Verbindung" within 3 s and comes back by itself after a restart.
#
# Usage: browser.sh linux PROGRAM_DIR | windows PROGRAM_DIR   [GLIDWERK_SCREENSHOTS=DIR]
set -euo pipefail

edition=$1
program_dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
wine=/usr/lib/wine/wine64

# shellcheck source=window_steps.sh
. "$here/window_steps.sh"

for tool in Xvfb openbox xdotool xclip ss /usr/bin/python3 /usr/bin/chromium /usr/bin/chromedriver; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
keep=0
pids=()
cleanup() {
    [ "$edition" = windows ] && { "${wine%/*}/wineserver" -k 2>/dev/null || true; }
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -s "$work/app.pid" ] && { kill -9 "$(cat "$work/app.pid")" 2>/dev/null || true; }
    wait 2>/dev/null || true
    [ "$keep" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
url=http://127.0.0.1:$port/
app="$work/app"
mkdir -p "$app"
cp "$program_dir"/glidwerk.txt "$app/"
# The delivered settings, the page on this port.
if [ "$edition" = windows ]; then
    cp "$program_dir"/glidwerk.exe "$app/"
    # As the Windows build delivers it: Windows-1252, CR LF.
    sed "s/^WebView=.*/WebView=127.0.0.1:$port\r/" "$program_dir/src/generated/glidwerk.ini" >"$app/glidwerk.ini"
else
    cp "$program_dir"/glidwerk "$app/"
    sed "s/^WebView=.*/WebView=127.0.0.1:$port/" "$here/../../data/glidwerk.ini" >"$app/glidwerk.ini"
fi
grep -q "^WebView=127.0.0.1:$port" "$app/glidwerk.ini" || fail "no WebView= in the delivered settings"
start_display 1280x1024 || fail "no display"
if [ "$edition" = windows ]; then
    "${wine%/*}/wineserver" -k 2>/dev/null || true
    timeout 180 env WINEDEBUG=-all "$wine" cmd /c exit >/dev/null 2>&1 || fail "Wine did not start"
fi

page_up() { curl -sf -m 1 "$url"json >/dev/null; }
# Starts glidwerk, opens the profile window for a descent with a now line,
# and checks "Profil im Browser zeigen"; `window` is the profile window.
start_app() {
    if [ "$edition" = windows ]; then
        (cd "$app" && exec env WINEDEBUG=-all "$wine" "$app/glidwerk.exe") >>"$work/glidwerk.log" 2>&1 &
    else
        (cd "$app" && exec ./glidwerk) >>"$work/glidwerk.log" 2>&1 &
    fi
    local launched=$!
    disown "$launched" # killed on purpose below: no "Killed" notice from the shell
    pids+=("$launched")
    find_app_window "$launched" "Steig- und Sinkraten" 600
    if [ "$edition" = windows ]; then
        pgrep -n -f 'glidwerk\.exe' >"$work/app.pid"
    else
        echo "$launched" >"$work/app.pid"
    fi
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    sleep 0.5
    # Approach, a descent with a TOD: in the panel that pbMore (227,200) shows.
    if ! xdotool search --onlyvisible --name "^Sinkflug- und Steigflugprofil\$" >/dev/null 2>&1; then
        xdotool mousemove --window "$window" 227 200 click 1
        sleep 0.5
        xdotool mousemove --window "$window" 479 50 click 1
        sleep 0.3
    fi
    open_profile
    xdotool mousemove --window "$window" 212 438 click 1 # Jetzt Höhe
    type_here 26000
    xdotool mousemove --window "$window" 212 464 click 1 # Jetzt Restentfernung
    type_here 95
    xdotool mousemove --window "$window" 810 640 click 1 # Profil im Browser zeigen
    waitfor page_up || fail "no page on $url after \"Profil im Browser zeigen\""
}

start_app
# The default key: the loopback address alone, no other.
listening=$(ss -Hltn "sport = :$port" | awk '{print $4}' | sort -u | tr '\n' ' ')
[ "$listening" = "127.0.0.1:$port " ] || fail "the page listens on $listening, not on 127.0.0.1:$port alone"

shots=${GLIDWERK_SCREENSHOTS:-}
followed=$(/usr/bin/python3 "$here/page_browser.py" follow "$url" "$window" "$shots") || fail "the page in the browser"
hostile=$(/usr/bin/python3 "$here/page_hostile.py" 127.0.0.1 "$port") || fail "hostile clients"
# The window still takes typing and the page still follows it.
xdotool mousemove --window "$window" 212 44 click 1
type_here 29000
followed_on() { curl -sf -m 1 "$url"json | grep -q 'Sinkflug 29000'; }
waitfor followed_on || fail "after the hostile clients the page no longer follows the window"

# The page gone (HOW as page_browser.py's gone takes it), then served
# again by the command after it; the page notices both by itself.
gone_and_back() { # HOW COMMAND...
    local how=$1 gone_pid
    shift
    rm -f "$work/gone"
    /usr/bin/python3 "$here/page_browser.py" gone "$url" "$how" "$work/gone" >"$work/gone.out" 2>&1 &
    gone_pid=$!
    for _ in $(seq 300); do [ -e "$work/gone" ] && break; kill -0 "$gone_pid" 2>/dev/null || break; sleep 0.1; done
    [ -e "$work/gone" ] || { wait "$gone_pid" || true; fail "$(cat "$work/gone.out")"; }
    "$@"
    wait "$gone_pid" || fail "$(cat "$work/gone.out")"
    tail -1 "$work/gone.out" | sed 's/^ok: //'
}
# The profile window closed with Esc, and opened again with P and the box.
reopen() {
    window=$(xdotool search --onlyvisible --name "^Steig- und Sinkraten\$" | head -1)
    open_profile
    xdotool mousemove --window "$window" 810 640 click 1
}
closed=$(gone_and_back "close:$window" reopen)
# Killed, then started again.
restart() {
    [ "$edition" = windows ] && { "${wine%/*}/wineserver" -w 2>/dev/null || true; }
    start_app
}
killed=$(gone_and_back "kill:$work/app.pid" restart)
echo "ok: $edition edition: listens on 127.0.0.1:$port alone; ${followed#ok: }; ${hostile#ok: }; $closed; $killed"
