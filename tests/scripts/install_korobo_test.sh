#!/usr/bin/env bash
# install-korobo.sh puts korobo and a menu entry in place, and uninstall takes away exactly that.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_DATA_HOME/applications" "$work/build" "$work/host folder %1"
printf '#!/bin/sh\n' >"$work/build/korobo"
chmod +x "$work/build/korobo"
host="$work/host folder %1"
printf 'MZ' >"$host/Mimitto20.EXE"
echo "user's own" >"$XDG_DATA_HOME/applications/other.desktop"
before=$(cd "$work" && find . | sort)

fail() { echo "FAIL: $*" >&2; exit 1; }
bash "$root/scripts/install-korobo.sh" install "$host" "$work/build" >/dev/null
cmp -s "$work/build/korobo" "$host/korobo" || fail "korobo not copied"
[ -x "$host/korobo" ] || fail "korobo not executable"
entry=$(ls "$XDG_DATA_HOME"/applications/korobo-*.desktop)
grep -qx 'Exec="'"$work"'/host folder %%1/korobo"' "$entry" || fail "Exec line: $(grep Exec "$entry")"
grep -qx "Path=$host" "$entry" || fail "Path line"
icon=$(grep '^Icon=' "$entry" | cut -d= -f2)
[ -f "$XDG_DATA_HOME/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon missing"
# Installing twice is the same as once.
bash "$root/scripts/install-korobo.sh" install "$host" "$work/build" >/dev/null
[ "$(ls "$XDG_DATA_HOME"/applications/korobo-*.desktop | wc -l)" = 1 ] || fail "two entries"

bash "$root/scripts/install-korobo.sh" uninstall "$host" >/dev/null
after=$(cd "$work" && find . | sort)
# Folders made for the entry may stay; every file is as before.
diff <(echo "$before" | grep -v '/icons\|/korobo$') <(echo "$after" | grep -v '/icons\|/korobo$') ||
  fail "uninstall left or removed something"
[ ! -e "$host/korobo" ] || fail "korobo left in the host folder"
[ -z "$(find "$XDG_DATA_HOME/icons" -type f 2>/dev/null)" ] || fail "icon left"
echo "1 passed, 0 failed"
