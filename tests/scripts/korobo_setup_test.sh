#!/usr/bin/env bash
# korobo-setup as the package installs it, in a home and host folder of its own: set-up adds a
# link to the packaged program and a valid menu entry, --remove takes exactly those away (and
# the folders made for them), and a file or entry that is not its own is never replaced. Every
# entry is started with gio launch, as GLib-based desktops start it, under the test's own
# display. Run as root, it checks that root is refused and runs the rest as nobody, beside a
# folder of root's.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing"

# Set-up as root (through sudo) is refused before anything is made.
root_refused() {
  local host="$work/hosts/for root" before out
  mkdir -p "$host"
  before=$(snapshot)
  out=$(HOME="$work/home-root" "$@" "$setup" "$host" 2>&1) && fail "set-up ran as root"
  grep -q "run it as yourself" <<<"$out" || fail "set-up as root says: $out"
  diff <(echo "$before") <(snapshot) >&2 || fail "set-up as root changed something"
  rmdir "$host"
}

# Every path with its kind and mode, every link's target and every file's content; the package
# (usr) and the test's own files (run) are left out.
snapshot() {
  (cd "$work" && find . \( -path ./usr -o -path ./run \) -prune -o -printf '%y %m %p %l\n' |
    LC_ALL=C sort && find . \( -path ./usr -o -path ./run \) -prune -o -type f -exec sha1sum {} + |
    LC_ALL=C sort)
}

setup_in_package() {
  # The package's layout: /usr/bin/korobo-setup beside /usr/lib/korobo/korobo.
  mkdir -p "$work/usr/bin" "$work/usr/lib/korobo" "$work/hosts" "$work/run"
  install -m 0755 "$root/packaging/korobo-setup" "$work/usr/bin/korobo-setup"
  make_standin "$work/run/standin"
  cp -p "$work/run/standin" "$work/usr/lib/korobo/korobo"
}

if [ -z "${KOROBO_TEST_WORK:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  . "$root/tests/scripts/launch_support.sh"
  setup="$work/usr/bin/korobo-setup"
  setup_in_package
  if [ "$(id -u)" = 0 ]; then
    root_refused
    others="$work/hosts/root's folder"
    mkdir -p "$others"
    printf 'MZ' >"$others/Mimitto20.EXE"
    # nobody may not reach the source tree (a clone in a private folder): it runs copies.
    mkdir -p "$work/run/tree/tests/scripts"
    cp "$0" "$root/tests/scripts/launch_support.sh" "$work/run/tree/tests/scripts/"
    chown -R 65534:65534 "$work"
    chown -R 0:0 "$others"
    chmod 755 "$work"
    setpriv --reuid=65534 --regid=65534 --clear-groups \
      env -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS -u SUDO_USER \
      KOROBO_TEST_WORK="$work" KOROBO_TEST_OTHERS="$others" PS4="$PS4" \
      bash ${KOROBO_TEST_TRACE:+-x} "$work/run/tree/tests/scripts/$(basename "$0")"
    exit 0
  fi
  # Not root: root is played by an id that says 0; another user's folder is root's /.
  mkdir -p "$work/run/as-root"
  printf '#!/bin/sh\n[ "$1" = -u ] && { echo 0; exit 0; }\nexec /usr/bin/id "$@"\n' >"$work/run/as-root/id"
  chmod 755 "$work/run/as-root/id"
  root_refused env PATH="$work/run/as-root:$PATH"
  others=/
else
  work=$KOROBO_TEST_WORK others=$KOROBO_TEST_OTHERS
  . "$root/tests/scripts/launch_support.sh"
  setup="$work/usr/bin/korobo-setup"
fi
trap 'stop_display' EXIT
export XDG_CACHE_HOME="$work/run/cache" XDG_CONFIG_HOME="$work/run/config"
start_display
program="$work/usr/lib/korobo/korobo"
host="$work/hosts/host folder %1"
mkdir -p "$host"
printf 'MZ' >"$host/Mimitto20.EXE"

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
  # The folder stays out of Exec's program word; a % in it is doubled only in Exec.
  grep -qxF 'Exec=env -C "'"${host//%/%%}"'" ./korobo' "$entry" || fail "Exec line: $(grep Exec "$entry")"
  grep -qxF "Path=$host" "$entry" || fail "Path line: $(grep Path "$entry")"
  grep -qxF "TryExec=$host/korobo" "$entry" || fail "TryExec line: $(grep TryExec "$entry")"
  grep -qxF "Name[ja]=コロボ（host folder %1）" "$entry" || fail "Name line: $(grep Name "$entry")"
  # Twice is the same as once.
  "$setup" "$host" >/dev/null || fail "$home_kind: second set-up failed"
  [ "$(ls "$HOME"/.local/share/applications/korobo-*.desktop | wc -l)" = 1 ] || fail "two entries"
  # An upgrade replaces the packaged program: the host folder's korobo is the new one.
  printf '#!/bin/sh\necho version 2\n' >"$program.new" && chmod 755 "$program.new"
  mv "$program.new" "$program"
  [ "$("$host/korobo")" = "version 2" ] || fail "the host folder's korobo was not upgraded"
  cp -p "$work/run/standin" "$program"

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
  local what=$1 expect=$2 folder=${3:-$host} before out
  before=$(snapshot)
  if out=$("$setup" "$folder" 2>&1); then fail "$what: set-up did not refuse"; fi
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

# From the menu: the host folder found in the Wine prefix is set up when chosen, also one that
# the prefix reaches through a link, and a folder reached twice is offered once.
export HOME="$work/home-wine"
found="$HOME/.wine/drive_c/Program Files/Mimitto2001"
elsewhere="$work/hosts/elsewhere/Mimitto2001"
mkdir -p "$found" "$elsewhere"
printf 'MZ' >"$found/MIMITTO20.exe"
printf 'MZ' >"$elsewhere/Mimitto20.EXE"
ln -s "$elsewhere" "$HOME/.wine/drive_c/Linked Mimitto"
ln -s "Program Files/Mimitto2001" "$HOME/.wine/drive_c/Mimitto2001"
listing=$(printf '\n' | "$setup")
[ "$(grep -cF ") $found" <<<"$listing")" = 1 ] && [ "$(grep -cF ") $elsewhere" <<<"$listing")" = 1 ] ||
  fail "the menu's set-up offers: $listing"
