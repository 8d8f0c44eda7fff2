#!/usr/bin/env bash
# Builds the programs and starts one edition in a real window.
# Usage: scripts/run.sh [B|J|V]   (B, the Basic edition, by default)
# The folder run/ is the instrument's storage card: KEORBA with its settings,
# stored setups, waveforms and help pages lives there.
set -eu
edition=${1:-B}
case "$edition" in B|J|V) ;; *) echo "usage: $0 [B|J|V]" >&2; exit 2 ;; esac
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup-deps.sh"
cmake -S "$top" -B "$top/build-run" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBA_TESTS=OFF >/dev/null
cmake --build "$top/build-run" -j"$(nproc)"
mkdir -p "$top/run"
if [ -d "$top/build-run/KEORBA" ]; then cp -r "$top/build-run/KEORBA" "$top/run/"; fi
cd "$top/run"
exec "$top/build-run/Orba_Demo_0102$edition"
