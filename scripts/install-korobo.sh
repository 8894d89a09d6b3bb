#!/usr/bin/env bash
# Puts korobo into a host folder and adds a desktop menu entry that starts it there; uninstall
# takes away exactly what install added (files and the folders made for them, listed in a
# manifest), and leaves the shared mimeinfo.cache refreshed rather than removed.
#   install-korobo.sh install <host folder> [build dir]   (the CMake build tree, default build)
#   install-korobo.sh uninstall <host folder>
set -euo pipefail

usage() { echo "usage: $0 install|uninstall <host folder> [build dir]" >&2; exit 2; }
[ $# -ge 2 ] || usage
action=$1
host=$(realpath -m -- "$2")
build=${3:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
data=${XDG_DATA_HOME:-$HOME/.local/share}
# One entry per host folder, so that two hosts (two Wine prefixes) can each have one.
id=korobo-$(printf '%s' "$host" | sha1sum | cut -c1-10)
entry="$data/applications/$id.desktop"
icon="$data/icons/hicolor/scalable/apps/$id.svg"
manifest="$data/korobo/$id.manifest"

# mimeinfo.cache is shared with every other application: rewrite it from what is there now,
# where there is one (the entry declares no type, so none is made for it).
refresh_desktop_database() {
  if [ -f "$data/applications/mimeinfo.cache" ] && command -v update-desktop-database >/dev/null; then
    update-desktop-database "$data/applications" 2>/dev/null || true
  fi
}

# A desktop entry string: backslash, newline, tab and carriage return escaped, and a leading
# space, which readers would drop.
string_escape() {
  printf '%s' "$1" | sed -z -e 's/\\/\\\\/g' -e 's/\n/\\n/g' -e 's/\t/\\t/g' -e 's/\r/\\r/g' \
    -e 's/^ /\\s/'
}
# An Exec argument: quoted, with \ " ` $ escaped inside the quotes, % doubled, and then escaped
# as any string is (readers undo that first).
exec_arg() {
  string_escape "\"$(printf '%s' "$1" | sed -z -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g')\""
}

case "$action" in
  install)
    [ -d "$host" ] || { echo "install-korobo: $host is not a folder" >&2; exit 1; }
    [ -w "$host" ] && [ -x "$host" ] || {
      echo "install-korobo: $host に書き込めません（読み取り専用か、ほかのユーザーのフォルダです）。何も変えていません。" >&2
      echo "install-korobo: cannot write in $host (read-only, or another user's folder). Nothing was changed." >&2
      exit 1
    }
    ls "$host" | grep -qix 'mimitto20.exe' ||
      echo "install-korobo: warning: no Mimitto20.EXE in $host" >&2
    case "$build" in /*) ;; *) build="$root/$build" ;; esac
    # Where src/shell/CMakeLists.txt builds the program.
    src="$build/src/shell/korobo"
    [ -x "$src" ] || { echo "install-korobo: $src is missing; run make build first" >&2; exit 1; }
    # Folders are noted with a trailing / so that uninstall can take away the ones made here;
    # those noted by an earlier install were made by it and stay noted.
    made=()
    [ -f "$manifest" ] && mapfile -t made < <(grep '/$' "$manifest")
    for dir in "$data/applications" "$(dirname "$icon")" "$(dirname "$manifest")"; do
      d=$dir
      while [ ! -d "$d" ]; do made+=("$d/"); d=$(dirname "$d"); done
      mkdir -p "$dir"
    done
    { [ ${#made[@]} -eq 0 ] || printf '%s\n' "${made[@]}"; } >"$manifest.new"
    # Stripped, as the package's is: the symbol table is for a developer's debugger, not a user's
    # disk.
    install -s -m 0755 "$src" "$host/korobo.new" && mv -f "$host/korobo.new" "$host/korobo"
    echo "$host/korobo" >>"$manifest.new"
    install -m 0644 "$root/share/korobo.svg" "$icon"
    echo "$icon" >>"$manifest.new"
    # The folder stays out of Exec's program word: GLib looks that word up before it turns %%
    # back into %, so a folder with a % in its name hid the entry. env -C starts ./korobo in the
    # folder, so that Korobo is started by a path in it; TryExec hides the entry once the
    # program is gone. Each entry is named after its folder, so that two can be told apart.
    # The Wine prefix's name too when it is not the usual one: two prefixes often hold the host
    # in folders of the same name.
    name=$(basename -- "$host")
    case $host in
      "$HOME/.wine/drive_c/"*) ;;
      */drive_c/*) prefix=${host%/drive_c/*} && name="$name・${prefix##*/}" ;;
    esac
    name=$(string_escape "$name")
    {
      echo "[Desktop Entry]"
      echo "Type=Application"
      echo "Name=Korobo ($name)"
      echo "Name[ja]=コロボ（$name）"
      echo "Comment=Mimitto2001 companion ($(string_escape "$host"))"
      echo "Comment[ja]=Mimitto2001 のお供（$(string_escape "$host")）"
      echo "TryExec=$(string_escape "$host/korobo")"
      echo "Exec=env -C $(exec_arg "$host") ./korobo"
      echo "Path=$(string_escape "$host")"
      echo "Icon=$id"
      echo "Terminal=false"
      echo "Categories=Network;Email;"
    } >"$entry.new"
    sync -- "$entry.new"
    mv -f "$entry.new" "$entry"
    echo "$entry" >>"$manifest.new"
    mv -f "$manifest.new" "$manifest"
    refresh_desktop_database
    echo "Korobo: $host/korobo をインストールしました（メニュー: $entry）"
    ;;
  uninstall)
    [ -f "$manifest" ] || { echo "install-korobo: nothing installed for $host" >&2; exit 1; }
    while IFS= read -r file; do
      case "$file" in '' | */) ;; *) rm -f -- "$file" ;; esac
    done <"$manifest"
    # A folder sorts before every path inside it, so reversed the deepest come first.
    mapfile -t made < <(grep '/$' "$manifest" | LC_ALL=C sort -r)
    rm -f -- "$manifest"
    refresh_desktop_database
    # Only empty ones go: anything another program put there since keeps its folder.
    for dir in "${made[@]}"; do rmdir -- "$dir" 2>/dev/null || true; done
    rmdir "$(dirname "$manifest")" 2>/dev/null || true
    echo "Korobo: $host から取り除きました"
    ;;
  *) usage ;;
esac
