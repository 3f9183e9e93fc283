#!/usr/bin/env bash
# The Windows installer as users meet it, under Wine: msiexec installs it
# quietly for the user alone (%LOCALAPPDATA%\Programs\glidwerk, a Start-menu
# entry, an entry among the installed programs with its version and icon);
# glidwerk.exe started through the Start-menu shortcut stores with √ into the
# glidwerk.ini beside it; a newer installer upgrades in place with the user's
# file unchanged; msiexec /x removes the program and leaves the user's file.
#
# Usage: msi.sh SOURCE_DIR   (WINEPREFIX as the caller set it)
set -euo pipefail
src=$(cd "$1" && pwd)
title="Steig- und Sinkraten"
wine=/usr/lib/wine/wine64

# shellcheck source=../e2e/window_steps.sh
. "$src/tests/e2e/window_steps.sh"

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

version=$(sed -n 's/^project(glidwerk VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
newer=${version%.*}.$((${version##*.} + 1))
(cd "$src" && ./scripts/build-windows --msi && ./scripts/build-windows --msi-version "$newer") \
    >"$work/build.log" 2>&1 || fail "build-windows --msi: $(tail -20 "$work/build.log")"
msi=$src/build-windows/glidwerk-$version-windows.msi
msi_newer=$src/build-windows/glidwerk-$newer-windows.msi

msiexec() { "$wine" msiexec "$1" "$("$wine" winepath -w "$2" 2>/dev/null | tr -d '\r')" /qn \
    >>"$work/msiexec.log" 2>&1 || fail "msiexec $*: $(cat "$work/msiexec.log")"; }
listed() { "$wine" uninstaller --list 2>/dev/null | tr -d '\r'; }
# A folder the system names, as Windows and Unix paths: VARIABLE.
win_folder() { "$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

# The display before Wine's first process, whose desktop every later window
# uses: no Wine process of an earlier test may be left on a display now gone.
"${wine%/*}/wineserver" -k 2>/dev/null || true
start_display 1920x1080 || fail "no display"
msiexec /i "$msi"
app=$(unix_path "$(win_folder LOCALAPPDATA)")/Programs/glidwerk
for f in glidwerk.exe glidwerk-profilwerte.exe glidwerk-vorgabe.ini glidwerk-frueher.ini glidwerk.txt glidwerk.ini; do
    [ -f "$app/$f" ] || fail "the installer put no $f into $app"
done
cmp -s "$app/glidwerk.ini" "$src/build-windows/src/generated/glidwerk.ini" || fail "the installed glidwerk.ini is not the delivered one"
shortcut='\Microsoft\Windows\Start Menu\Programs\glidwerk.lnk'
start_menu=$(unix_path "$(win_folder APPDATA)")/Microsoft/Windows/Start\ Menu/Programs
[ -f "$start_menu/glidwerk.lnk" ] || fail "no Start-menu entry in $start_menu"
listed | grep -q '|||glidwerk$' || fail "glidwerk is not among the installed programs: $(listed)"
product=$(listed | sed -n 's/^\({[^}]*}\)|||glidwerk$/\1/p')
"$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\'"$product" /v DisplayVersion 2>/dev/null |
    tr -d '\r' | grep -q "REG_SZ *$version\$" || fail "the installed programs do not give version $version"
# The product icon of a per-user install is registered for the user.
"$wine" reg query 'HKCU\Software\Microsoft\Installer\Products' /s 2>/dev/null | tr -d '\r' |
    grep -q 'ProductIcon.*glidwerk\.ico$' || fail "no product icon registered for the installed program"

# --- Started from the Start menu: √ stores beside the program. --------------
(cd / && exec env WINEDEBUG=-all "$wine" start "$(win_folder APPDATA)$shortcut") \
    >"$work/glidwerk.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name "^$title\$" | head -1) && [ -n "$window" ] && break
    window=""
    sleep 0.1
done
[ -n "$window" ] || fail "the Start-menu shortcut opened no window titled \"$title\""
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 0.5
waitfor has_size 242x236 || fail "the window starts at $(size), want 242x236"
xdotool mousemove --window "$window" 227 200 click 1 # pbMore
waitfor has_size 531x236 || fail "pbMore did not widen the window"
xdotool mousemove --window "$window" 414 24 click 1 # the aircraft list opens
sleep 0.5
# Its first aircraft: the open list under Wine marks no entry, so the first
# Down marks the empty one.
xdotool key Down Down Return
sleep 0.5
xdotool mousemove --window "$window" 515 23 click 1 # √
stored() { grep -q '^DefaultPlane="[^"]' "$app/glidwerk.ini"; }
waitfor stored || fail "√ stored nothing in $app/glidwerk.ini"
xdotool key --clearmodifiers alt+F4
gone() { ! xdotool search --onlyvisible --name "^$title\$" >/dev/null; }
waitfor gone || fail "the window did not close"
"${wine%/*}/wineserver" -w
plane=$(sed -n 's/^DefaultPlane="\(.*\)"\r\{0,1\}$/\1/p' "$app/glidwerk.ini")
cp -p "$app/glidwerk.ini" "$work/user.ini"

# --- A newer installer upgrades in place and keeps the user's file. ---------
msiexec /i "$msi_newer"
[ "$(listed | grep -c '|||glidwerk$')" = 1 ] || fail "after the upgrade the installed programs hold: $(listed)"
product=$(listed | sed -n 's/^\({[^}]*}\)|||glidwerk$/\1/p')
"$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\'"$product" /v DisplayVersion 2>/dev/null |
    tr -d '\r' | grep -q "REG_SZ *$newer\$" || fail "the upgrade did not install version $newer"
cmp -s "$work/user.ini" "$app/glidwerk.ini" || fail "the upgrade changed the user's glidwerk.ini"
[ -f "$app/glidwerk.exe" ] || fail "the upgrade left no glidwerk.exe"

# --- Removed: the program goes, the user's file stays. ----------------------
msiexec /x "$msi_newer"
[ -z "$(listed | grep '|||glidwerk$' || true)" ] || fail "glidwerk is still among the installed programs"
[ ! -e "$app/glidwerk.exe" ] && [ ! -e "$app/glidwerk.txt" ] || fail "msiexec /x left the program in place"
[ ! -e "$start_menu/glidwerk.lnk" ] || fail "msiexec /x left the Start-menu entry"
cmp -s "$work/user.ini" "$app/glidwerk.ini" || fail "msiexec /x changed or removed the user's glidwerk.ini"

echo "ok: glidwerk-$version-windows.msi installed per user under Wine, started from the Start menu, √ stored \"$plane\", upgraded to $newer and removed with the user's file kept"
