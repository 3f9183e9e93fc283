#!/usr/bin/env bash
# The Windows step that adds the delivered profile keys to a 2.0 settings
# file and replaces the values an earlier release delivered, under Wine:
# asked and refused it changes nothing; agreed it writes the same bytes as
# the Linux upgrade's add-profile-keys, keeps a backup of the old file and
# the user's own values and, run again, finds nothing to do.
#
# Usage: profilwerte.sh WINE TOOL.EXE DELIVERED-INI ADD-PROFILE-KEYS EARLIER-INI
set -euo pipefail
wine=$1 tool=$2 delivered=$3 script=$4 earlier=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# A 2.0 file: the user's default, an A320 with one profile key of his own,
# one value as 2.0.1 delivered it and one changed by him, an aircraft of
# his own; Windows-1252 and CR LF.
printf '; mein glidwerk\r\n[COMMON]\r\nDefaultPlane="Airbus A320"\r\n\r\n[Airbus A320]\r\nDefaultHeight=3000\r\nProfileCruiseAltitude=37000\r\nProfileDescentRateUpper=1130\r\nProfileDescentRateMiddle=1999\r\n\r\n[Cessna 172 Skyhawk]\r\nTextRunwayLength=Landung 410 m, Start 500 m\r\n\r\n[Meine Maschine \xc4]\r\nDefaultHeight=2000\r\n' >"$work/old.ini"
cp "$work/old.ini" "$work/glidwerk.ini"
cp "$delivered" "$work/vorgabe.ini"
cp "$earlier" "$work/frueher.ini"
cp "$tool" "$work/tool.exe"
run() { (cd "$work" && "$wine" tool.exe vorgabe.ini glidwerk.ini frueher.ini "$@" 2>/dev/null); }

said=$(echo n | run) || fail "refused: exit $?"
echo "$said" | grep -q "ProfileDescentCas=280" || fail "the missing keys were not listed: $said"
echo "$said" | grep -q "ProfileDescentRateUpper=1130 → ProfileDescentRateUpper=2350" || fail "the outdated value was not listed: $said"
cmp -s "$work/old.ini" "$work/glidwerk.ini" || fail "refused, the file changed"
[ -z "$(ls "$work"/glidwerk.ini.bak-* 2>/dev/null)" ] || fail "refused, a backup was made"

said=$(echo j | run) || fail "agreed: exit $?"
echo "$said" | grep -q "ergänzt" || fail "no report of what was added: $said"
backup=$(ls "$work"/glidwerk.ini.bak-*)
cmp -s "$work/old.ini" "$backup" || fail "the backup is not the old file"
cp "$work/old.ini" "$work/linux.ini"
sh "$script" "$work/vorgabe.ini" "$work/linux.ini" "$work/frueher.ini" >/dev/null
rm -f "$work"/linux.ini.bak-*
cmp "$work/linux.ini" "$work/glidwerk.ini" || fail "the Windows step added other bytes than the Linux one: $(diff "$work/linux.ini" "$work/glidwerk.ini")"
grep -q '^ProfileCruiseAltitude=37000' "$work/glidwerk.ini" || fail "the user's own profile key changed"
grep -q '^ProfileDescentRateMiddle=1999' "$work/glidwerk.ini" || fail "the user's own value was replaced"
grep -q '^ProfileDescentRateUpper=2350' "$work/glidwerk.ini" || fail "the outdated value stayed"
[ "$(grep -c $'\r$' "$work/glidwerk.ini")" = "$(wc -l <"$work/glidwerk.ini")" ] || fail "a line without CR LF"

said=$(run --ja) || fail "again: exit $?"
echo "$said" | grep -q "kein Profilwert fehlt" || fail "run again, it found something to do: $said"
echo "profile keys added and outdated values replaced as on Linux, backup kept, nothing done twice"
