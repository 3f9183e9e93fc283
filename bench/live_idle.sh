#!/usr/bin/env bash
# The program's own CPU time over 60 s with the live link on and the window
# idle, against the same program with the link off over the same 60 s (both
# at once, the profile window open). The peer is a small web server that
# answers FlightGear's property reads as FlightGear writes them, so that only
# glidwerk's side is measured. Prints: link-on-seconds link-off-seconds.
# Usage: live_idle.sh PROGRAM [SECONDS]
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
seconds=${2:-60}
unset QT_QPA_PLATFORM # real windows on the display below
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=../tests/support/display.sh
. "$(dirname "$0")/../tests/support/display.sh"
start_display 1280x1024

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 - "$port" <<'PY' &
import http.server, json, sys
values = {"/instrumentation/altimeter/indicated-altitude-ft": 24012.8, "/velocities/groundspeed-kt": 410.2,
          "/velocities/vertical-speed-fps": -30.1, "/autopilot/route-manager/active": True,
          "/autopilot/route-manager/distance-remaining-nm": 60.07}
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_GET(self):
        p, _, query = self.path[5:].partition("?")
        def prop(q):
            return {"path": q, "name": q.rsplit("/", 1)[-1], "value": values.get(q, 0),
                    "type": "double", "index": 0, "nChildren": 0}
        if query == "d=1":  # a node and its children, as FlightGear lists them
            kids = [prop(q) for q in values if q.rsplit("/", 1)[0] == p]
            answer = {"path": p, "name": p.rsplit("/", 1)[-1], "type": "-", "index": 0,
                      "nChildren": len(kids), "children": kids}
        else:
            answer = prop(p)
        body = json.dumps(answer).encode()
        self.send_response(200); self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body))); self.end_headers(); self.wfile.write(body)
    def log_message(self, *a): pass
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), H).serve_forever()
PY
pids+=($!)

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
data=$(cd "$(dirname "$0")/../data" && pwd)
start() { # FOLDER SOURCE: the delivered settings with the link's two keys
    mkdir -p "$1"
    cp "$program" "$data/glidwerk.txt" "$1/"
    sed "/^\[COMMON\]/a SimSource=$2\nSimFlightGear=127.0.0.1:$port" "$data/glidwerk.ini" >"$1/glidwerk.ini"
    (cd "$1" && exec ./glidwerk) >/dev/null 2>&1 &
    pids+=($!)
    echo $!
}
on=$(start "$work/on" FlightGear)
off=$(start "$work/off" aus)
sleep 3
for w in $(xdotool search --onlyvisible --name '^Steig- und Sinkraten$'); do
    xdotool windowactivate --sync "$w" 2>/dev/null || true
    xdotool mousemove --window "$w" 12 200 click 1 # P: the profile window, and with it the link
    sleep 1
done
sleep 2
[ "$(xdotool search --onlyvisible --name '^Sinkflug- und Steigflugprofil$' | wc -l)" = 2 ] ||
    { echo "the profile windows did not open" >&2; exit 1; }
a0=$(ticks "$on"); b0=$(ticks "$off")
if [ -n "${GLIDWERK_PERF:-}" ]; then perf record -g -o "$GLIDWERK_PERF" -p "$on" -- sleep "$seconds" 2>/dev/null; else sleep "$seconds"; fi
a1=$(ticks "$on"); b1=$(ticks "$off")
hz=$(getconf CLK_TCK)
awk -v a=$((a1 - a0)) -v b=$((b1 - b0)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%.3f %.3f %.2f%%\n", a / hz, b / hz, 100 * a / hz / s }'
