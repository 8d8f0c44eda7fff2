#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every
# test twice: in a plain build and under AddressSanitizer and
# UndefinedBehaviorSanitizer. Then every fuzz target runs over its corpus and
# fuzzes for a short while (ORBA_FUZZ_SECONDS, 20 by default).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup-deps.sh"
jobs=$(nproc)
for variant in plain sanitize; do
  dir="$top/build-test-$variant"
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBA_WERROR=ON)
  [ "$variant" = sanitize ] && flags+=(-DORBA_SANITIZE=ON)
  echo "== $variant build"
  cmake -S "$top" -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== $variant tests"
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
done
echo "== fuzz targets"
bash "$top/scripts/fuzz.sh" all "${ORBA_FUZZ_SECONDS:-20}"
