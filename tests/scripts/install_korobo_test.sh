#!/usr/bin/env bash
# make install / make uninstall with the built tree: the real korobo goes into the host folder
# with a valid menu entry, and uninstall takes away exactly what install added. A folder's name
# with $, " or ` is neither expanded nor run by make or the shell.
#   install_korobo_test.sh <build dir> [korobo as CMake built it]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <build dir> [korobo binary]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -- "$1")
korobo=${2:-$build/src/shell/korobo}

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$korobo" ] || fail "$korobo is not built"
for tool in desktop-file-validate update-desktop-database make; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
apps="$XDG_DATA_HOME/applications"
cache="$apps/mimeinfo.cache"
host="$work/host folder %1"
# Names the shell would expand or run, were it to read them.
odd_names=('Mimi$HOME' 'Mimi"tto' 'Mimi`touch ran`tto' 'Mimi$(touch ran)' "Mimi'\$((1+1))")
mkdir -p "$apps"
for folder in "$host" "${odd_names[@]/#/$work/}"; do
  mkdir -p "$folder"
  printf 'MZ' >"$folder/Mimitto20.EXE"
done
# Another application's entry, with a type so that it is listed in mimeinfo.cache.
printf '%s\n' '[Desktop Entry]' Type=Application Name=Other 'Exec=other %u' \
  'MimeType=x-scheme-handler/other;' >"$apps/other.desktop"

# Every path with its kind and mode, and every file's content; the shared cache is checked below.
snapshot() {
  cd "$work"
  find . -path "./${cache#"$work/"}" -prune -o -printf '%y %m %p\n' | LC_ALL=C sort
  find . -path "./${cache#"$work/"}" -prune -o -type f -exec sha1sum {} + | LC_ALL=C sort
}
before=$(snapshot)

# make install: runs its install-korobo.sh line as make would (the host folder in the
# environment, as make hands over a variable of its command line), without the build step that
# make install first runs: ctest runs inside this build tree, which must not be rebuilt under it.
# make uninstall runs as it is.
run_make() {
  local line
  if [ "$1" = uninstall ]; then
    env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s --no-print-directory -C "$root" uninstall \
      HOST="$host" >/dev/null || fail "make uninstall failed for $host"
    return
  fi
  line=$(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -n --no-print-directory -C "$root" "$1" \
    HOST="$host" RELEASE_BUILD="$build" | grep 'scripts/install-korobo\.sh') ||
    fail "make $1 does not run scripts/install-korobo.sh"
  [ "$(wc -l <<<"$line")" = 1 ] || fail "make $1 runs install-korobo.sh more than once"
  [[ $line == *"$build"* ]] || fail "make install ignores RELEASE_BUILD: $line"
  # The shell never reads the folder's name: it is not in the command.
  [[ $line != *"$(basename "$host")"* ]] || fail "make install puts the folder's name in the command: $line"
  (cd "$root" && export HOST="$host" && eval "$line") >/dev/null || fail "make $1 failed: $line"
}

# Through sudo, make install refuses before it installs or builds anything: the menu entry
# belongs in the user's own home.
out=$(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL SUDO_USER=someone make --no-print-directory -C "$root" \
  install HOST="$host" RELEASE_BUILD="$work/release" 2>&1) && fail "make install ran through sudo"
grep -q "run it as yourself" <<<"$out" || fail "make install through sudo says: $out"
[ ! -e "$work/release" ] || fail "make install through sudo started a build"

run_make install
strip -o "$work/stripped" "$korobo"
cmp -s "$work/stripped" "$host/korobo" || fail "the built korobo was not copied, stripped"
rm -f "$work/stripped"
[ "$(stat -c %a "$host/korobo")" = 755 ] || fail "korobo mode $(stat -c %a "$host/korobo")"
entry=$(ls "$apps"/korobo-*.desktop)
id=$(basename "$entry" .desktop)
# Some errors still exit 0 ("will be fatal in the future"), so any message fails.
out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qxF 'Exec=env -C "'"$work"'/host folder %%1" ./korobo' "$entry" ||
  fail "Exec line: $(grep Exec "$entry")"
