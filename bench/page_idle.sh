#!/usr/bin/env bash
# The program's own CPU time over SECONDS with the profile's page on and
# three browsers (headless chromium, each a browser of its own) showing it,
# the window idle, against the same program with the page off over the same
# time (both at once, the profile window open). Prints: page-on-seconds
# page-off-seconds page-on-percent-of-a-core. A PROGRAM ending in .exe is
# the Windows edition, run under Wine (each copy in a Wine prefix of its own).
# Usage: page_idle.sh PROGRAM [SECONDS]
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
unset QT_QPA_PLATFORM # real windows on the display below
work=$(mktemp -d)
pids=()
finish() {
    for p in "${pids[@]}" ${on:-} ${off:-}; do kill "$p" 2>/dev/null || true; done
    for prefix in "$work"/*/prefix; do
        [ -d "$prefix" ] && WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
# shellcheck source=../tests/support/display.sh
. "$here/../tests/support/display.sh"
start_display 1280x1024

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
data=$(cd "$here/../data" && pwd)
start() { # FOLDER: the delivered settings, the page on the free port
    mkdir -p "$1"
    cp "$program" "$data/glidwerk.txt" "$1/"
    if [[ $program == *.exe ]]; then
        sed "s/^WebView=.*/WebView=127.0.0.1:$port/; s/\$/\r/" "$data/glidwerk.ini" |
            iconv -f UTF-8 -t WINDOWS-1252 >"$1/glidwerk.ini"
        export WINEPREFIX=$1/prefix WINEDEBUG=-all
        timeout 180 /usr/lib/wine/wine64 cmd /c exit >/dev/null 2>&1
        (cd "$1" && exec /usr/lib/wine/wine64 ./glidwerk.exe) >/dev/null 2>&1 &
        pids+=($!)
        sleep 3
        pgrep -n -f 'glidwerk\.exe'
    else
        sed "s/^WebView=.*/WebView=127.0.0.1:$port/" "$data/glidwerk.ini" >"$1/glidwerk.ini"
        (cd "$1" && exec ./$(basename "$program")) >/dev/null 2>&1 &
        pids+=($!)
        echo $!
    fi
}
on=$(start "$work/on")
off=$(start "$work/off")
sleep 3
for w in $(xdotool search --onlyvisible --name '^Steig- und Sinkraten$'); do
    xdotool windowactivate --sync "$w" 2>/dev/null || true
    xdotool mousemove --window "$w" 12 200 click 1 # P: the profile window
    sleep 1
done
sleep 1
profiles=$(xdotool search --onlyvisible --name '^Sinkflug- und Steigflugprofil$')
[ "$(wc -w <<<"$profiles")" = 2 ] || { echo "the profile windows did not open" >&2; exit 1; }
# The page in the first program's window ("Profil im Browser zeigen",
# 810,640); the second's port is taken then and it shows no page.
for w in $profiles; do
    xdotool windowmove "$w" 0 0
    xdotool windowactivate --sync "$w" 2>/dev/null || true
    xdotool mousemove --window "$w" 810 640 click 1
    sleep 1
    curl -sf -m 1 "http://127.0.0.1:$port/json" >/dev/null && break
done
curl -sf -m 1 "http://127.0.0.1:$port/json" >/dev/null || { echo "no page served" >&2; exit 1; }
# Which of the two serves it.
# (Under Wine the listening socket is the wineserver's: the pages' folder names it.)
server=$(ss -Hltnp "sport = :$port" | grep -o 'pid=[0-9]*' | head -1 | cut -d= -f2)
if [ "$server" = "$off" ] || { [[ $program == *.exe ]] && grep -q "$work/off" "/proc/$server/environ" 2>/dev/null; }; then
    tmp=$on; on=$off; off=$tmp
fi
/usr/bin/python3 - "http://127.0.0.1:$port/" "$((seconds + 20))" <<'PY' &
import sys, time
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
drivers = []
for _ in range(3):
    o = webdriver.ChromeOptions()
    o.binary_location = "/usr/bin/chromium"
    for a in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"]:
        o.add_argument(a)
    d = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=o)
    d.get(sys.argv[1])
    drivers.append(d)
open("/dev/stderr", "w").write("browsers: %s\n" % [d.find_element("id", "verbindung").text for d in drivers])
time.sleep(float(sys.argv[2]))
for d in drivers:
    d.quit()
PY
pids+=($!)
sleep 12 # the three browsers started and connected
streams=$(ss -Htn state established "sport = :$port" | wc -l)
[ "$streams" -ge 3 ] || { echo "only $streams browsers connected" >&2; exit 1; }
a0=$(ticks "$on"); b0=$(ticks "$off")
sleep "$seconds"
a1=$(ticks "$on"); b1=$(ticks "$off")
hz=$(getconf CLK_TCK)
awk -v a=$((a1 - a0)) -v b=$((b1 - b0)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%.3f %.3f %.2f%%\n", a / hz, b / hz, 100 * a / hz / s }'
