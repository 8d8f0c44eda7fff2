#!/usr/bin/env bash
# The real window opens under a virtual X server with the edition's caption,
# and SIGTERM switches the instrument off: the program ends with status 143
# (128 + the signal's number). Without
# xvfb-run or xwininfo (which scripts/setup-deps.sh installs) no window can
# be seen: the test fails saying so rather than taking the program's mere
# survival for a window.
set -u
xvfb_run=$1
program=$2
for tool in "$xvfb_run:xvfb" xwininfo:x11-utils; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    echo "${tool%%:*} is missing (Debian package ${tool#*:}; scripts/setup-deps.sh installs it):" \
         "the window cannot be looked for"
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
"$xvfb_run" -a -s "-screen 0 1024x768x24" bash -c '
  "$1" & pid=$!
  # A loaded machine or a sanitizer build may take many seconds to map the
  # window: wait for it while the program runs, up to a minute (more in a
  # sanitizer build), so that a window that never comes is said, not left
  # to the test'"'"'s timeout.
  caption="Kestrova Orba DEMO v1.02B (Basic Version)"
  i=0
  while :; do
    sleep 0.5; i=$((i + 1))
    if ! kill -0 "$pid" 2>/dev/null; then echo "the program ended on its own"; exit 1; fi
    if [ "$i" -ge $((120 * $2)) ]; then
      echo "no window on $DISPLAY after $((60 * $2)) s"; kill -KILL "$pid"; exit 1
    fi
    if xwininfo -root -tree | grep -qF "$caption"; then break; fi
  done
  kill -TERM "$pid"
  # A program that does not end is killed, not waited for until the
  # test times out: a minute, more in a sanitizer build.
  limit=$((60 * $2))
  for i in $(seq 1 $((limit * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "still running $limit s after SIGTERM"; kill -KILL "$pid"; exit 1
  fi
  wait "$pid"; status=$?
  echo "exit status $status"
  [ "$status" = 143 ]' smoke "$program" "${ORBA_TEST_SLOWDOWN:-1}"
