#!/usr/bin/env bash
# The user's glidwerk.ini survives everything that puts program files in
# place: the build's own placement, an install over an installed folder, and
# an upgrade from an unpacked package. Each time the program files are new and
# the settings file holds the user's bytes.
#
# Usage: upgrade.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

user_ini() {
    printf '[COMMON]\r\nDefaultPlane="Meine Maschine"\r\nWindowPositionX=-1500\r\n[Meine Maschine]\r\nDefaultHeight=3000\r\n' >"$1"
}

# The build's placement: a missing file is put there, an existing one kept.
mkdir "$work/build"
place() {
    cmake -DGLIDWERK_SETTINGS_SOURCE="$src/data/glidwerk.ini" \
          -DGLIDWERK_SETTINGS_FOLDER="$work/build" -P "$src/cmake/place-settings.cmake"
}
place
cmp -s "$src/data/glidwerk.ini" "$work/build/glidwerk.ini" || fail "the build put no settings file in place"
user_ini "$work/expected.ini"
cp "$work/expected.ini" "$work/build/glidwerk.ini"
place
cmp -s "$work/expected.ini" "$work/build/glidwerk.ini" || fail "configuring again replaced the user's glidwerk.ini"

# An installed folder in use, and the next version unpacked beside it.
cmake --install "$build" --prefix "$work/installed" >/dev/null
cp "$work/expected.ini" "$work/installed/glidwerk.ini"
printf 'old program\n' >"$work/installed/glidwerk"
cmake --install "$build" --prefix "$work/unpacked" >/dev/null
[ -x "$work/unpacked/upgrade" ] || fail "the package has no upgrade script"
"$work/unpacked/upgrade" "$work/installed" >/dev/null
cmp -s "$work/expected.ini" "$work/installed/glidwerk.ini" || fail "the upgrade replaced the user's glidwerk.ini"
cmp -s "$work/unpacked/glidwerk" "$work/installed/glidwerk" || fail "the upgrade left the old program"
cmp -s "$work/unpacked/glidwerk.txt" "$work/installed/glidwerk.txt" || fail "the upgrade left the old help text"
[ -x "$work/installed/glidwerk" ] || fail "the upgraded program is not executable"
ls -A "$work/installed" | grep -q '\.new$' && fail "the upgrade left temporary files"

cmp -s "$src/data/glidwerk.ini" "$work/installed/glidwerk-vorgabe.ini" || fail "the upgrade left the old delivered settings"

# The package unpacked with the README's own line over an installed folder
# of the same name: the user's glidwerk.ini stays byte for byte.
(cd "$build" && cpack -G TGZ -B "$work/cpack" >/dev/null) || fail "cpack made no package"
tarball=$(echo "$work"/cpack/glidwerk-*-linux.tar.gz)
[ -f "$tarball" ] || fail "no tarball from cpack"
mkdir "$work/Programme"
tar -xzf "$tarball" -C "$work/Programme"
folder=$(echo "$work"/Programme/glidwerk-*-linux)
[ -f "$folder/glidwerk-frueher.ini" ] || fail "the tarball lacks the earlier releases' values for the upgrade"
[ ! -e "$folder/glidwerk.ini" ] || fail "the tarball holds a glidwerk.ini"
cp "$work/expected.ini" "$folder/glidwerk.ini"
printf 'old program\n' >"$folder/glidwerk"
tar -xzf "$tarball" -C "$work/Programme"
cmp -s "$work/expected.ini" "$folder/glidwerk.ini" || fail "unpacking over the folder replaced the user's glidwerk.ini"
cmp -s "$work/unpacked/glidwerk.txt" "$folder/glidwerk.txt" || fail "unpacking over the folder left the old help text"

# A file of an older version: the upgrade, asked to, adds the delivered
# aircraft's missing profile keys and replaces a value as 2.0.1 delivered
# it, and nothing else, with a backup beside it; a second run does nothing.
# Unasked it changes nothing.
old="$work/installed/glidwerk.ini"
printf '; mein glidwerk\r\n[COMMON]\r\nDefaultPlane="Airbus A320"\r\n\r\n[Airbus A320]\r\nDefaultHeight=3000\r\nProfileCruiseAltitude=37000\r\nProfileDescentRateUpper=1130\r\n\r\n[Meine Maschine]\r\nDefaultHeight=2000\r\n' >"$old"
cp "$old" "$work/old.ini"
GLIDWERK_ADD_PROFILE_KEYS=n "$work/unpacked/upgrade" "$work/installed" >/dev/null </dev/null
cmp -s "$work/old.ini" "$old" || fail "the upgrade changed the settings file unasked"
GLIDWERK_ADD_PROFILE_KEYS=j "$work/unpacked/upgrade" "$work/installed" >"$work/added.txt"
grep -q '\[Airbus A320\] ProfileDescentMach=0.77' "$work/added.txt" || fail "no added key printed: $(cat "$work/added.txt")"
grep -q '\[Airbus A320\] ProfileDescentRateUpper=1130 -> ProfileDescentRateUpper=2350' "$work/added.txt" ||
    fail "no replaced value printed: $(cat "$work/added.txt")"
grep -q $'^ProfileDescentRateUpper=2350\r$' "$old" || fail "the value 2.0.1 delivered stayed"
backup=$(ls "$work"/installed/glidwerk.ini.bak-* 2>/dev/null | head -1)
[ -n "$backup" ] && cmp -s "$backup" "$work/old.ini" || fail "no backup of the old file beside it"
# Every old line stays in its place; the new lines are the A320's missing
# Profile keys, CR LF ended, right after its last line.
want=$(awk '/^\[Airbus A320\]/{f=1;next} /^\[/{f=0} f && /^Profile/ && !/^Profile(CruiseAltitude|DescentRateUpper)=/' "$src/data/glidwerk.ini" | wc -l)
[ "$(grep -c '^Profile' "$old")" = $((want + 2)) ] || fail "$(grep -c '^Profile' "$old") profile keys, want $((want + 2))"
[ "$(grep -v '^Profile' "$old")" = "$(grep -v '^Profile' "$work/old.ini")" ] || fail "lines other than profile keys changed"
[ "$(grep -c $'\r$' "$old")" = "$(wc -l <"$old")" ] || fail "an added line lacks the file's CR LF"
grep -q '^ProfileCruiseAltitude=37000' "$old" || fail "the user's own value was replaced"
sed -n '/^\[Meine Maschine\]/,$p' "$old" | grep -q '^Profile' && fail "keys were added to the user's own aircraft"
cp "$old" "$work/after.ini"
GLIDWERK_ADD_PROFILE_KEYS=j "$work/unpacked/upgrade" "$work/installed" >/dev/null
cmp -s "$work/after.ini" "$old" || fail "a second run changed the file"

# The upgrade refuses to run on itself or on a folder that is not there.
"$work/unpacked/upgrade" "$work/unpacked" 2>/dev/null && fail "the upgrade ran on its own folder"
"$work/unpacked/upgrade" "$work/nowhere" 2>/dev/null && fail "the upgrade ran on a missing folder"
echo "upgrade: ok"