n=$(grep -F ") $elsewhere" <<<"$listing" | sed 's/^ *\([0-9]*\)).*/\1/')
printf '%s\n' "$n" | "$setup" >/dev/null || fail "the menu's set-up failed"
[ "$(readlink "$elsewhere/korobo")" = "$program" ] || fail "the menu's set-up did not set up $elsewhere"
[ ! -e "$found/korobo" ] || fail "the menu's set-up set up $found too"
"$setup" --remove "$elsewhere" >/dev/null
[ ! -e "$elsewhere/korobo" ] && [ ! -e "$HOME/.local" ] || fail "remove after the menu's set-up"
rm -rf "$HOME" "$work/hosts/elsewhere"
passed=$((passed + 1))

# Two Wine prefixes holding the host in folders of the same name: the menu items still differ,
# the one of the usual prefix named after its folder alone.
export HOME="$work/home-prefixes"
first="$HOME/.wine/drive_c/Program Files/Mimitto2001"
second="$HOME/.local/share/wineprefixes/second/drive_c/Program Files/Mimitto2001"
mkdir -p "$first" "$second"
printf 'MZ' >"$first/Mimitto20.EXE"
printf 'MZ' >"$second/Mimitto20.EXE"
before=$(snapshot)
for folder_and_name in "$first|コロボ（Mimitto2001）" "$second|コロボ（Mimitto2001・second）"; do
  entry=$("$setup" "${folder_and_name%|*}" | sed -n 's/^Korobo: set up in .* (menu entry \(.*\))$/\1/p')
  grep -qxF "Name[ja]=${folder_and_name#*|}" "$entry" || fail "${folder_and_name%|*}: $(grep '^Name' "$entry")"
done
"$setup" --remove-all >/dev/null || fail "--remove-all of two prefixes failed"
diff <(echo "$before") <(snapshot) >&2 || fail "--remove-all of two prefixes left something"
rm -rf "$HOME"
passed=$((passed + 1))

# Every kind of folder name: set up (a leading - after --), a valid entry named after its
# folder, started by gio launch in that folder by a path in it, hidden once the program is
# gone, and taken away again by --remove or --remove-all. All are set up at once, as hosts in
# several Wine prefixes would be.
export HOME="$work/home-names"
mkdir -p "$HOME"
names=('Program Files (x86)/Mimitto2001' 'ミミット' '100% Mimitto' "Mimi'tto" 'Mimi"tto'
  'Mimi$HOME' '-Mimitto' 'back\slash' $'new\nline and\ttab' ' leading space' 'linked')
mkdir -p "$work/hosts/linked target"
ln -s "linked target" "$work/hosts/linked"
for name in "${names[@]}"; do
  mkdir -p "$work/hosts/$name"
  printf 'MZ' >"$work/hosts/$name/Mimitto20.EXE"
