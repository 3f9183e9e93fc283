#!/usr/bin/env bash
# The Debian package as users meet it: built by ./scripts/package, checked by
# lintian, appstreamcli and desktop-file-validate, installed with apt, started
# from the glidwerk command by an ordinary user in a real X window (√ and the
# window position go into the user's own file, the system folder stays as
# installed), upgraded to a rebuilt package of a higher version (the user's
# file kept byte for byte, and read by the new program) and removed (the
# user's file stays). Needs root, for apt and dpkg.
#
# Usage: deb.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
title="Steig- und Sinkraten"
user=glidwerk-pilot

# shellcheck source=../e2e/window_steps.sh
. "$src/tests/e2e/window_steps.sh"

[ "$(id -u)" = 0 ] || { echo "FAIL: the package test needs root (apt, dpkg, a user of its own)" >&2; exit 1; }
if dpkg-query -W -f='${Status}' glidwerk 2>/dev/null | grep -q 'install ok installed'; then
    echo "skipped: a glidwerk package is installed here already; the test would replace and remove it"
    exit 0
fi

# In /tmp, not under $TMPDIR: the ordinary user below must reach its home
# here, and a private TMPDIR (mode 0700) is no place for that.
work=$(mktemp -d /tmp/glidwerk-deb.XXXXXX)
chmod 755 "$work"
keep=0
pids=()
made_user=0
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    dpkg -r glidwerk >/dev/null 2>&1 || true
    [ "$made_user" = 1 ] && userdel "$user" 2>/dev/null
    [ "$keep" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT

# --- Build both packages, and what the tools say of them. --------------------
version=$(sed -n 's/^project(glidwerk VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
arch=$(dpkg --print-architecture)
newer=$version+rebuild1
# Built as the user who asked for the test through sudo, so the build folder stays theirs.
as_builder() { if [ -n "${SUDO_USER:-}" ]; then runuser -u "$SUDO_USER" -- "$@"; else "$@"; fi; }
as_builder "$src/scripts/package" >"$work/package.log" 2>&1 || fail "scripts/package failed: $(tail -20 "$work/package.log")"
as_builder "$src/scripts/package" --deb-version "$newer" >>"$work/package.log" 2>&1 ||
    fail "scripts/package --deb-version failed: $(tail -20 "$work/package.log")"
deb=$src/build-release/glidwerk_${version}_$arch.deb
deb_newer=$src/build-release/glidwerk_${newer}_$arch.deb
"$src/scripts/setup" lintian appstream desktop-file-utils xdg-utils >/dev/null
for p in "$deb" "$deb_newer"; do
    lintian --fail-on error,warning "$p" >"$work/lintian.log" 2>&1 ||
        fail "lintian on $(basename "$p"): $(cat "$work/lintian.log")"
done

# --- Install, as a user would: apt brings the dependencies. ------------------
cp "$deb" "$deb_newer" "$work/"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "$work/$(basename "$deb")" >"$work/apt.log" 2>&1 || fail "apt install: $(tail -20 "$work/apt.log")"
[ "$(command -v glidwerk)" = /usr/bin/glidwerk ] || fail "no glidwerk command on the path"
desktop-file-validate /usr/share/applications/de.glidwerk.glidwerk.desktop ||
    fail "desktop-file-validate on the installed entry"
appstreamcli validate --no-net --pedantic /usr/share/metainfo/de.glidwerk.glidwerk.metainfo.xml \
    >"$work/appstream.log" 2>&1 || fail "appstreamcli validate: $(cat "$work/appstream.log")"
for size in 16 22 24 32 48 64 128 256; do
    [ -s "/usr/share/icons/hicolor/${size}x$size/apps/glidwerk.png" ] || fail "no ${size}x$size icon"
done
system_state() { find /usr/lib/glidwerk -exec stat -c '%n %a %U %s %Y' {} + | sort; sha256sum /usr/lib/glidwerk/*; }
system_state >"$work/system.before"

# --- An ordinary user starts it, chooses an aircraft, stores it with √. ------
if ! id "$user" >/dev/null 2>&1; then
    useradd --no-create-home --home-dir "$work/home" --shell /bin/sh "$user"
    made_user=1
fi
install -d -o "$user" -m 700 "$work/home"
# Wide enough for the window at the delivered position (800 px) widened.
start_display 1920x1080 || fail "no display"
run_glidwerk() {
    (cd / && exec runuser -u "$user" -- env -i HOME="$work/home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
        LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb glidwerk) >"$work/glidwerk.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    find_app_window "$app_pid" "$title" 150
    xdotool windowactivate --sync "$window"
}
user_ini=$work/home/.config/glidwerk/glidwerk.ini

run_glidwerk
[ -f "$user_ini" ] || fail "the first start made no $user_ini"
cmp -s "$user_ini" /usr/lib/glidwerk/glidwerk.ini || fail "the user's first copy differs from the delivered file"
[ "$(stat -c %U "$user_ini")" = "$user" ] || fail "the user's file belongs to $(stat -c %U "$user_ini")"
waitfor has_size 242x236 || fail "the window starts at $(size), want 242x236"
xdotool mousemove --window "$window" 227 200 click 1 # pbMore
waitfor has_size 531x236 || fail "pbMore did not widen the window"
xdotool mousemove --window "$window" 414 24 click 1 # the aircraft list opens
sleep 0.5
xdotool key Down Return # its first aircraft
sleep 0.5
xdotool mousemove --window "$window" 515 23 click 1 # √
stored() { grep -q '^DefaultPlane="[^"]' "$user_ini"; }
waitfor stored || fail "√ stored nothing in $user_ini"
close_window "$app_pid"
plane=$(sed -n 's/^DefaultPlane="\(.*\)"\r\{0,1\}$/\1/p' "$user_ini")
grep -qF "[$plane]" "$user_ini" || fail "the stored default \"$plane\" is no aircraft of the file"
grep -q '^WindowPositionX=' "$user_ini" || fail "no window position in the user's file"
without_stores() { sed -e '/^DefaultPlane=/d' -e '/^WindowPosition[XY]=/d' "$1"; }
cmp -s <(without_stores "$user_ini") <(without_stores /usr/lib/glidwerk/glidwerk.ini) ||
    fail "bytes other than the default and the position changed: $(diff <(without_stores /usr/lib/glidwerk/glidwerk.ini) <(without_stores "$user_ini"))"
system_state >"$work/system.after"
cmp -s "$work/system.before" "$work/system.after" ||
    fail "the system folder changed: $(diff "$work/system.before" "$work/system.after")"
cp -p "$user_ini" "$work/user.ini"

# --- Upgrade: the user's file untouched, and the new program reads it. --------
dpkg -i "$work/$(basename "$deb_newer")" >"$work/dpkg.log" 2>&1 || fail "dpkg -i of the newer package: $(cat "$work/dpkg.log")"
[ "$(dpkg-query -W -f='${Version}' glidwerk)" = "$newer" ] || fail "the upgrade left version $(dpkg-query -W -f='${Version}' glidwerk)"
cmp -s "$work/user.ini" "$user_ini" || fail "the upgrade changed the user's file"
run_glidwerk
# A stored default aircraft opens the window wide with it.
waitfor has_size 531x236 || fail "after the upgrade the window opens at $(size), not wide with \"$plane\""
close_window "$app_pid"

# --- Remove: the program goes, the user's file stays. -------------------------
cp -p "$user_ini" "$work/user.ini"
dpkg -r glidwerk >"$work/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$work/dpkg.log")"
[ ! -e /usr/lib/glidwerk ] && [ ! -e /usr/bin/glidwerk ] || fail "dpkg -r left the program in place"
cmp -s "$work/user.ini" "$user_ini" || fail "removing the package changed the user's file"

echo "ok: $(basename "$deb") and $newer: lintian, appstreamcli and desktop-file-validate clean; installed, √ stored \"$plane\" in ~/.config/glidwerk, upgraded and removed with the user's file kept"
