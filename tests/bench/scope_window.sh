#!/usr/bin/env bash
# The live scope in the real window under a virtual X server: boots the
# program, opens the scope from the main menu (preset 0), starts it, lets it
# run, and reports the CPU share of the process and the frame-rate line the
# program prints with ORBA_STATS=1. With --empty PROGRAM instead, the CPU
# share of the empty reference window (tests/bench/empty_window.cpp). With
# --roll the scope streams in roll mode (8 s) instead of sweeping; with
# --recorder it records on its shortest range (20 s), so that a run longer
# than that moves the record on past the right edge.
#   scope_window.sh [--roll | --recorder] PROGRAM [SECONDS]
#   scope_window.sh --empty EMPTY_WINDOW [SECONDS]
# Needs xvfb-run and xdotool.
set -eu
if [ "${1:-}" = --empty ]; then empty=1; shift; else empty=0; fi
roll=0
if [ "${1:-}" = --roll ]; then roll=1; shift; elif [ "${1:-}" = --recorder ]; then roll=2; shift; fi
program=$(realpath "$1")
seconds=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  empty=$1; program=$2; seconds=$3; roll=$4
  hz=$(getconf CLK_TCK)
  cpu() { awk "{print \$14 + \$15}" /proc/$1/stat; }
  if [ "$empty" = 1 ]; then
    "$program" $((seconds + 2)) > out.txt & pid=$!
    sleep 1
  else
    ORBA_STATS=1 "$program" 2> err.txt & pid=$!
    sleep 2
    wid=$(xdotool search --name "Kestrova Orba DEMO" | head -1)
    click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep "$3"; }
    click 400 170 1      # oscilloscope
    if [ "$roll" = 1 ]; then
      click 737 259 1    # time base
      click 100 207 1    # roll
      click 558 70 1     # close the pop-up
    elif [ "$roll" = 2 ]; then
      click 737 259 1    # time base
      click 100 263 1    # recorder
      for i in 1 2 3 4; do click 430 234 0.5; done   # 60 s down to 20 s
      click 558 70 1     # close the pop-up
    fi
    click 737 451 1      # run
  fi
  c0=$(cpu $pid); t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpu $pid); t1=$(date +%s.%N)
  if [ "$empty" = 1 ]; then
    wait $pid; cat out.txt
  else
    click 737 451 0.5    # stop
    click 737 23 1       # exit
    click 139 28 1       # power
    wait $pid || true
    grep "scope fps" err.txt || echo "no stats line"
  fi
  awk -v c0=$c0 -v c1=$c1 -v t0=$t0 -v t1=$t1 -v hz=$hz \
    "BEGIN { printf \"cpu %.1f %% of one core over %.1f s\n\", 100 * (c1 - c0) / hz / (t1 - t0), t1 - t0 }"
' measure "$empty" "$program" "$seconds" "$roll"
