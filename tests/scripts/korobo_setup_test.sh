#!/usr/bin/env bash
# korobo-setup as the package installs it, in a home and host folder of its own: set-up adds a
# link to the packaged program and a valid menu entry, --remove takes exactly those away (and
# the folders made for them), and a file or entry that is not its own is never replaced.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The package's layout: /usr/bin/korobo-setup beside /usr/lib/korobo/korobo.
mkdir -p "$work/usr/bin" "$work/usr/lib/korobo"
install -m 0755 "$root/packaging/korobo-setup" "$work/usr/bin/korobo-setup"
printf '#!/bin/sh\necho version 1\n' >"$work/usr/lib/korobo/korobo"
chmod 755 "$work/usr/lib/korobo/korobo"
setup="$work/usr/bin/korobo-setup"
program="$work/usr/lib/korobo/korobo"
host="$work/host folder %1"
mkdir -p "$host"
printf 'MZ' >"$host/Mimitto20.EXE"

# Every path with its kind and mode, every link's target and every file's content.
snapshot() {
  (cd "$work" && find . -path ./usr -prune -o -printf '%y %m %p %l\n' | LC_ALL=C sort &&
    find . -path ./usr -prune -o -type f -exec sha1sum {} + | LC_ALL=C sort)
}

passed=0
# A home without ~/.local at all, and one whose menu folder holds another program's entry.
for home_kind in bare with-menu; do
  export HOME="$work/home-$home_kind"
  unset XDG_DATA_HOME
  mkdir -p "$HOME"
  if [ "$home_kind" = with-menu ]; then
    mkdir -p "$HOME/.local/share/applications"
    printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other\n' \
      >"$HOME/.local/share/applications/other.desktop"
  fi
  before=$(snapshot)

  "$setup" "$host" >/dev/null || fail "$home_kind: set-up failed"
  [ "$(readlink "$host/korobo")" = "$program" ] || fail "$home_kind: korobo is not a link to $program"
  entry=$(ls "$HOME"/.local/share/applications/korobo-*.desktop)
  out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
  grep -qx 'Exec="'"$work"'/host folder %%1/korobo"' "$entry" || fail "Exec line: $(grep Exec "$entry")"
  grep -qx "Path=$host" "$entry" || fail "Path line: $(grep Path "$entry")"
  # Twice is the same as once.
  "$setup" "$host" >/dev/null || fail "$home_kind: second set-up failed"
  [ "$(ls "$HOME"/.local/share/applications/korobo-*.desktop | wc -l)" = 1 ] || fail "two entries"
  # An upgrade replaces the packaged program: the host folder's korobo is the new one.
  printf '#!/bin/sh\necho version 2\n' >"$program.new" && chmod 755 "$program.new"
  mv "$program.new" "$program"
  [ "$("$host/korobo")" = "version 2" ] || fail "the host folder's korobo was not upgraded"

  "$setup" --remove "$host" >/dev/null || fail "$home_kind: remove failed"
  diff <(echo "$before") <(snapshot) >&2 || fail "$home_kind: remove left, changed or removed something"
  passed=$((passed + 1))
done

# What is not korobo-setup's own is neither replaced nor removed; each refusal says so.
export HOME="$work/home-bare"
entry_of_host=$("$setup" "$host" | sed -n 's/^Korobo: set up in .* (menu entry \(.*\))$/\1/p')
"$setup" --remove "$host" >/dev/null
[ -n "$entry_of_host" ] || fail "set-up did not name its menu entry"
refuses() {
  local what=$1 expect=$2 before out
  before=$(snapshot)
  if out=$("$setup" "$host" 2>&1); then fail "$what: set-up did not refuse"; fi
  grep -q "$expect" <<<"$out" || fail "$what: the refusal does not say why: $out"
  diff <(echo "$before") <(snapshot) >&2 || fail "$what: a refused set-up changed something"
}
printf 'a copy from make install\n' >"$host/korobo"
refuses "a file named korobo" "is not this package's"
rm "$host/korobo"
ln -s /usr/bin/true "$host/korobo"
refuses "another link named korobo" "is not this package's"
rm "$host/korobo"
mkdir -p "$(dirname "$entry_of_host")"
printf '[Desktop Entry]\nType=Application\nName=Mine\nExec=mine\n' >"$entry_of_host"
refuses "another menu entry of the same name" "other content"
# --remove leaves a changed entry and a korobo that is not its link, and takes its own away.
"$setup" --remove "$host" >/dev/null 2>&1 && fail "remove of nothing succeeded"
rm "$entry_of_host"
"$setup" "$host" >/dev/null
printf 'Comment=changed by the user\n' >>"$entry_of_host"
rm "$host/korobo" && printf 'the user'"'"'s own\n' >"$host/korobo"
out=$("$setup" --remove "$host" 2>&1) && fail "remove of nothing of its own succeeded"
[ -f "$entry_of_host" ] && [ "$(cat "$host/korobo")" = "the user's own" ] ||
  fail "remove took what is not its own: $out"
rm -rf "$HOME" "$host/korobo"
passed=$((passed + 1))

# From the menu: the host folder found in the Wine prefix is set up when chosen.
export HOME="$work/home-wine"
found="$HOME/.wine/drive_c/Program Files/Mimitto2001"
mkdir -p "$found"
printf 'MZ' >"$found/MIMITTO20.exe"
printf '1\n' | "$setup" >/dev/null || fail "the menu's set-up failed"
[ "$(readlink "$found/korobo")" = "$program" ] || fail "the menu's set-up did not set up $found"
"$setup" --remove "$found" >/dev/null
[ ! -e "$found/korobo" ] && [ ! -e "$HOME/.local" ] || fail "remove after the menu's set-up"
passed=$((passed + 1))

echo "$passed passed, 0 failed"
