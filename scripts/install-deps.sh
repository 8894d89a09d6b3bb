#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the demo need, only when missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libx11-dev libxtst-dev libxext-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb openbox x11-utils x11-xkb-utils xauth
  dbus-daemon dbus-bin fcitx5 fcitx5-anthy fcitx5-frontend-qt6
  ibus ibus-anthy python3-gi
  fonts-noto-cjk
  clang-format desktop-file-utils
  clang libclang-rt-14-dev
  libfaketime
  qt6-base-private-dev
  at-spi2-core python3-pyatspi
)
# make check-32bit also builds and boots an emulated machine.
if [ "${1:-}" = check-32bit ]; then
  packages+=(qemu-system-x86 debootstrap e2fsprogs)
fi
# The Win32 stand-in host (64-bit, and 32-bit for make check-32bit) and Wine for the tests under
# Wine. Where they cannot be installed the build goes on without the Win32 host and those tests
# skip, saying why.
wine_packages=(wine wine64 g++-mingw-w64-x86-64 g++-mingw-w64-i686)

missing_of() {
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$p"
    fi
  done
}

mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_wine < <(missing_of "${wine_packages[@]}")
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_wine[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_wine[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing_wine[*]}"
  if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing_wine[@]}"; then
    echo "install-deps: WARNING: could not install ${missing_wine[*]};" \
      "the tests under Wine will be skipped" >&2
  fi
fi
