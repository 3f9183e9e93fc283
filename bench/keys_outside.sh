#!/usr/bin/env bash
# Keystrokes timed from outside the Linux edition, under Xvfb and openbox:
# from the key given to the X server (XTest) to the window's settled
# pixels (bench/key_timer.cpp).
#   - choosing the last aircraft of the list (End, then Home back to the
#     first) with the delivered 11 aircraft and with 100,000;
#   - a profile keystroke: the rate of the middle band typed as 1970 and
#     1980 in turn, through the recomputation, its text and its picture;
#   - and, with the settled-picture timer, the start from exec to the
#     settled window with 100,000 more aircraft against the delivered 11,
#     interleaved.
# Prints one line per figure: its key (choose-11, choose-100000, profile,
# start-11, start-100000), the median ms, the lowest, the highest, the count.
# Usage: keys_outside.sh GLIDWERK KEY_TIMER SETTLED_TIMER [ROUNDS]
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
timer=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
settled=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
rounds=${4:-15}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM
# shellcheck source=../tests/support/display.sh
. "$here/../tests/support/display.sh"
start_display 1280x1024

# A program folder with the delivered file, its first aircraft the default
# (the window opens with the aircraft list), no stored place (the window
# opens centred, all of it on the screen, which the timers read), and N more
# aircraft.
folder() { # NAME N
    mkdir -p "$work/$1"
    cp "$program" "$work/$1/glidwerk"
    first=$(grep -m2 '^\[' "$here/../data/glidwerk.ini" | tail -1 | tr -d '[]\r')
    {
        sed -e "s/^\[COMMON\]\r\{0,1\}$/&\nDefaultPlane=$first/" -e '/^WindowPosition/d' \
            "$here/../data/glidwerk.ini"
        awk -v n="$2" 'BEGIN { for (i = 0; i < n; i++)
            printf "[Flugzeug %06d]\nDefaultHeight=%d\nDefaultVelocity=250\nDefaultRate=1800\n", i, 3000 + i % 7000 }'
    } >"$work/$1/glidwerk.ini"
    touch -d '1 hour ago' "$work/$1/glidwerk.ini"
}
folder few 0
folder many 100000

median() { # KEY; of the lines' third field
    awk '{ print $3 }' | sort -n | awk -v k="$1" '{ v[NR] = $1 } END {
        printf "%s %.3f %.3f %.3f %d\n", k, (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR], NR }'
}

# The aircraft list at 414,24: focused by a click whose drop-down Escape closes.
for set in few many; do
    (cd "$work/$set" && "$timer" "$rounds" "watch:Steig-_und_Sinkraten click:414,24 key:Escape" "End" "Home" ./glidwerk) |
        median "choose-$([ $set = few ] && echo 11 || echo 100000)"
done
# The profile window (P at 14,200), the middle band's rate at 214,380.
(cd "$work/few" && "$timer" "$rounds" "watch:Steig-_und_Sinkraten click:14,200 watch:Sinkflug-_und_Steigflugprofil click:214,380" \
    "ctrl+a 1 9 7 0" "ctrl+a 1 9 8 0" ./glidwerk) | median profile
# Rounds of three runs of each, in turn.
"$settled" "$rounds" 3 1 "$work/few/glidwerk" "$work/many/glidwerk" >"$work/starts" 2>"$work/settled.log" ||
    { echo "the settled-picture timer failed: $(tail -2 "$work/settled.log")" >&2; exit 1; }
for c in 0 1; do
    awk -v c=$c '$1 == c { print "x x " $3 }' "$work/starts" | median "start-$([ $c = 0 ] && echo 11 || echo 100000)"
done
