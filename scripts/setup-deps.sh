#!/usr/bin/env bash
# Installs what building, running and testing need, on Debian; only what is
# missing, so a prepared machine starts at once.
set -eu
packages=(cmake make g++ pkg-config python3 libpng-dev libfreetype-dev libsdl2-dev libx11-dev
          libgtest-dev libbenchmark-dev xvfb xauth x11-utils xdotool
          fonts-dejavu-core fonts-vlgothic clang)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
updated=0
install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  if [ $updated -eq 0 ]; then
    $sudo apt-get update -qq
    updated=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
install_missing "${packages[@]}"
# libFuzzer's runtime for the fuzz targets comes with the compiler-rt
# libraries of the installed clang's version (a recommendation of clang,
# which the install above leaves out).
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
install_missing "libclang-rt-${clang_major}-dev"
