#!/usr/bin/env bash
# Fuzzes the loaders of the storage card's files with libFuzzer (clang):
#
#   bash scripts/fuzz.sh [TARGET|all] [SECONDS]
#
# Targets: settings stored_setup waveform picture help_history menu_file
# folder (all, the default, runs every one at once under nice -n 10).
# Each target first runs over its corpus (the seeds the build writes from the
# program's own files, and the inputs kept in tests/fuzz/corpus/TARGET), then
# fuzzes for SECONDS (default 600). New inputs go to build-fuzz/fuzz/work; a
# crash is written to build-fuzz/fuzz/findings/TARGET and fails the run: fix
# the fault and keep the input in tests/fuzz/corpus/TARGET. ORBA_FUZZ_BUILD
# names another build folder, for a campaign beside the test command's runs.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-all}
seconds=${2:-600}
all=(settings stored_setup waveform picture help_history menu_file folder)
if [ "$target" = all ]; then
  targets=("${all[@]}")
else
  case " ${all[*]} " in
    *" $target "*) targets=("$target") ;;
    *) echo "unknown target $target (one of: ${all[*]} all)" >&2; exit 2 ;;
  esac
fi

bash "$top/scripts/setup-deps.sh"
build="${ORBA_FUZZ_BUILD:-$top/build-fuzz}"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORBA_FUZZ=ON -DORBA_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_corpus $(printf 'fuzz_%s ' "${targets[@]}")

# The inputs above 100 kB are whole help pages; mutating them at that size
# would slow the picture target to a crawl, their heads carry what it checks.
max_len() { [ "$1" = picture ] && echo "-max_len=100000" || true; }

run_one() {
  local t=$1 exe="$build/tests/fuzz/fuzz_$1" seeds="$build/fuzz/seeds/$1" kept="$top/tests/fuzz/corpus/$1"
  local work="$build/fuzz/work/$1" findings="$build/fuzz/findings/$1/" log="$build/fuzz/$1.log"
  mkdir -p "$work" "$findings" "$kept"
  # Every kept and seeded input, once each.
  if ! "$exe" -runs=0 -artifact_prefix="$findings" "$seeds" "$kept" >"$log" 2>&1; then
    echo "$t: an input of the corpus fails; see $log" >&2
    return 1
  fi
  if ! "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 $(max_len "$t") \
       -print_final_stats=1 -artifact_prefix="$findings" "$work" "$seeds" "$kept" >>"$log" 2>&1; then
    echo "$t: FINDING; the input is in $findings, the report in $log" >&2
    return 1
  fi
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  echo "$t: no finding, ${runs:-?} executions in ${seconds} s"
}

status=0
if [ ${#targets[@]} -eq 1 ]; then
  run_one "${targets[0]}" || status=1
else
  pids=()
  for t in "${targets[@]}"; do
    ( nice -n 10 bash -c "$(declare -f run_one max_len); build='$build' top='$top' seconds='$seconds' run_one $t" ) &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
fi
exit $status
