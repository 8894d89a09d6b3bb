#!/usr/bin/env bash
# Puts korobo into a host folder and adds a desktop menu entry that starts it there; uninstall
# takes away exactly what install added (listed in a manifest beside the entry).
#   install-korobo.sh install <host folder> [build dir]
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

# An Exec argument: quoted, with \ " ` $ escaped inside the quotes and once more as a desktop
# entry string, and % doubled.
exec_quote() {
  printf '"%s"' "$(printf '%s' "$1" |
    sed -e 's/\\/\\\\\\\\/g' -e 's/"/\\\\"/g' -e 's/`/\\\\`/g' -e 's/\$/\\\\$/g' -e 's/%/%%/g')"
}

case "$action" in
  install)
    [ -d "$host" ] || { echo "install-korobo: $host is not a folder" >&2; exit 1; }
    ls "$host" | grep -qix 'mimitto20.exe' ||
      echo "install-korobo: warning: no Mimitto20.EXE in $host" >&2
    case "$build" in /*) src="$build/korobo" ;; *) src="$root/$build/korobo" ;; esac
    [ -x "$src" ] || { echo "install-korobo: $src is missing; run make build first" >&2; exit 1; }
    mkdir -p "$data/applications" "$(dirname "$icon")" "$(dirname "$manifest")"
    : >"$manifest.new"
    install -m 0755 "$src" "$host/korobo.new" && mv -f "$host/korobo.new" "$host/korobo"
    echo "$host/korobo" >>"$manifest.new"
    install -m 0644 "$root/share/korobo.svg" "$icon"
    echo "$icon" >>"$manifest.new"
    {
      echo "[Desktop Entry]"
      echo "Type=Application"
      echo "Name=Korobo"
      echo "Name[ja]=コロボ"
      echo "Comment=Mimitto2001 companion"
      echo "Comment[ja]=Mimitto2001 のお供"
      echo "Exec=$(exec_quote "$host/korobo")"
      echo "Path=$host"
      echo "Icon=$id"
      echo "Terminal=false"
      echo "Categories=Network;Email;"
    } >"$entry.new"
    mv -f "$entry.new" "$entry"
    echo "$entry" >>"$manifest.new"
    mv -f "$manifest.new" "$manifest"
    command -v update-desktop-database >/dev/null &&
      update-desktop-database "$data/applications" 2>/dev/null || true
    echo "Korobo: $host/korobo をインストールしました（メニュー: $entry）"
    ;;
  uninstall)
    [ -f "$manifest" ] || { echo "install-korobo: nothing installed for $host" >&2; exit 1; }
    while IFS= read -r file; do
      [ -n "$file" ] && rm -f -- "$file"
    done <"$manifest"
    rm -f -- "$manifest"
    rmdir "$(dirname "$manifest")" 2>/dev/null || true
    echo "Korobo: $host から取り除きました"
    ;;
  *) usage ;;
esac