done
before=$(snapshot)
# A leading - is an option unless -- ends them.
out=$(cd "$work/hosts" && "$setup" -Mimitto 2>&1) && fail "-Mimitto was taken for a folder"
grep -q "usage" <<<"$out" || fail "-Mimitto: $out"
entries=()
for name in "${names[@]}"; do
  folder=$(realpath -- "$work/hosts/$name")
  if [ "$name" = -Mimitto ]; then
    (cd "$work/hosts" && "$setup" -- "$name") >/dev/null || fail "$name: set-up failed"
  else
    "$setup" "$work/hosts/$name" >/dev/null || fail "$name: set-up failed"
  fi
  [ "$(readlink "$folder/korobo")" = "$program" ] || fail "$name: korobo is not a link to $program"
  entry=""
  for candidate in "$HOME"/.local/share/applications/korobo-*.desktop; do
    printf '%s\n' "${entries[@]}" | grep -qxF "$candidate" || entry=$candidate
  done
  [ -n "$entry" ] || fail "$name: no new menu entry"
  entries+=("$entry")
  out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || fail "$name: desktop-file-validate: $out"
  launch "$entry" || fail "$name: gio launch did not start korobo"
  [ "$launched_as" = "$folder"$'\n'./korobo ] || fail "$name: started as: $launched_as"
done
# Each menu item says which folder it starts.
grep -qxF "Name[ja]=コロボ（Mimitto2001）" "${entries[0]}" || fail "name: $(grep Name "${entries[0]}")"
grep -qxF "Name[ja]=コロボ（ミミット）" "${entries[1]}" || fail "name: $(grep Name "${entries[1]}")"
[ -z "$(grep -h '^Name\[ja\]=' "${entries[@]}" | sort | uniq -d)" ] || fail "two menu items of the same name"
# Once the program is gone (the package removed), no entry starts anything.
mv "$program" "$program.away"
for entry in "${entries[@]}"; do
  ! gio launch "$entry" 2>/dev/null || fail "$entry started without the program"
done
mv "$program.away" "$program"
(cd "$work/hosts" && "$setup" --remove -- -Mimitto) >/dev/null || fail "--remove -- -Mimitto failed"
"$setup" --remove "$work/hosts/back\\slash" >/dev/null || fail "--remove back\\slash failed"
"$setup" --remove-all >/dev/null || fail "--remove-all failed"
diff <(echo "$before") <(snapshot) >&2 || fail "removal left, changed or removed something"
# A folder whose link and entry the user took away by hand: --remove-all takes the note.
"$setup" "$host" >/dev/null || fail "set-up failed"
rm "$host/korobo" "$HOME"/.local/share/applications/korobo-*.desktop
"$setup" --remove-all >/dev/null || fail "--remove-all of a folder emptied by hand failed"
diff <(echo "$before") <(snapshot) >&2 || fail "--remove-all of a folder emptied by hand left its note"
out=$("$setup" --remove-all) || fail "--remove-all with nothing set up failed"
grep -q "not set up in any folder" <<<"$out" || fail "--remove-all with nothing set up says: $out"
rm -rf "$HOME"
passed=$((passed + 1))

# A folder that cannot be written (read-only, or another user's), or a home whose data folder
# cannot be: set-up says why before it makes anything. --remove takes nothing when it cannot
# take the link.
export HOME="$work/home-locked"
mkdir -p "$HOME"
readonly_host="$work/hosts/read-only"
mkdir -p "$readonly_host"
printf 'MZ' >"$readonly_host/Mimitto20.EXE"
chmod 555 "$readonly_host"
refuses "a read-only folder" "書き込めません: 読み取り専用です" "$readonly_host"
refuses "a read-only folder, in English" "cannot write in $readonly_host: it is read-only" "$readonly_host"
refuses "another user's folder" "さんのフォルダで、あなた（$(id -un)）は書き込めません" "$others"
refuses "another user's folder, in English" "not yours" "$others"
mkdir -p "$HOME/.local/share"
chmod 555 "$HOME/.local/share"
refuses "a read-only data folder" "cannot write in $HOME/.local/share"
chmod 755 "$HOME/.local/share"
before=$(snapshot)
"$setup" "$host" >/dev/null || fail "set-up beside the locked ones failed"
set_up=$(snapshot)
chmod 555 "$host"
out=$("$setup" --remove "$host" 2>&1) && fail "--remove in a read-only folder succeeded"
grep -q "cannot write in $host" <<<"$out" || fail "--remove in a read-only folder says: $out"
chmod 755 "$host"
diff <(echo "$set_up") <(snapshot) >&2 || fail "--remove took something though it could not take the link"
"$setup" --remove "$host" >/dev/null || fail "--remove failed"
diff <(echo "$before") <(snapshot) >&2 || fail "remove after a refused one"
chmod 755 "$readonly_host"
rm -rf "$HOME" "$readonly_host"
passed=$((passed + 1))

