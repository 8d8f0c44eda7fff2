#!/usr/bin/env bash
# Installs what building, running and testing need, on Debian; only what is
# missing, so a prepared machine starts at once.
set -eu
packages=(cmake make g++ pkg-config python3 libpng-dev libfreetype-dev libsdl2-dev
          libgtest-dev libbenchmark-dev xvfb xauth x11-utils xdotool
          fonts-dejavu-core fonts-vlgothic)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
