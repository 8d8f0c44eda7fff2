#!/usr/bin/env bash
# The real window opens under a virtual X server with the edition's caption,
# and SIGTERM (a close request) ends the program with status 0.
set -u
xvfb_run=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
"$xvfb_run" -a -s "-screen 0 1024x768x24" bash -c '
  "$1" & pid=$!
  sleep 3
  if ! kill -0 "$pid" 2>/dev/null; then echo "the program ended on its own"; exit 1; fi
  if command -v xwininfo >/dev/null; then
    if ! xwininfo -root -tree | grep -q "Kestrova Orba DEMO v1.02B (Basic Version)"; then
      echo "no window with the Basic caption"; kill -KILL "$pid"; exit 1
    fi
  fi
  kill -TERM "$pid"
  wait "$pid"; status=$?
  echo "exit status $status"
  exit "$status"' smoke "$program"