# A write that fails (here: a folder where the file is written before it is renamed into place)
# is reported, leaves nothing behind that needs the failed file, and --remove then takes the
# rest away: the note fails before the link is made, the entry after it.
export HOME="$work/home-faults"
name=korobo-$(printf '%s' "$host" | sha1sum | cut -c1-10)
for fault in "$HOME/.local/share/korobo/setup/$name.new" "$HOME/.local/share/applications/$name.desktop.new"; do
  mkdir -p "$(dirname "$fault")"
  before=$(snapshot)
  mkdir "$fault"
  out=$("$setup" "$host" 2>&1) && fail "set-up succeeded though $fault could not be written"
  grep -q "could not write" <<<"$out" || fail "a failed write says: $out"
  [ -e "$(dirname "$fault")/$(basename "$fault" .new)" ] && fail "$fault: the file appeared"
  if [[ $fault == */setup/* ]]; then
    [ ! -e "$host/korobo" ] || fail "the link was made though the note was not"
  fi
  rmdir "$fault"
  "$setup" --remove "$host" >/dev/null 2>&1 || [[ $fault == */setup/* ]] ||
    fail "--remove after a failed entry write failed"
  diff <(echo "$before") <(snapshot) >&2 || fail "$fault: left something after --remove"
done
rm -rf "$HOME"
passed=$((passed + 1))

# Entries made by 1.1 (no version, no note of the folder): set-up upgrades them, --remove and
# --remove-all take them away, and a 1.1 entry the user changed is kept. This is 1.1's entry.
entry_1_1() {
  local exec_quote
  exec_quote=$(printf '"%s"' "$(printf '%s' "$1/korobo" |
    sed -e 's/\\/\\\\\\\\/g' -e 's/"/\\\\"/g' -e 's/`/\\\\`/g' -e 's/\$/\\\\$/g' -e 's/%/%%/g')")
  printf '%s\n' "[Desktop Entry]" "Type=Application" "Name=Korobo" "Name[ja]=コロボ" \
    "Comment=Mimitto2001 companion ($1)" "Comment[ja]=Mimitto2001 のお供（$1）" \
    "Exec=$exec_quote" "Path=$1" "Icon=org.korobo.Korobo" "Terminal=false" \
    "Categories=Network;Email;" "X-Korobo-Made-Folders=$2"
}
# As 1.1's set-up left a home without ~/.local: the link and the entry, three folders made for it.
set_up_by_1_1() {
  local entry
  entry="$HOME/.local/share/applications/korobo-$(printf '%s' "$host" | sha1sum | cut -c1-10).desktop"
  mkdir -p "$(dirname "$entry")"
  entry_1_1 "$host" 3 >"$entry"
  ln -s "$program" "$host/korobo"
  printf '%s' "$entry"
}
for way in set-up-then-remove remove remove-all changed; do
  export HOME="$work/home-1.1"
  mkdir -p "$HOME"
  before=$(snapshot)
  entry=$(set_up_by_1_1)
  case $way in
    set-up-then-remove)
      "$setup" "$host" >/dev/null || fail "set-up over 1.1's failed"
      grep -qx 'X-Korobo-Setup=[0-9]*' "$entry" ||
        fail "set-up did not upgrade 1.1's entry: $(cat "$entry")"
      launch "$entry" && [ "$launched_as" = "$host"$'\n'./korobo ] ||
        fail "the upgraded entry started: $launched_as"
      "$setup" --remove "$host" >/dev/null || fail "remove after the upgrade failed"
      ;;
    remove) "$setup" --remove "$host" >/dev/null || fail "remove of 1.1's failed" ;;
    remove-all) "$setup" --remove-all >/dev/null || fail "remove-all of 1.1's failed" ;;
    changed)
      printf 'Comment=changed by the user\n' >>"$entry"
      "$setup" --remove "$host" >/dev/null 2>&1 || fail "remove of a changed 1.1 entry failed"
      [ -f "$entry" ] && [ ! -e "$host/korobo" ] || fail "remove took a changed 1.1 entry, or left the link"
      rm -f "$entry"
      find "$HOME/.local" -depth -type d -empty -delete
      ;;
  esac
  diff <(echo "$before") <(snapshot) >&2 || fail "1.1's entry, $way: left, changed or removed something"
  rm -rf "$HOME"
done
passed=$((passed + 1))

echo "$passed passed, 0 failed"
