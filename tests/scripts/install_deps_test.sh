#!/usr/bin/env bash
# What a user's install and the demo bring, with everything those packages pull in on an empty
# Debian (apt's own resolution): no input method, window manager, Wine or cross compiler (but the
# i686 one that builds the 32-bit host's clock bridge). And make test installs every package that
# make install and make demo do. Installing never removes a package: every apt-get install of the
# project's says --no-remove, and install-deps.sh, run against a system that has a cross compiler
# or gcc-multilib (apt-get -s on a status file of its own), removes nothing.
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
# The one that builds the bridge (src/platform/host_clock), C only.
bridge='^(gcc|cpp|binutils)(-[0-9]+)?-i686-linux-gnu$'

checked=0
for purpose in install demo; do
  mapfile -t packages < <(list "$purpose")
  [ ${#packages[@]} -gt 0 ] || fail "$purpose lists nothing"
  # Every package apt would install for them on a system that has none.
  brought=$(apt-get -s -o Dir::State::status=/dev/null install --no-install-recommends --no-remove \
    "${packages[@]}" 2>&1 | awk '/^Inst / { print $2 }') || true
  [ "$(wc -l <<<"$brought")" -gt "${#packages[@]}" ] ||
    fail "apt could not resolve the $purpose packages: run apt-get update"
  bad=$( { grep -E "$forbidden" <<<"$brought" | grep -v -- "$native" | grep -Ev "$bridge" || true
    grep -Fxf <(echo "$window_managers") <<<"$brought" || true; } | sort -u)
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
grep -Eqx "$forbidden" <<<g++-aarch64-linux-gnu && ! grep -Eqx "$bridge" <<<gcc-aarch64-linux-gnu ||
  fail "another cross compiler passes for the bridge's"

# Every apt-get install in the project's scripts refuses to remove anything (commands: what is
# left of a line without its comment and its quoted texts).
mapfile -t lines < <(cd "$root" && grep -rnE 'apt-get( [^|;&]*)? install' Makefile scripts \
  tests/scripts packaging bench --exclude='*.1' --exclude='*.md')
commands=0
for line in "${lines[@]}"; do
  text=$(sed -e 's/^[^:]*:[0-9]*://' -e 's/^[[:space:]]*#.*//' -e 's/"[^"]*"//g' <<<"$line")
  grep -qE 'apt-get( [^|;&]*)? install' <<<"$text" || continue
  [[ $text == *--no-remove* ]] || fail "apt-get install without --no-remove: $line"
  commands=$((commands + 1))
done
[ "$commands" -ge 5 ] || fail "only $commands apt-get install commands found in the scripts"
checked=$((checked + 1))

# install-deps.sh against a system of its own: dpkg-query reads, and apt-get simulates on, a
# status file in which a set of packages looks installed (Debian's own records of them and of all
# they need, as apt would install them on an empty system).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
exec /usr/bin/dpkg-query --admindir="$KOROBO_TEST_ADMIN" "$@"
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
[ "$1" = update ] && exit 0
/usr/bin/apt-get -s -o Dir::State::status="$KOROBO_TEST_ADMIN/status" "$@" \
  >>"$KOROBO_TEST_ADMIN/apt.log" 2>&1
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
installed_state() {
  local admin=$1
  shift
  mkdir -p "$admin"
  : >"$admin/status"
  [ $# -gt 0 ] || return 0
  mapfile -t records < <(apt-get -s -o Dir::State::status=/dev/null install --no-remove \
    --no-install-recommends "$@" 2>/dev/null | awk '/^Inst / { sub(/^\(/, "", $3); print $2 "=" $3 }')
  [ ${#records[@]} -gt 0 ] || fail "apt cannot resolve $*: run apt-get update"
  # Only the fields of a status file, without the long description.
  apt-cache show "${records[@]}" | awk '/^$/ { print; next }
    /^Package:/ { print; print "Status: install ok installed"; next }
    /^(Architecture|Multi-Arch|Version|Maintainer|Description|Essential|Depends|Pre-Depends|Provides|Conflicts|Breaks|Replaces):/ { print }' \
    >"$admin/status"
}
# What the system has: users' cross compilers (gcc-multilib conflicts with every one),
# gcc-multilib (the i686 cross compiler conflicts with it), or nothing.
states=("gcc-aarch64-linux-gnu g++-arm-linux-gnueabihf" gcc-multilib "")
for state in "${states[@]}"; do
  admin="$work/admin-${state// /+}"
  read -r -a has <<<"$state"
  installed_state "$admin" ${has[@]+"${has[@]}"}
  had=${state:-nothing}
  for purpose in install; do
    : >"$admin/apt.log"
    KOROBO_TEST_ADMIN=$admin PATH="$work/bin:$PATH" bash "$deps" "$purpose" >"$work/out" 2>&1 ||
      fail "with $had installed, install-deps.sh $purpose failed: $(grep -E '^E:' "$admin/apt.log" |
        head -3) $(cat "$work/out")"
    log=$(cat "$admin/apt.log")
    grep -q '^Inst ' <<<"$log" || fail "with $had installed, install-deps.sh $purpose installed nothing"
    removed=$(awk '/^Remv / { print $2 }' <<<"$log")
    [ -z "$removed" ] || fail "with $had installed, $purpose removes $(tr "\n" " " <<<"$removed")"
    # Afterwards there is a compiler for the bridge: the cross compiler with its C library, or
    # gcc-multilib.
    if grep -qx 'Package: gcc-multilib' "$admin/status"; then
      ! grep -qE '^Inst (gcc|libc6-dev)-i[36]86' <<<"$log" ||
        fail "with $had installed, $purpose installs the i686 cross compiler"
    else
      for p in gcc-i686-linux-gnu libc6-dev-i386-cross; do
        grep -q "^Inst $p " <<<"$log" || fail "with $had installed, $purpose does not install $p"
      done
    fi
  done
  checked=$((checked + 1))
done
echo "$checked passed, 0 failed"
