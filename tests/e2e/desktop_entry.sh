#!/usr/bin/env bash
# install-desktop-entry on an installed folder whose path holds the characters
# a desktop entry must escape: the entry names exactly that folder.
# Usage: desktop_entry.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

odd='Sims & Tools $HOME "x" `y` 100% a\b'
cmake --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/$odd"
XDG_DATA_HOME="$work/data" "$work/$odd/install-desktop-entry" >/dev/null
entry="$work/data/applications/glidwerk.desktop"
[ -f "$entry" ] || fail "no menu entry written"

# Worked out by hand from the desktop entry rules: strings double the
# backslash; the quoted Exec argument escapes $ " ` \ and doubles %.
want_path='Path='"$work"'/Sims & Tools $HOME "x" `y` 100% a\\b'
want_icon='Icon='"$work"'/Sims & Tools $HOME "x" `y` 100% a\\b/glidwerk.svg'
want_exec='Exec="'"$work"'/Sims & Tools \\$HOME \\"x\\" \\`y\\` 100%% a\\\\b/glidwerk"'
for want in "$want_path" "$want_icon" "$want_exec" "GenericName=Steig- und Sinkraten"; do
    grep -qxF -- "$want" "$entry" || fail "want line: $want
entry:
$(cat "$entry")"
done

if "$work/$odd/install-desktop-entry" "$work/no such folder" 2>/dev/null; then fail "a missing folder was accepted"; fi
XDG_DATA_HOME="$work/data" "$work/$odd/install-desktop-entry" --remove >/dev/null
[ ! -e "$entry" ] || fail "--remove left the menu entry"
echo "ok: $(grep ^Exec= "$entry")"