grep -qx "Path=$host" "$entry" || fail "Path line"
[ -f "$XDG_DATA_HOME/icons/hicolor/scalable/apps/$id.svg" ] || fail "icon missing"
# Installing twice is the same as once.
run_make install
[ "$(ls "$apps"/korobo-*.desktop | wc -l)" = 1 ] || fail "two entries"
# As a cache written while the entry declared a type would be: uninstall must rewrite the cache
# from what is left, neither keeping this line nor deleting the cache.
echo "x-scheme-handler/korobo=$id.desktop;" >>"$cache"

run_make uninstall
diff <(echo "$before") <(snapshot) >&2 || fail "uninstall left, changed or removed something"
grep -qx 'x-scheme-handler/other=other.desktop;' "$cache" ||
  fail "mimeinfo.cache lost other.desktop"
! grep -q "$id" "$cache" || fail "mimeinfo.cache still names $id"

# In a home that had no menu folder, uninstall leaves the home as it was (no cache left behind).
export HOME="$work/bare-home" XDG_DATA_HOME="$work/bare-home/.local/share"
mkdir "$HOME"
run_make install
run_make uninstall
[ -z "$(ls -A "$HOME")" ] || fail "uninstall left in a new home: $(cd "$HOME" && find . -mindepth 1)"

# Folders whose names make or the shell would read: korobo lands in exactly that folder, the
# menu entry starts it there, and uninstall takes it away again.
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
before=$(snapshot)
for name in "${odd_names[@]}"; do
  host="$work/$name"
  run_make install
  placed=$(cd "$work" && find . -name korobo -type f)
  [ "$placed" = "./$name/korobo" ] || fail "for $name korobo went to: $placed"
  entry=$(ls "$apps"/korobo-*.desktop)
  out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
  grep -qxF "Path=$host" "$entry" || fail "for $name: $(grep Path "$entry")"
  run_make uninstall
  [ ! -e "$host/korobo" ] || fail "uninstall left $name/korobo"
  [ ! -e "$root/ran" ] && [ ! -e "$work/ran" ] && [ ! -e ran ] || fail "the shell ran a folder's name"
done
diff <(echo "$before") <(snapshot) >&2 || fail "install and uninstall of the odd names left something"

# Started as GLib-based desktops start menu entries (gio launch, under the test's own display),
# the korobo installed in a folder of any name starts in that folder, by a path in it; once it
# is gone, its entry hides.
. "$root/tests/scripts/launch_support.sh"
trap 'stop_display; rm -rf "$work"' EXIT
start_display
export XDG_CACHE_HOME="$work/run/cache" XDG_CONFIG_HOME="$work/run/config"
standin_build="$work/run/standin-build"
mkdir -p "$standin_build/src/shell"
make_standin "$standin_build/src/shell/korobo"
for name in 'Program Files (x86)/Mimitto2001' 'ミミット' '100% Mimitto' "Mimi'tto" 'Mimi"tto' \
  'Mimi$HOME' '-Mimitto' 'back\slash' 'second/drive_c/Mimitto2001'; do
  folder="$work/hosts/$name"
  mkdir -p "$folder"
  printf 'MZ' >"$folder/Mimitto20.EXE"
  bash "$root/scripts/install-korobo.sh" install "$folder" "$standin_build" >/dev/null ||
    fail "$name: install failed"
  entry="$XDG_DATA_HOME/applications/korobo-$(printf '%s' "$folder" | sha1sum | cut -c1-10).desktop"
  out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || fail "$name: desktop-file-validate: $out"
  # Named after the folder, and after the Wine prefix when it is not the usual one.
  label=$(basename -- "$name" | sed 's/\\/\\\\/g')
  [[ $name != */drive_c/* ]] || label="$label・${name%%/*}"
  grep -qxF "Name[ja]=コロボ（$label）" "$entry" ||
    fail "$name: $(grep '^Name' "$entry")"
  launch "$entry" || fail "$name: gio launch did not start korobo"
  [ "$launched_as" = "$folder"$'\n'./korobo ] || fail "$name: started as: $launched_as"
  rm "$folder/korobo"
  ! gio launch "$entry" 2>/dev/null || fail "$name: the entry started without its korobo"
  bash "$root/scripts/install-korobo.sh" uninstall "$folder" >/dev/null || fail "$name: uninstall failed"
  [ ! -e "$entry" ] || fail "$name: uninstall left the entry"
done
echo "4 passed, 0 failed"
