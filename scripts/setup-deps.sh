#!/usr/bin/env bash
# Installs what building, running and testing need, on Debian; only what is
# missing, so a prepared machine starts at once: one package query for all,
# and apt only when something is missing.
set -eu
packages=(cmake make g++ pkg-config python3 libpng-dev libfreetype-dev libsdl2-dev libx11-dev
          libgtest-dev libbenchmark-dev xvfb xauth x11-utils x11-apps xdotool
          fonts-dejavu-core fonts-vlgothic clang)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
updated=0
install_missing() {
  # dpkg-query names the packages it knows; those not installed (or unknown)
  # are missing.
  local installed missing=()
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null |
              sed -n 's/^\([^ ]*\) install ok installed$/\1/p') || true
  for p in "$@"; do
    grep -qxF "$p" <<<"$installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  if [ $updated -eq 0 ]; then
    $sudo apt-get update -qq
    updated=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
# libFuzzer's runtime for the fuzz targets comes with the compiler-rt
# libraries of the installed clang's version (a recommendation of clang,
# which the install leaves out). Debian's clang is a link into
# /usr/lib/llvm-N: reading the link is cheaper than starting the compiler.
clang_major() {
  local path
  path=$(readlink -f "$(command -v clang)")
  case "$path" in
    */llvm-[0-9]*/*) path=${path#*/llvm-}; echo "${path%%/*}" ;;
    *) clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1 ;;
  esac
}
if command -v clang >/dev/null; then
  install_missing "${packages[@]}" "libclang-rt-$(clang_major)-dev"
else
  install_missing "${packages[@]}"
  install_missing "libclang-rt-$(clang_major)-dev"
fi
