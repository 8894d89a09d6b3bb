#!/usr/bin/env bash
# What a user's install and the demo bring, with everything those packages pull in on an empty
# Debian (apt's own resolution): no input method, window manager, Wine or cross compiler. And
# make test installs every package that make install and make demo do.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
deps="$root/scripts/install-deps.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

list() { bash "$deps" --list "$1" | LC_ALL=C sort; }
window_managers=$(apt-cache showpkg x-window-manager | sed -n '/^Reverse Provides:/,/^[A-Z]/p' |
  awk 'NR > 1 && NF { print $1 }')
[ -n "$window_managers" ] || fail "apt knows no window manager: run apt-get update"
# Input methods, Wine and its pieces, cross compilers, by Debian's names (the native compiler's
# packages name this machine's own triplet).
forbidden='^(fcitx.*|ibus.*|uim.*|scim.*|im-config|.*-anthy|.*-mozc|wine.*|libwine.*|.*mingw.*|qemu.*|(gcc|g\+\+|cpp|binutils)(-[0-9]+)?-[a-z0-9-]+-linux-gnu[a-z0-9]*)$'
native="-$(uname -m | tr _ -)-linux-gnu$"

checked=0
for purpose in install demo; do
  mapfile -t packages < <(list "$purpose")
  [ ${#packages[@]} -gt 0 ] || fail "$purpose lists nothing"
  # Every package apt would install for them on a system that has none.
  brought=$(apt-get -s -o Dir::State::status=/dev/null install --no-install-recommends \
    "${packages[@]}" 2>&1 | awk '/^Inst / { print $2 }') || true
  [ "$(wc -l <<<"$brought")" -gt "${#packages[@]}" ] ||
    fail "apt could not resolve the $purpose packages: run apt-get update"
  bad=$( { grep -E "$forbidden" <<<"$brought" | grep -v -- "$native" || true; grep -Fxf <(echo "$window_managers") \
    <<<"$brought" || true; } | sort -u)
  [ -z "$bad" ] || fail "$purpose brings test tools: $(tr "\n" " " <<<"$bad")"
  extra=$(LC_ALL=C comm -23 <(printf '%s\n' "${packages[@]}") <(list test))
  [ -z "$extra" ] || fail "make test does not install what $purpose does: $(tr "\n" " " <<<"$extra")"
  checked=$((checked + 1))
done
# The test list itself has them (else the pattern above would prove nothing).
for tool in fcitx5 ibus openbox mutter wine g++-mingw-w64-x86-64 qemu-system-x86; do
  bash "$deps" --list test | grep -qx -- "$tool" || fail "the tests no longer install $tool"
  grep -Eqx "$forbidden" <<<"$tool" || grep -Fqx "$tool" <<<"$window_managers" ||
    fail "$tool is not recognised as a test tool"
done
echo "$checked passed, 0 failed"
