#!/usr/bin/env bash
# Installs the Debian packages one purpose needs, only those that are missing.
#   install-deps.sh [install|demo|package|test|check-package|check-32bit]   (default: test)
#   install-deps.sh --list <purpose>   prints the packages of that purpose, one a line
# A user's install and the demo bring only what building and running Korobo needs: never an
# input method (Debian's im-config may start a newly installed one at the next login), a
# window manager, Wine or a cross compiler (but the one for i386 the build itself needs, below).
# Those are for the tests alone. Nothing is ever removed: apt-get refuses (--no-remove) rather
# than take away a package of the user's that conflicts with one of these.
set -euo pipefail

# Building Korobo (and the stand-in host and demo folder beside it).
build=(
  build-essential cmake pkg-config
  # The small 32-bit library a 32-bit host's clock needs (src/platform/host_clock): Debian's i686
  # cross compiler, which installs beside other cross compilers; gcc-multilib, which conflicts
  # with all of them, is never installed, but serves (gcc -m32) where the user has it.
  gcc-i686-linux-gnu libc6-dev-i386-cross
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libx11-dev libxtst-dev libxext-dev
)
# Running it: the host's own clock for the call-back, and the Japanese font it sets.
run=(libfaketime fonts-noto-cjk)
# The demo without a display: a private X server, and xwininfo to see the window come.
demo=(xvfb x11-utils)
# make deb: dpkg-shlibdeps finds the package's dependencies; CPack looks at binaries with file.
package=(dpkg-dev file)
# The tests and the benches.
tests=(
  libgtest-dev libgmock-dev libbenchmark-dev qt6-base-private-dev
  xvfb openbox x11-utils x11-xkb-utils xauth
  mutter  # GNOME's window manager, run on the tests' own display as an X11 one
  dbus-daemon dbus-bin fcitx5 fcitx5-anthy fcitx5-frontend-qt6
  ibus ibus-anthy python3-gi
  at-spi2-core python3-pyatspi
  clang-format clang libclang-rt-14-dev
  desktop-file-utils lintian appstream
  libglib2.0-bin  # gio launch: menu entries started as GLib-based desktops start them
)
# The Win32 stand-in host (64-bit, and 32-bit for make check-32bit) and Wine for the tests under
# Wine. Where they cannot be installed the build goes on without the Win32 host and those tests
# skip, saying why.
tests_wine=(wine wine64 g++-mingw-w64-x86-64 g++-mingw-w64-i686)
# make check-package: a fresh Debian root to install the package into.
check_package=(debootstrap)
# make test and make check-32bit also build and boot an emulated machine for the 32-bit host.
check_32bit=(qemu-system-x86 debootstrap e2fsprogs)

list=""
if [ "${1:-}" = --list ]; then list=1; shift; fi
purpose=${1:-test}
wine_packages=()
case "$purpose" in
  install) packages=("${build[@]}" "${run[@]}") ;;
  demo) packages=("${build[@]}" "${run[@]}" "${demo[@]}") ;;
  package) packages=("${build[@]}" "${package[@]}") ;;
  check-package) packages=("${build[@]}" "${package[@]}" "${check_package[@]}") ;;
  test | check-32bit) packages=("${build[@]}" "${run[@]}" "${demo[@]}" "${package[@]}" "${tests[@]}"
    "${check_32bit[@]}")
    wine_packages=("${tests_wine[@]}") ;;
  *) echo "usage: $0 [--list] install|demo|package|test|check-package|check-32bit" >&2; exit 2 ;;
esac

if [ -n "$list" ]; then
  printf '%s\n' "${packages[@]}" "${wine_packages[@]}" | awk '!seen[$0]++'
  exit 0
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing_of() {
  for p in "$@"; do
    case "$p" in
      # gcc -m32 builds the bridge where gcc-multilib is installed (and these could not be).
      gcc-i686-linux-gnu | libc6-dev-i386-cross) if installed gcc-multilib; then continue; fi ;;
    esac
    installed "$p" || echo "$p"
  done
}

mapfile -t missing < <(missing_of "${packages[@]}" | awk '!seen[$0]++')
mapfile -t missing_wine < <(missing_of "${wine_packages[@]}")
# The tests run the host under Wine in ja_JP.UTF-8, as Korobo starts it: without the locale
# generated it cannot open its files with Japanese names (Korobo refuses to start it then).
need_locale=""
if [ ${#wine_packages[@]} -gt 0 ] && ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  need_locale=1
  if ! dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q 'install ok installed'; then
    missing+=(locales)
  fi
fi
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_wine[@]} -eq 0 ] && [ -z "$need_locale" ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}"
fi
if [ -n "$need_locale" ]; then
  echo "install-deps: generating the ja_JP.UTF-8 locale"
  $SUDO sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen
fi
if [ ${#missing_wine[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing_wine[*]}"
  if ! $SUDO apt-get install -y -qq --no-install-recommends --no-remove "${missing_wine[@]}"; then
    echo "install-deps: WARNING: could not install ${missing_wine[*]};" \
      "the tests under Wine will be skipped" >&2
  fi
fi
