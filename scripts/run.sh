#!/usr/bin/env bash
# Builds the programs and starts one edition in a real window.
# Usage: scripts/run.sh [B|J|V]   (B, the Basic edition, by default)
# The folder run/ is the instrument's storage card: KEORBA with its settings,
# stored setups, waveforms and help pages lives there.
set -eu
edition=${1:-B}
case "$edition" in B|J|V) ;; *) echo "usage: $0 [B|J|V]" >&2; exit 2 ;; esac
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-run
bash "$top/scripts/setup-deps.sh"
# Configured once: later builds run CMake again by themselves when a CMake
# file or a globbed folder changed.
if [ ! -f "$build/CMakeCache.txt" ] || { [ ! -f "$build/Makefile" ] && [ ! -f "$build/build.ninja" ]; }; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBA_TESTS=OFF >/dev/null
fi
# The edition's program and the help pages it shows; nothing else.
cmake --build "$build" -j"$(nproc)" --target "Orba_Demo_0102$edition"
bash "$top/scripts/link-help.sh" "$build" "$top/run"
cd "$top/run"
exec "$build/Orba_Demo_0102$edition"
